// The coder against a reference written here as plainly as the coding
// reads: a candidate that grows while a non-overlapping left-to-right scan
// of the bytes before it finds it, literals with the space pairing, then
// the merge of escapes. It shares no code with TBuf, so a fault in the
// coder's loop shows as well as one in its search. Texts: Japanese prose,
// runs, spaces, binary bytes, strings of several periods, matches at
// distance 2047 and 2048, runs of 10 and 11 bytes, and record edges.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "palmout/MakeDoc.h"
#include "tests/palmout/MakeDocTest.h"

namespace {

using MakeDocTest::DataOf;
using MakeDocTest::Load;
using MakeDocTest::ToHex;

// The start of the last hit of a non-overlapping left-to-right scan of
// T[0 .. I-1] for T[I .. K-1], or -1.
long LastScanHit(const std::string& T, size_t I, size_t K) {
    const std::string Sub = T.substr(I, K - I);
    long Last = -1;
    for (size_t From = 0;;) {
        const size_t Hit = T.find(Sub, From);
        if (Hit == std::string::npos || Hit + Sub.size() > I) return Last;
        Last = static_cast<long>(Hit);
        From = Hit + Sub.size();
    }
}

// The merge of single escapes (0x01, x) into tokens of up to 8 bytes.
std::string MergeEscapes(const std::string& W) {
    std::string Out;
    for (size_t J = 0; J < W.size();) {
        const auto C = static_cast<unsigned char>(W[J]);
        if (C >= 0x80 && C <= 0xBF) {
            Out += W.substr(J, 2);
            J += 2;
        } else if (C == 0x01) {
            std::string Run;
            while (Run.size() < 8 && J < W.size() && W[J] == 0x01) {
                Run += W[J + 1];
                J += 2;
            }
            Out += static_cast<char>(Run.size());
            Out += Run;
        } else {
            Out += W[J++];
        }
    }
    return Out;
}

std::string ReferenceCoded(const std::string& T) {
    std::string W;
    bool Space = false;
    auto Literal = [&](unsigned char C) {
        if (Space) {
            Space = false;
            if (C >= 0x40 && C <= 0x7F) {
                W += static_cast<char>(C ^ 0x80);
                return;
            }
            W += ' ';
        } else if (C == ' ') {
            Space = true;
            return;
        }
        if (C >= 0x80 || (C >= 0x01 && C <= 0x08)) W += '\x01';
        W += static_cast<char>(C);
    };
    const size_t Len = T.size();
    size_t I = 0, K = 1, Last = 0;
    while (I != Len) {
        const long B = LastScanHit(T, I, K);
        if (B < 0 || static_cast<long>(I) - B > 2047 || K - I > 10 || K == Len) {
            if (K - I < 4) {
                Literal(static_cast<unsigned char>(T[I]));
                ++I;
            } else {
                if (Space) W += ' ';
                Space = false;
                const size_t D = (I - Last) * 8 + (K - 1 - I - 3);
                W += static_cast<char>(0x80 + (D >> 8));
                W += static_cast<char>(D & 0xFF);
                I = K - 1;
            }
            Last = I;
        } else {
            Last = static_cast<size_t>(B);
        }
        if (K < Len) ++K;
    }
    if (Space) W += ' ';
    return MergeEscapes(W);
}

// ---- the texts ------------------------------------------------------------------

const char* const kProse[] = {
    "\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\x81\x42",  // 吾輩は猫である。
    "\x96\xbc\x91\x4f\x82\xcd\x82\xdc\x82\xbe\x96\xb3\x82\xa2\x81\x42",  // 名前はまだ無い。
    "\x82\xc7\x82\xb1\x82\xc5\x90\xb6\x82\xea\x82\xbd\x82\xa9\x82\xc6\x82\xf1\x82\xc6\x8c\xa9\x93\x96\x82\xaa"
    "\x82\xc2\x82\xa9\x82\xca\x81\x42",  // どこで生れたかとんと見当がつかぬ。
    "\x95\x5c\x8e\xa6\x83\x5c\x83\x74\x83\x67\x82\xc5\x97\x5c\x92\xe8\x82\xf0\x8a\x6d\x94\x46\x82\xb7\x82\xe9"
    "\x81\x42",                                          // 表示ソフトで予定を確認する。
    "\x81\x75\x82\xa6\x82\xa5\x81\x63\x81\x63\x81\x76",  // 「ええ……」
    "\x81\x5b\x81\x5b\x81\x5b",                          // ーーー
    "\r\n",
    "\r\n\r\n\x81\x40",
    " ",
    "Palm DOC ",
};

std::string ProseBlock(std::mt19937& Rng, size_t Len) {
    std::string T;
    while (T.size() < Len) T += kProse[Rng() % std::size(kProse)];
    T.resize(Len);
    return T;
}

std::string RandomBytes(std::mt19937& Rng, size_t Len, int Lo, int Hi) {
    std::string T(Len, '\0');
    for (auto& C : T) C = static_cast<char>(std::uniform_int_distribution<int>(Lo, Hi)(Rng));
    return T;
}

// Runs of N bytes of one value for N going round Lengths, values changing.
std::string Runs(std::initializer_list<int> Lengths, size_t Len) {
    std::string T;
    for (int V = 0; T.size() < Len; ++V)
        for (const int N : Lengths) T.append(static_cast<size_t>(N), static_cast<char>('a' + V % 3));
    T.resize(Len);
    return T;
}

std::string Repeated(const std::string& Piece, size_t Len) {
    std::string T;
    while (T.size() < Len) T += Piece;
    T.resize(Len);
    return T;
}

// Fibonacci word: a string with many periods at once.
std::string Fibonacci(size_t Len) {
    std::string A = "a", B = "ab";
    while (B.size() < Len) {
        std::string C = B + A;
        A = std::move(B);
        B = std::move(C);
    }
    return B.substr(0, Len);
}

// Piece, Gap - Piece.size() bytes that repeat nothing, Piece again and a
// tail: the second Piece starts Gap bytes after the first.
std::string AtDistance(const std::string& Piece, int Gap) {
    std::mt19937 Rng(static_cast<unsigned>(Gap));
    return Piece + RandomBytes(Rng, static_cast<size_t>(Gap) - Piece.size(), 0x80, 0xFF) + Piece + "!z";
}

struct TText {
    std::string Why;
    std::string Bytes;
};

std::vector<TText> Texts() {
    std::mt19937 Rng(19);
    std::vector<TText> V = {
        {"Japanese prose", ProseBlock(Rng, 4096)},
        {"short prose", ProseBlock(Rng, 700)},
        {"all spaces", std::string(4096, ' ')},
        {"one byte", std::string(4096, 'a')},
        {"ab repeated", Repeated("ab", 2500)},
        {"abc repeated", Repeated("abc", 3000)},
        {"space and letter repeated", Repeated(" a", 2000)},
        {"line ends repeated", Repeated("\r\n", 1500)},
        {"ellipses", Repeated("\x81\x63", 600) + Repeated("\x81\x5b", 901)},
        {"binary bytes", RandomBytes(Rng, 4096, 0, 255)},
        {"four byte values", RandomBytes(Rng, 4096, 0x80, 0x83)},
        {"runs of 9 to 12", Runs({9, 10, 11, 12}, 4096)},
        {"runs of 1 to 4", Runs({1, 2, 3, 4}, 3000)},
        {"Fibonacci word", Fibonacci(4096)},
        {"aabaa periods", std::string("aabaabaaabaabaa") + Fibonacci(200) + "aabaa aabaa aabaa"},
        {"blank lines", Runs({2, 2, 1, 3}, 64) + "\r\n\r\n\r\n\r\n\r\n\r\n" + ProseBlock(Rng, 3000)},
        {"one byte", "x"},
        {"two bytes", "  "},
        {"three bytes", "aaa"},
    };
    for (const int Gap : {2046, 2047, 2048, 2049})
        for (const char* Piece : {"0123456789", "0123456789A", "abc"})
            V.push_back({std::string(Piece) + " at distance " + std::to_string(Gap), AtDistance(Piece, Gap)});
    // A run of Len bytes ends the block: no match takes in the last byte.
    for (const int N : {10, 11, 12, 21})
        V.push_back(
            {"block of " + std::to_string(N) + " equal bytes", std::string(static_cast<size_t>(N), 'q')});
    return V;
}

// Shows where two codings part, not both whole.
void ExpectSameCoding(const std::string& Got, const std::string& Want) {
    if (Got == Want) return;
    size_t At = 0;
    while (At < Got.size() && At < Want.size() && Got[At] == Want[At]) ++At;
    const size_t From = At < 8 ? 0 : At - 8;
    ADD_FAILURE() << "codings part at byte " << At << " of " << Want.size()
                  << "\n got:  " << ToHex(Got.substr(From, 24))
                  << "\n want: " << ToHex(Want.substr(From, 24));
}

TEST(TBufCompress, CodesEveryTextAsThePlainReference) {
    TBuf Buf;  // reused, as the writer does
    for (const auto& T : Texts()) {
        SCOPED_TRACE(T.Why);
        Load(Buf, T.Bytes);
        Buf.Compress();
        ExpectSameCoding(DataOf(Buf), ReferenceCoded(T.Bytes));
    }
}

// Each record of a compressed image is the reference coding of its own
// 4096 bytes: a repeat that crosses a record's edge is no match there.
TEST(MakeDocFile, CodesEachRecordOnItsOwn) {
    std::mt19937 Rng(4);
    const std::string Piece = "0123456789abcdef";
    std::string Text = ProseBlock(Rng, 4096 - 8) + Piece + ProseBlock(Rng, 4096 - 16) + Piece + Piece;
    Text += std::string(4096 - Text.size() % 4096 + 5, ' ');
    const std::string Image = MakeDocTest::DocImage(Text, "Edges");
    const int N = static_cast<int>((Text.size() + 4095) / 4096);
    auto Offset = [&Image](int K) {
        const auto* B = reinterpret_cast<const unsigned char*>(Image.data()) + 78 + 8 * K;
        return static_cast<size_t>(B[0]) << 24 | static_cast<size_t>(B[1]) << 16 | B[2] << 8 | B[3];
    };
    ASSERT_EQ(N, 4);
    for (int K = 1; K <= N; ++K) {
        SCOPED_TRACE(K);
        const size_t End = K < N ? Offset(K + 1) : Image.size();
        ExpectSameCoding(Image.substr(Offset(K), End - Offset(K)),
                         ReferenceCoded(Text.substr(4096 * (K - 1), 4096)));
    }
}

// The finder's tables carry a generation that wraps after 65535 blocks;
// blocks on both sides of the wrap code as the first ones did.
TEST(TBufCompress, CodesAlikeAcrossManyBlocks) {
    const std::string A(40, 'a'), B = Fibonacci(40);
    const std::string WantA = ReferenceCoded(A), WantB = ReferenceCoded(B);
    TBuf Buf;
    for (int N = 0; N < 66000; ++N) {
        const bool Even = N % 2 == 0;
        Load(Buf, Even ? A : B);
        Buf.Compress();
        if (DataOf(Buf) != (Even ? WantA : WantB)) {
            ADD_FAILURE() << "block " << N;
            return;
        }
    }
}

}  // namespace
