// TAWKStr: choice of match routine, Match, GSub and the replacement syntax.
#include "regex/AWKStr.h"

#include <cstring>
#include <vector>

#include "platform/Windows.h"

namespace {

// A replacement text made ready for many matches: the literal bytes, and
// the offsets in them at which the matched text goes. Passes 1 to 3 of the
// replacement syntax depend on the replacement alone, so GSub runs them
// once and then only copies bytes per match.
struct TReplacementPlan {
    std::string Literal;
    std::vector<size_t> MatchAt;  // ascending offsets into Literal

    size_t Size(size_t MatchedLen) const { return Literal.size() + MatchAt.size() * MatchedLen; }

    void AppendTo(std::string& Out, const char* Matched, size_t MatchedLen) const {
        size_t From = 0;
        for (const size_t At : MatchAt) {
            Out.append(Literal, From, At - From);
            Out.append(Matched, MatchedLen);
            From = At;
        }
        Out.append(Literal, From, std::string::npos);
    }
};

// Pass 1: a backslash is copied with the character after it, and "\&"
// becomes "\\&" so that pass 2 leaves a "\&" for pass 3 to turn into "&".
std::string ProtectAmpersands(const std::string& Repl) {
    std::string Out;
    Out.reserve(Repl.size() + 4);
    int32_t i = 1;
    for (TREChar C; (C = GetMBChar(Repl, i)) != 0;) {
        if (C == '\\') {
            Out += '\\';
            const TREChar D = GetMBChar(Repl, i);
            if (D == 0) break;  // pass 2 reports the lone backslash
            if (D == '&') Out += '\\';
            Out += MBCharToStr(D);
        } else {
            Out += MBCharToStr(C);
        }
    }
    return Out;
}

// Pass 3: "&" is a place for the matched text, "\&" a literal "&"; any
// other backslash stays and the character after it is read as usual.
TReplacementPlan PlanAmpersands(const std::string& S) {
    TReplacementPlan Plan;
    Plan.Literal.reserve(S.size());
    int32_t i = 1;
    for (TREChar C; (C = GetMBChar(S, i)) != 0;) {
        if (C == '&') {
            Plan.MatchAt.push_back(Plan.Literal.size());
        } else if (C == '\\') {
            const int32_t After = i;
            if (GetMBChar(S, i) == '&') {
                Plan.Literal += '&';
            } else {
                Plan.Literal += '\\';
                i = After;
            }
        } else {
            Plan.Literal += MBCharToStr(C);
        }
    }
    return Plan;
}

TReplacementPlan PlanReplacement(const std::string& Repl) {
    return PlanAmpersands(TAWKStr::ExpandEscapes(ProtectAmpersands(Repl)));
}

}  // namespace

std::string TAWKStr::ExpandEscapes(const std::string& Src) {
    std::string Out;
    Out.reserve(Src.size());
    int32_t i = 1;
    for (TREChar C; (C = GetMBChar(Src, i)) != 0;) {
        if (C == '\\') C = ParseEscape(Src, i);
        Out += MBCharToStr(C);
    }
    return Out;
}

std::string TAWKStr::BuildReplacement(const std::string& Repl, const std::string& Matched) {
    const TReplacementPlan Plan = PlanReplacement(Repl);
    std::string Out;
    Out.reserve(Plan.Size(Matched.size()));
    Plan.AppendTo(Out, Matched.data(), Matched.size());
    return Out;
}

TAWKStr::TAWKStr(TComponent* AOwner) : TMatchCORE(AOwner), MatchProc(&TMatchCORE::MatchStd) {
    // Normally built before main; a component made during another unit's
    // static start-up must not find it missing.
    BuildFuzzyCharDic();
    GetFuzzyCharDicList().push_back(FuzzyCharDic);
}

void TAWKStr::SetRegExp(const std::string& Value) {
    TMatchCORE::SetRegExp(Value);
    MatchProc =
        (CurrentLHeadAnchored() || CurrentLTailAnchored()) ? &TMatchCORE::MatchEX : &TMatchCORE::MatchStd;
}

void TAWKStr::SetUseFuzzyCharDic(bool Value) {
    PreProcessor->UseFuzzyCharDic = Value;
    SetRegExp(std::string(RegExp()));
}

void TAWKStr::SetUseSynonymDic(bool Value) {
    PreProcessor->UseSynonymDic = Value;
    SetRegExp(std::string(RegExp()));
}

int TAWKStr::Match(const std::string& Text, int& Pos, int& Len) {
    const char* StartP = nullptr;
    const char* EndP = nullptr;
    (this->*MatchProc)(Text.c_str(), StartP, EndP);
    if (!StartP) {
        Pos = Len = 0;
        return 0;
    }
    Pos = static_cast<int>(StartP - Text.c_str()) + 1;
    Len = static_cast<int>(EndP - StartP);
    return Pos;
}

// The central loop: one pass over the text, appending to a single result
// the bytes between matches and each expanded replacement; the rest after
// the last match is appended once at the end. The text ends at its first
// NUL for matching (Stop); bytes from there on are kept as they are.
int TAWKStr::GSub(const std::string& Repl, std::string& Text) {
    const char* const Base = Text.c_str();
    // The searches share what their runs found; forgotten on every way out.
    struct TScan {
        TMatchCORE& M;
        ~TScan() { M.EndTextScan(); }
    } Scan{*this};
    BeginTextScan(Base);
    const char* const Stop = Base + std::strlen(Base);
    const char* Rest = Base;
    const char* StartP = nullptr;
    const char* EndP = nullptr;
    (this->*MatchProc)(Rest, StartP, EndP);
    if (!StartP) return 0;

    // Made only once a match is found: a broken replacement with no match
    // to replace raises nothing.
    const TReplacementPlan Plan = PlanReplacement(Repl);
    // The result is built in the buffer the last GSub's text left behind:
    // a series of GSub calls over one large text (as the HTML conversion
    // makes) then reuses two buffers instead of faulting fresh pages in
    // for every call.
    std::string Out;
    Out.swap(FSpare);
    Out.clear();
    Out.reserve(Text.size() + Plan.Size(0) + 16);
    int Count = 0;
    for (;;) {
        Out.append(Rest, static_cast<size_t>(StartP - Rest));
        Plan.AppendTo(Out, StartP, static_cast<size_t>(EndP - StartP));
        const char* P = EndP;
        if (StartP == EndP && P < Stop) {
            // Keep the character at an empty match and step over it; never
            // past the end, so a lead byte or CR that is the last byte goes
            // alone.
            size_t Step = 1;
            if (P + 1 < Stop && (IsDBCSLeadByte(*P) || (LineSeparator == mcls_CRLF && *P == '\r'))) Step = 2;
            Out.append(P, Step);
            P += Step;
        }
        ++Count;
        Rest = P;
        if (Rest >= Stop) break;
        // After an LF the rest starts a line; otherwise its start is no
        // line head.
        if (P[-1] == '\n')
            (this->*MatchProc)(Rest, StartP, EndP);
        else
            MatchScan(Rest, StartP, EndP);
        if (!StartP) break;
    }
    Out.append(Rest, static_cast<size_t>(Base + Text.size() - Rest));
    Text.swap(Out);
    FSpare.swap(Out);
    return Count;
}
