#include "platform/SjisCompare.h"

#include "platform/Windows.h"

namespace {
unsigned char AsciiUpper(unsigned char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<unsigned char>(C - 32) : C;
}
}  // namespace

int SjisCompareText(std::string_view A, std::string_view B) {
    const size_t N = A.size() < B.size() ? A.size() : B.size();
    bool Trail = false;  // the byte at I is the second of a character in both
    for (size_t I = 0; I < N; ++I) {
        const auto a = static_cast<unsigned char>(A[I]);
        const auto b = static_cast<unsigned char>(B[I]);
        const unsigned char x = Trail ? a : AsciiUpper(a);
        const unsigned char y = Trail ? b : AsciiUpper(b);
        if (x != y) return x < y ? -1 : 1;
        // Equal bytes so far, so both strings agree on where characters
        // start.
        Trail = !Trail && IsDBCSLeadByte(a);
    }
    return (A.size() > N) - (B.size() > N);
}
