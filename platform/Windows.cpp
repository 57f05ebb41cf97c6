#include "platform/Windows.h"

#include "platform/SjisCompare.h"

int lstrcmpA(const char* A, const char* B) {
    const auto* a = reinterpret_cast<const unsigned char*>(A);
    const auto* b = reinterpret_cast<const unsigned char*>(B);
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return (*a > *b) - (*a < *b);
}

// Trail bytes are no letters: "\x83\x41" (ア) and "\x83\x61" (ツ) differ.
int lstrcmpiA(const char* A, const char* B) {
    const int R = SjisCompareText(A, B);
    return (R > 0) - (R < 0);
}
