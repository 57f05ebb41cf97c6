// HTML to plain text. See HtmlToText.h.
//
// Rescanning the text from its start after every image tag and every
// character reference replaced, growing the result a byte at a time, is
// quadratic on a page with many references. Here each of
// those steps is one left-to-right pass over a work buffer that holds the
// finished text in front (bytes [0, W)) and the text still to be read behind
// (bytes [R, end)), W <= R. A replacement that could take part in a further
// match is written back just in front of R and read again, and the state of
// the finished text's tail says where a new match could begin; that gives
// exactly the matches a rescan from the start would find, in the same order.
#include "textprep/HtmlToText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/Windows.h"
#include "regex/AWKStr.h"
#include "textprep/IsInteger.h"

namespace {

using u8 = uint8_t;

// Text a long step goes through between two calls of the pump.
constexpr size_t kPumpBytes = 64 * 1024;

// Calls the pump once per kPumpBytes of Tick()ed text.
class TPumpGate {
public:
    explicit TPumpGate(const TPumpProc& Pump) : FPump(Pump) {}
    void Tick(size_t Bytes) {
        FCount += Bytes;
        if (FCount >= kPumpBytes) {
            FCount = 0;
            if (FPump) FPump();
        }
    }

private:
    const TPumpProc& FPump;
    size_t FCount = 0;
};

bool IsBlankByte(char C) {
    return static_cast<u8>(C) <= 0x20;
}

// Position of the first C in B[From, To), or To.
size_t FindByte(const char* B, size_t From, size_t To, char C) {
    const void* P = std::memchr(B + From, C, To - From);
    return P ? static_cast<size_t>(static_cast<const char*>(P) - B) : To;
}

// Comments go first, before any tag is looked at. The opening's own dashes count for the closing, so
// "<!-->" and "<!--->" are whole comments; an unclosed one takes the rest.
std::string RemoveComments(const std::string& S, TPumpGate& Gate) {
    const size_t L = S.size();
    std::string Out;
    Out.reserve(L);
    bool In = false;
    for (size_t I = 0; I < L; ++I) {
        if (!In && S[I] != '<') {  // copy up to the next "<" at once
            const size_t E = FindByte(S.data(), I, L, '<');
            Out.append(S, I, E - I);
            Gate.Tick(E - I);
            I = E - 1;
            continue;
        }
        const char C = S[I];
        if (C == '<' && I + 3 < L && S[I + 1] == '!' && S[I + 2] == '-' && S[I + 3] == '-') In = true;
        if (!In)
            Out += C;
        else if (C == '>' && I >= 2 && S[I - 1] == '-' && S[I - 2] == '-')
            In = false;
        Gate.Tick(1);
    }
    return Out;
}

// One pass of ReplaceImgTags for the four bytes Tag. Bytes move from the
// unread part to the finished part one at a time; when the finished part
// ends in Tag, that is the leftmost tag start of the text as it now stands
// (nothing before it matched, and the bytes in front of it are final). The
// replacement "[alt]" is written back in front of the unread part so that a
// tag start inside it is found too; it always fits, the tag being longer.
void ReplaceTagPass(std::string& Buf, const char* Tag, TPumpGate& Gate) {
    const size_t N = Buf.size();
    size_t W = 0, R = 0;
    char* B = Buf.data();
    while (R < N) {
        // A tag start can only end in a "<" ahead or in one of the last
        // three finished bytes: until then whole stretches move at once.
        const bool OpenTail =
            (W >= 1 && B[W - 1] == '<') || (W >= 2 && B[W - 2] == '<') || (W >= 3 && B[W - 3] == '<');
        if (!OpenTail && B[R] != '<') {
            const size_t E = FindByte(B, R, N, '<');
            std::memmove(B + W, B + R, E - R);
            Gate.Tick(E - R);
            W += E - R;
            R = E;
            continue;
        }
        B[W++] = B[R++];
        Gate.Tick(1);
        if (W < 4 || std::memcmp(B + W - 4, Tag, 4) != 0) continue;
        const void* Gt = std::memchr(B + R, '>', N - R);
        if (!Gt) break;  // no ">" after it: the pass ends, the rest stays
        const size_t End = static_cast<size_t>(static_cast<const char*>(Gt) - B) + 1;
        const std::string Alt = GetAltText(std::string(Tag, 4) + std::string(B + R, End - R));
        W -= 4;
        R = End;
        if (!Alt.empty()) {
            R -= Alt.size() + 2;
            B[R] = '[';
            std::memcpy(B + R + 1, Alt.data(), Alt.size());
            B[R + 1 + Alt.size()] = ']';
        }
    }
    if (R < N) std::memmove(B + W, B + R, N - R);
    Buf.resize(W + (N - R));
}

// After the named entities: decimal character references "&#" digits ";", as the pattern
// &#[0-9]+; finds them: starting only at a character start, a lead byte
// taking the byte after it along. Each one found is replaced by the low byte
// of its code and that byte is read again, so it can complete a reference
// begun in front of it (&#38;#65; gives A) or, as a lead byte, take the next
// byte as its trail.
//
// Cur describes the tail of the finished text that could still become a
// reference: "&" (phase 1), "&#" (2), "&#" and digits (3, with their value).
// An "&" that interrupts such a tail starts a new one; the interrupted tail
// is kept on Broken, because replacing the new one by a byte puts the old
// tail back in force. Any other interruption clears them all: no later
// replacement can reach back past it.
struct TTail {
    size_t Start = 0;
    int Phase = 0;
    uint64_t Value = 0;
};

// The interrupted tails, last on top. Each ends where the next begins, so
// a run of "&" tails (or of "&#" tails), as in a page of ampersands, is kept
// as one entry with a count: the stack stays small where it would
// otherwise take one entry per byte.
class TBrokenTails {
public:
    bool Empty() const { return FRuns.empty(); }
    void Clear() { FRuns.clear(); }
    void Push(const TTail& T) {
        if (T.Phase <= 2 && !FRuns.empty()) {
            TRun& Top = FRuns.back();
            if (Top.Tail.Phase == T.Phase && Top.Tail.Start + Top.Count * size_t(T.Phase) == T.Start) {
                ++Top.Count;
                return;
            }
        }
        FRuns.push_back(TRun{T, 1});
    }
    TTail Pop() {
        TRun& Top = FRuns.back();
        TTail T = Top.Tail;
        T.Start += (Top.Count - 1) * size_t(T.Phase);  // lengths 1 and 2; a counted run is never phase 3
        if (--Top.Count == 0) FRuns.pop_back();
        return T;
    }

private:
    struct TRun {
        TTail Tail;
        size_t Count;
    };
    std::vector<TRun> FRuns;
};

std::string DecodeReferences(std::string Buf, TPumpGate& Gate) {
    constexpr uint64_t kMax = 2147483647;  // beyond it the code is a blank
    const size_t N = Buf.size();
    char* B = Buf.data();
    size_t W = 0, R = 0;
    TTail Cur;
    TBrokenTails Broken;
    while (R < N) {
        const char C = B[R];
        Gate.Tick(1);
        if (IsDBCSLeadByte(C) && R + 1 < N) {
            B[W++] = B[R++];
            B[W++] = B[R++];
            Cur.Phase = 0;
            Broken.Clear();
            continue;
        }
        ++R;
        if (C == '&') {
            if (Cur.Phase != 0) Broken.Push(Cur);
            Cur = TTail{W, 1, 0};
        } else if (C == '#' && Cur.Phase == 1) {
            Cur.Phase = 2;
        } else if (C >= '0' && C <= '9' && Cur.Phase >= 2) {
            Cur.Phase = 3;
            if (Cur.Value <= kMax) Cur.Value = Cur.Value * 10 + static_cast<uint64_t>(C - '0');
        } else if (C == ';' && Cur.Phase == 3) {
            const uint64_t Code = Cur.Value <= kMax ? Cur.Value : 32;
            W = Cur.Start;
            Cur = TTail{};
            if (!Broken.Empty()) Cur = Broken.Pop();
            if ((Code & 0xFF) != 0) B[--R] = static_cast<char>(Code & 0xFF);  // read it again
            continue;
        } else {
            Cur.Phase = 0;
            Broken.Clear();
        }
        B[W++] = C;
    }
    Buf.resize(W);
    return Buf;
}

// After the references: lines split at CR LF, a lone CR or a lone LF, trimmed of bytes
// 0x00-0x20 at both ends, joined with CR LF after every line. A line end
// at the very end starts no further line.
std::string TrimLines(const std::string& S, TPumpGate& Gate) {
    const size_t L = S.size();
    std::string Out;
    Out.reserve(L + 2);
    size_t P = 0;
    while (P < L) {
        const size_t Start = P;
        while (P < L && S[P] != '\r' && S[P] != '\n') ++P;
        size_t B = Start, E = P;
        while (B < E && IsBlankByte(S[B])) ++B;
        while (E > B && IsBlankByte(S[E - 1])) --E;
        if (E > B) Out.append(S, B, E - B);
        Out.push_back('\r');  // cheaper than an append for each of millions of empty lines
        Out.push_back('\n');
        if (P < L && S[P] == '\r') ++P;
        if (P < L && S[P] == '\n') ++P;
        Gate.Tick(P - Start);
    }
    return Out;
}

void Replace(TAWKStr& AWK, const char* Pattern, const char* Repl, std::string& S) {
    AWK.SetRegExp(Pattern);
    AWK.GSub(Repl, S);
}

// Replace, left out where no match could change S: when none of Needles
// occurs in it. Each pattern below changes text only around bytes that
// its needles name, and the matcher spends seconds on a page of 64 MiB
// of line ends that it would give back unchanged.
void ReplaceAround(TAWKStr& AWK, const char* Pattern, const char* Repl, std::string& S,
                   std::initializer_list<std::string_view> Needles) {
    const std::string_view V(S);
    for (const std::string_view N : Needles) {
        if (V.find(N) != std::string_view::npos) {
            Replace(AWK, Pattern, Repl, S);
            return;
        }
    }
}

// Every run of two or more CR LF becomes exactly two, as a GSub of
// "(\r\n)(\r\n)+" by "\r\n\r\n" does, in one pass: the matcher took
// seconds on a page of 64 MiB of line ends. Like the matcher it reads a
// lead byte and the byte after it as one character, so a CR that follows
// a lead byte begins no run.
std::string CollapseLineEndRuns(const std::string& S) {
    if (S.find("\r\n\r\n\r\n") == std::string::npos) return S;
    std::string Out;
    Out.reserve(S.size());
    const size_t L = S.size();
    size_t P = 0;
    while (P < L) {
        const size_t Start = P;
        // Up to the next CR LF that begins a character.
        while (P < L && !(S[P] == '\r' && P + 1 < L && S[P + 1] == '\n'))
            P += IsDBCSLeadByte(static_cast<unsigned char>(S[P])) && P + 1 < L && S[P + 1] != 0 ? 2 : 1;
        Out.append(S, Start, std::min(P, L) - Start);
        size_t End = P;
        while (End + 1 < L && S[End] == '\r' && S[End + 1] == '\n') End += 2;
        if (End > P) Out.append(End - P > 2 ? "\r\n\r\n" : "\r\n");
        P = End;
    }
    return Out;
}

}  // namespace

std::string GetAltText(const std::string& Tag) {
    size_t P = Tag.find("alt=\"");
    if (P == std::string::npos) P = Tag.find("ALT=\"");
    if (P == std::string::npos) return {};
    P += 5;
    const size_t Q = Tag.find('"', P);
    if (Q == std::string::npos) return {};
    size_t B = P, E = Q;
    while (B < E && IsBlankByte(Tag[B])) ++B;
    while (E > B && IsBlankByte(Tag[E - 1])) --E;
    return Tag.substr(B, E - B);
}

std::string ReplaceImgTags(const std::string& S, const TPumpProc& Pump) {
    TPumpGate Gate(Pump);
    std::string Buf = S;
    ReplaceTagPass(Buf, "<img", Gate);
    ReplaceTagPass(Buf, "<IMG", Gate);
    return Buf;
}

std::string StripTags(const std::string& S, const TPumpProc& Pump) {
    TPumpGate Gate(Pump);
    std::string Out;
    Out.reserve(S.size());
    const size_t L = S.size();
    size_t I = 0;
    while (I < L) {
        // Outside a tag: up to the next "<"; inside: past the next ">".
        const size_t Lt = FindByte(S.data(), I, L, '<');
        Out.append(S, I, Lt - I);
        if (Lt == L) {
            Gate.Tick(L - I);
            break;
        }
        const size_t Gt = FindByte(S.data(), Lt, L, '>');
        Gate.Tick(Gt - I);
        I = Gt + 1;
    }
    return Out;
}

int CharRefCode(const std::string& Ref) {
    std::string Digits;
    for (const char C : Ref)
        if (C >= '0' && C <= '9') Digits += C;
    int32_t Value = 0;
    return IsInteger(Digits, Value) ? Value : 32;
}

std::string HtmlToText(TAWKStr& AWK, const std::string& Page, const TPumpProc& Pump) {
    TPumpGate Gate(Pump);
    // Each step works on the text in place where it can: a 64 MiB page is
    // not copied once more than needed.
    std::string S;
    if (Page.find('\0') == std::string::npos) {
        S = RemoveComments(Page, Gate);
    } else {
        std::string Clean = Page;
        Clean.erase(std::remove(Clean.begin(), Clean.end(), '\0'), Clean.end());
        S = RemoveComments(Clean, Gate);
    }
    ReplaceTagPass(S, "<img", Gate);
    ReplaceTagPass(S, "<IMG", Gate);
    if (S.find('<') != std::string::npos) S = StripTags(S, Pump);
    ReplaceAround(AWK, "&lt;", "<", S, {"&lt;"});
    ReplaceAround(AWK, "&gt;", ">", S, {"&gt;"});
    ReplaceAround(AWK, "&amp;", "\\&", S, {"&amp;"});
    ReplaceAround(AWK, "&quot;", "\"", S, {"&quot;"});
    ReplaceAround(AWK, "&nbsp;", " ", S, {"&nbsp;"});
    S = DecodeReferences(std::move(S), Gate);
    S = TrimLines(S, Gate);
    // Blanks, full-width blanks (0x81 0x40) and tabs in front of a line end:
    // a line end with none of them in front is replaced by itself.
    ReplaceAround(AWK, "[ \x81\x40\\t]*(\\r\\n)", "\\r\\n", S, {" \r\n", "\t\r\n", "\x40\r\n"});
    S = CollapseLineEndRuns(S);
    S += "\r\n";
    return S;
}
