// Two-byte-aware substring search. See jString.h.
#include "textprep/jString.h"

#include "platform/Windows.h"

bool MBIsDoubleByteAt(const char* P) {
    return IsDBCSLeadByte(P[0]) && P[1] != '\0';
}

int MBNextChar(const char*& P) {
    if (*P == '\0') return 0;
    const int Size = MBIsDoubleByteAt(P) ? 2 : 1;
    P += Size;
    return Size;
}

int MBCompareChar(const char*& P1, const char*& P2) {
    // Both texts are 0-terminated, so taking one or two bytes never reads
    // past either end (a lead byte before the 0 counts as one byte).
    const int Size = MBIsDoubleByteAt(P1) && MBIsDoubleByteAt(P2) ? 2 : 1;
    const char A[3] = {P1[0], Size == 2 ? P1[1] : '\0', '\0'};
    const char B[3] = {P2[0], Size == 2 ? P2[1] : '\0', '\0'};
    const int R = lstrcmpA(A, B);
    if (R == 0) {
        P1 += Size;
        P2 += Size;
    }
    return R;
}

const char* MBMatchAt(const char* Text, const char* Pattern) {
    if (*Text != *Pattern) return nullptr;
    const char* T = Text;
    const char* P = Pattern;
    while (*T != '\0' && *P != '\0')
        if (MBCompareChar(T, P) != 0) return nullptr;
    return *P == '\0' ? Text : nullptr;
}

int MBPos(const std::string& Sub, const std::string& S) {
    if (Sub.empty() || S.empty() || Sub[0] == '\0') return 0;
    int N = 0;
    for (const char* P = S.c_str(); *P != '\0'; MBNextChar(P)) {
        ++N;
        if (MBMatchAt(P, Sub.c_str())) return N;
    }
    return 0;
}
