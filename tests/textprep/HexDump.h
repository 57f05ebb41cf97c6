// Byte strings shown readably in test failures: printable ASCII as itself,
// every other byte as <XX>.
#pragma once

#include <string>

inline std::string Hex(const std::string& S) {
    static const char* const D = "0123456789ABCDEF";
    std::string R;
    for (unsigned char C : S) {
        if (C >= 0x21 && C < 0x7F) {
            R += static_cast<char>(C);
        } else {
            R += '<';
            R += D[C >> 4];
            R += D[C & 15];
            R += '>';
        }
    }
    return R;
}
