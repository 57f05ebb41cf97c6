// Interchange with another DOC tool, Debian's txt2pdbdoc (installed by
// scripts/setup; the tests skip on a machine without it): it must decode
// what MakeDocFile writes to the text ReadDocFile gives, and ReadDocFile
// must decode what it writes to the text it gives back itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "palmout/MakeDoc.h"

namespace {

// A multi-record Shift-JIS text with CR LF, blanks before letters (the
// space-pairing token), a CR LF split by the 4096-byte cut and, when asked,
// control bytes.
std::string PeerText(bool Binary) {
    static const char* const Pieces[] = {
        "\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\x81\x42",  // 吾輩は猫である。
        "\x95\x5c\x8e\xa6\x83\x5c\x83\x74\x83\x67",                          // 表示ソフト
        " Palm DOC ",
        "hello world hello world",
        "\r\n",
    };
    std::string T;
    for (unsigned I = 0; T.size() < 4095; I = I * 7 + 3) T += Pieces[I % std::size(Pieces)];
    T.resize(4095);
    T += "\r\n";
    for (unsigned I = 0; T.size() < 11000; I = I * 5 + 1) {
        T += Pieces[I % std::size(Pieces)];
        if (Binary && I % 11 == 0) T += std::string("\x01\x07\t\x1b", 4);
    }
    return T;
}

class MakeDocPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v txt2pdbdoc >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "txt2pdbdoc is not installed (scripts/setup installs it)";
        char Templ[] = "/tmp/quillet-peer-XXXXXX";
        FDir = mkdtemp(Templ);
    }
    void TearDown() override {
        if (!FDir.empty()) std::filesystem::remove_all(FDir);
    }
    std::string Path(const std::string& Name) const { return FDir + "/" + Name; }
    // Runs txt2pdbdoc with Args; true when it succeeded.
    bool Peer(const std::string& Args) const {
        return std::system(("txt2pdbdoc " + Args + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string PeerDecode(const std::string& Pdb) const {
        const std::string Out = Pdb + ".txt";
        EXPECT_TRUE(Peer("-d '" + Pdb + "' '" + Out + "'"));
        return LoadBytesFromFile(Out);
    }
    static std::string OurDecode(const std::string& Image) {
        TMemoryStream Src, Dst;
        Src.WriteBuffer(Image);
        Src.SetPosition(0);
        EXPECT_EQ(ReadDocFile(Src, Dst, true), 0);
        return Dst.Bytes();
    }
    std::string FDir;
};

TEST_F(MakeDocPeer, DecodesWhatMakeDocFileWrites) {
    for (bool Compress : {true, false}) {
        for (bool Binary : {true, false}) {
            SCOPED_TRACE(std::string(Compress ? "compressed" : "plain") +
                         (Binary ? ", binary" : ", cleaned"));
            const std::string Text = PeerText(Binary);
            TMemoryStream Src, Dst;
            Src.WriteBuffer(Text);
            ASSERT_EQ(MakeDocFile(Src, Dst, "Peer", Compress, Binary), 0);
            const std::string Pdb =
                Path(std::string("ours") + (Compress ? "c" : "p") + (Binary ? "b" : "t") + ".pdb");
            SaveBytesToFile(Pdb, Dst.Bytes());
            const std::string Ours = OurDecode(Dst.Bytes());
            EXPECT_EQ(PeerDecode(Pdb), Ours);
            if (Binary) {
                EXPECT_EQ(Ours, Text);
            }
        }
    }
}

TEST_F(MakeDocPeer, ReadDocFileDecodesWhatThePeerWrites) {
    struct Mode {
        const char* Flags;  // -c: do not compress; -b: keep binary bytes
    };
    const Mode Modes[] = {{""}, {"-c"}, {"-b"}, {"-c -b"}};
    for (bool Binary : {true, false}) {
        const std::string Txt = Path(Binary ? "binary.txt" : "text.txt");
        SaveBytesToFile(Txt, PeerText(Binary));
        for (const auto& M : Modes) {
            SCOPED_TRACE(std::string("txt2pdbdoc ") + M.Flags + (Binary ? " on binary" : " on text"));
            const std::string Pdb = Txt + (M.Flags[0] ? M.Flags + 1 : "z") + ".pdb";
            ASSERT_TRUE(Peer(std::string(M.Flags) + " Peer '" + Txt + "' '" + Pdb + "'"));
            const std::string Image = LoadBytesFromFile(Pdb);
            EXPECT_TRUE(IsDocFile(Pdb));
            EXPECT_EQ(OurDecode(Image), PeerDecode(Pdb));
        }
    }
}

}  // namespace
