#include "platform/Windows.h"

int lstrcmpA(const char* A, const char* B) {
    const auto* a = reinterpret_cast<const unsigned char*>(A);
    const auto* b = reinterpret_cast<const unsigned char*>(B);
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return (*a > *b) - (*a < *b);
}

static unsigned char AsciiUpper(unsigned char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<unsigned char>(C - 32) : C;
}

int lstrcmpiA(const char* A, const char* B) {
    const auto* a = reinterpret_cast<const unsigned char*>(A);
    const auto* b = reinterpret_cast<const unsigned char*>(B);
    while (*a && AsciiUpper(*a) == AsciiUpper(*b)) {
        ++a;
        ++b;
    }
    const unsigned char x = AsciiUpper(*a), y = AsciiUpper(*b);
    return (x > y) - (x < y);
}
