// TRichEdit::ReplaceAll: every hit from a position to the end replaced in
// one edit of the document. Replacing hit by hit through the selection
// would make Qt re-read and re-lay the document at each hit, which on a
// large text with many hits takes minutes.
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TextSearch.h"

int TRichEdit::ReplaceAll(const std::string& S, const std::string& R, int StartPos, TSearchTypes Options) {
    FinishFill();
    auto* E = static_cast<QPlainTextEdit*>(Widget());
    if (!E) return 0;
    const QString T = E->document()->toRawText();
    const QString Needle = TextSearch::Needle(S);
    const QString Rep = TextSearch::Needle(R);
    const qsizetype From = std::clamp<qsizetype>(StartPos, 0, T.size());
    // Out is the new text of [First, Copied): the part from the first hit
    // to the end of the last one, replacements in place.
    QString Out;
    qsizetype First = -1, Copied = From;
    // The character before P once the hits before P are replaced.
    const auto Before = [&](qsizetype P) -> char16_t {
        if (First >= 0 && P == Copied) {
            if (!Out.isEmpty()) return Out.back().unicode();
            P = First;
        }
        return P > 0 ? T[P - 1].unicode() : u'\0';
    };
    int Count = 0;
    for (qsizetype P = From;;) {
        const qsizetype Hit = S.empty() ? -1 : TextSearch::Find(T, P, T.size(), Needle, Options, Before);
        if (Hit < 0) break;
        if (First < 0) First = Copied = Hit;
        Out.append(QStringView(T).mid(Copied, Hit - Copied));
        Out.append(Rep);
        Copied = P = Hit + Needle.size();
        ++Count;
    }
    QTextCursor C(E->document());
    if (Count > 0) {
        C.setPosition(static_cast<int>(First));
        C.setPosition(static_cast<int>(Copied), QTextCursor::KeepAnchor);
        SetSjisText([&] { C.insertText(Out); });
        C.setPosition(static_cast<int>(First + Out.size()));
    } else {
        C.setPosition(static_cast<int>(From));
    }
    E->setTextCursor(C);
    return Count;
}
