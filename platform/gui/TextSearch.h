// The rich edit's plain-text search over Qt's document text (line breaks
// as U+2029, one unit per character, so a hit never starts inside a
// two-byte character). Internal to platform/gui: TRichEdit::FindText and
// TRichEdit::ReplaceAll share it, so a replacement hits exactly what a
// search finds. Covered by tests/gui/ComCtrlsTest.cpp and
// tests/gui/RichEditReplaceTest.cpp.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/gui/ComCtrls.h"

namespace TextSearch {

// Word characters of the whole-word option: ASCII letters, digits and "_".
// Everything else, two-byte characters included, is a word boundary, so a
// word set among kanji or kana is found whole.
bool IsWordChar(char16_t C);

// Letter case without stMatchCase: the ASCII letters and the full-width
// Latin letters (Ａ-Ｚ, ａ-ｚ) fold to upper case; nothing else folds.
char16_t FoldCase(char16_t C);

// The editor's form of a search text: breaks as U+2029.
QString Needle(const std::string& Sjis);

// The first position P in [From, End) where Needle lies wholly inside the
// range and matches T under Options; with stWholeWord, Before(P) (the
// character before P, 0 for none) and the character after the hit must not
// be word characters. Returns -1 when there is none (an empty Needle never
// matches).
qsizetype Find(const QString& T, qsizetype From, qsizetype End, const QString& Needle, TSearchTypes Options,
               const std::function<char16_t(qsizetype)>& Before);

// The hits a Replace All of Needle by Rep from From to the end of T takes,
// in T's positions: each search goes on after the previous hit, and the
// whole-word test sees the text before a hit as already replaced (the
// last character of Rep, or of what is left before the hit). Empty when
// Needle is empty.
std::vector<qsizetype> FindAll(const QString& T, qsizetype From, const QString& Needle, const QString& Rep,
                               TSearchTypes Options);

}  // namespace TextSearch
