// The 32-bit integer test. See IsInteger.h.
#include "platform/IsInteger.h"

namespace {

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// Reads digits of the base from S[I] to the end; false when there is none,
// a non-digit follows, or the value passes Limit. Long runs of leading
// zeros are fine: the value never leaves 64 bits because it is checked
// after every digit.
bool ReadDigits(std::string_view S, size_t I, int Base, uint64_t Limit, uint64_t& Value) {
    if (I >= S.size()) return false;
    uint64_t V = 0;
    for (; I < S.size(); ++I) {
        const int D = HexDigit(S[I]);
        if (D < 0 || D >= Base) return false;
        V = V * Base + static_cast<uint64_t>(D);
        if (V > Limit) return false;
    }
    Value = V;
    return true;
}

}  // namespace

bool IsInteger(std::string_view S, int32_t& Value) {
    size_t I = 0;
    while (I < S.size() && S[I] == ' ') ++I;
    if (I >= S.size()) return false;
    uint64_t V = 0;
    size_t Hex = 0;  // length of a hexadecimal prefix at I
    if (S[I] == '$' || S[I] == 'x' || S[I] == 'X')
        Hex = 1;
    else if (S[I] == '0' && I + 1 < S.size() && (S[I + 1] == 'x' || S[I + 1] == 'X'))
        Hex = 2;
    if (Hex) {
        if (!ReadDigits(S, I + Hex, 16, 0xFFFFFFFFu, V)) return false;
        Value = static_cast<int32_t>(static_cast<uint32_t>(V));
        return true;
    }
    const bool Negative = S[I] == '-';
    if (S[I] == '-' || S[I] == '+') ++I;
    if (!ReadDigits(S, I, 10, Negative ? 2147483648u : 2147483647u, V)) return false;
    Value = static_cast<int32_t>(Negative ? -static_cast<int64_t>(V) : static_cast<int64_t>(V));
    return true;
}

bool IsInteger(std::string_view S) {
    int32_t Ignored;
    return IsInteger(S, Ignored);
}
