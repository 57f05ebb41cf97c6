// Helpers shared by the MakeDoc tests (and the programs' tests that need a
// database image): byte strings from hex, hex from bytes, running a TBuf
// transformation on a byte string, and the writer's image of a text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "palmout/MakeDoc.h"
#include "platform/Classes.h"

namespace MakeDocTest {

// The whole database image MakeDocFile writes for Text (the test fails if
// the writer does).
inline std::string DocImage(const std::string& Text, const std::string& Name, bool Compress = true,
                            bool Binary = true) {
    TMemoryStream Src, Dst;
    Src.WriteBuffer(Text);
    EXPECT_EQ(MakeDocFile(Src, Dst, Name, Compress, Binary), 0);
    return Dst.Bytes();
}

// "61 62 0A" -> the bytes; blanks between pairs are optional.
inline std::string Hex(const char* Text) {
    std::string Out;
    int Nibbles = 0, Acc = 0;
    for (const char* P = Text; *P; ++P) {
        const char C = *P;
        int V;
        if (C >= '0' && C <= '9')
            V = C - '0';
        else if (C >= 'A' && C <= 'F')
            V = C - 'A' + 10;
        else if (C >= 'a' && C <= 'f')
            V = C - 'a' + 10;
        else
            continue;
        Acc = Acc * 16 + V;
        if (++Nibbles == 2) {
            Out.push_back(static_cast<char>(Acc));
            Nibbles = Acc = 0;
        }
    }
    return Out;
}

// The bytes as "61 62 0A".
inline std::string ToHex(const std::string& Bytes) {
    std::string Out;
    char Two[4];
    for (unsigned char C : Bytes) {
        std::snprintf(Two, sizeof Two, "%02X", C);
        if (!Out.empty()) Out += ' ';
        Out += Two;
    }
    return Out;
}

inline std::string DataOf(const TBuf& Buf) {
    return std::string(Buf.Data.begin(), Buf.Data.end());
}

inline void Load(TBuf& Buf, const std::string& Bytes) {
    Buf.SetData(reinterpret_cast<const uint8_t*>(Bytes.data()), static_cast<int>(Bytes.size()));
}

inline std::string Compressed(const std::string& Bytes) {
    TBuf Buf;
    Load(Buf, Bytes);
    Buf.Compress();
    return DataOf(Buf);
}

inline std::string Decompressed(const std::string& Bytes) {
    TBuf Buf;
    Load(Buf, Bytes);
    Buf.Decompress();
    return DataOf(Buf);
}

}  // namespace MakeDocTest
