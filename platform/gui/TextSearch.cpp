/*
 * Finds a search text in the rich edit's UTF-16 text one code unit at a time, optionally ignoring
 * letter case and optionally only as a whole word. Find leaves the character before a candidate to
 * a caller-supplied Before callback, so that FindAll can run Find repeatedly while reporting that
 * character as it will read once earlier hits are replaced. Needle turns a Shift-JIS search text
 * into the editor's form before either runs.
 */
#include "platform/gui/TextSearch.h"

#include "platform/gui/QtText.h"

namespace TextSearch {

bool IsWordChar(char16_t U) {
    return (U >= u'0' && U <= u'9') || (U >= u'A' && U <= u'Z') || (U >= u'a' && U <= u'z') || U == u'_';
}

char16_t FoldCase(char16_t C) {
    if (C >= u'a' && C <= u'z') return static_cast<char16_t>(C - (u'a' - u'A'));
    if (C >= u'\xFF41' && C <= u'\xFF5A') return static_cast<char16_t>(C - (u'\xFF41' - u'\xFF21'));
    return C;
}

QString Needle(const std::string& Sjis) {
    QString N = SjisToEditorText(Sjis);
    N.replace(u'\n', QChar::ParagraphSeparator);
    return N;
}

qsizetype Find(const QString& T, qsizetype From, qsizetype End, const QString& Needle, TSearchTypes Options,
               const std::function<char16_t(qsizetype)>& Before) {
    const qsizetype N = Needle.size();
    if (N == 0) return -1;
    const bool Case = Options & stMatchCase;
    // The first needle character is folded once, so most positions are rejected by a single
    // comparison before the inner loop starts.
    const char16_t First = Case ? Needle[0].unicode() : FoldCase(Needle[0].unicode());
    // P + N <= End keeps the whole needle before End: with End = 10 and N = 3, the last P tried is
    // 7.
    for (qsizetype P = From; P + N <= End; ++P) {
        const char16_t C = T[P].unicode();
        if ((Case ? C : FoldCase(C)) != First) continue;
        qsizetype k = 1;
        for (; k < N; ++k) {
            const char16_t A = T[P + k].unicode(), B = Needle[k].unicode();
            // A pair differs only when the raw units differ and either case matters or their
            // folded forms differ too.
            if (A != B && (Case || FoldCase(A) != FoldCase(B))) break;
        }
        if (k != N) continue;
        // The character after the hit is read up to T.size(), not End, so a word character just
        // past End still rejects a whole-word hit.
        if ((Options & stWholeWord) &&
            (IsWordChar(Before(P)) || (P + N < T.size() && IsWordChar(T[P + N].unicode()))))
            continue;
        return P;
    }
    return -1;
}

std::vector<qsizetype> FindAll(const QString& T, qsizetype From, const QString& Needle, const QString& Rep,
                               TSearchTypes Options) {
    std::vector<qsizetype> Hits;
    // After a hit, Last is the character before its end in the new text.
    qsizetype End = -1;
    char16_t Last = u'\0';
    const auto Before = [&](qsizetype P) -> char16_t {
        if (P == End) return Last;
        return P > 0 ? T[P - 1].unicode() : u'\0';
    };
    // An empty needle skips the loop and returns no hits.
    for (qsizetype P = From; !Needle.isEmpty();) {
        const qsizetype Hit = Find(T, P, T.size(), Needle, Options, Before);
        if (Hit < 0) break;
        // With an empty Rep and hits back to back, Last is kept. For T "xabab", Needle "ab": the
        // hit at 1 sets Last = 'x' and End = 3, and the hit at 3 equals End, so Last stays 'x'.
        if (!Rep.isEmpty())
            Last = Rep.back().unicode();
        else if (Hit != End)
            Last = Before(Hit);
        Hits.push_back(Hit);
        // The search resumes after the hit, so hits never overlap: "aa" in "aaa" is found only at
        // 0.
        End = P = Hit + Needle.size();
    }
    return Hits;
}

}  // namespace TextSearch
