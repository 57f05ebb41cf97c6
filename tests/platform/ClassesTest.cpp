#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <random>

#include "platform/CP932.h"
#include "platform/Classes.h"
#include "platform/FileName.h"
#include "platform/FilePath.h"
#include "tests/common/PipeGuard.h"

namespace {

std::string TempDir() {
    char Templ[] = "/tmp/quillet-classes-XXXXXX";
    return mkdtemp(Templ);
}

TEST(TStream, ReadBufferRaisesWhenFewerBytesCome) {
    TMemoryStream S;
    S.WriteBuffer(std::string("abc"));
    S.SetPosition(1);
    char Buf[4];
    EXPECT_THROW(S.ReadBuffer(Buf, 3), EReadError);
    S.SetPosition(1);
    S.ReadBuffer(Buf, 2);
    EXPECT_EQ(std::string(Buf, 2), "bc");
    EXPECT_EQ(S.Position(), 3);
}

TEST(TStream, CopyFromZeroCopiesTheWholeSourceFromItsStart) {
    TMemoryStream A, B;
    A.WriteBuffer(std::string("hello"));
    B.CopyFrom(A, 0);
    EXPECT_EQ(B.Bytes(), "hello");
    A.SetPosition(1);
    TMemoryStream C;
    C.CopyFrom(A, 3);
    EXPECT_EQ(C.Bytes(), "ell");
    A.SetPosition(4);
    EXPECT_THROW(C.CopyFrom(A, 3), EReadError);
}

TEST(TMemoryStream, SeekBeyondTheEndThenWriteFillsWithZeros) {
    TMemoryStream S;
    S.Seek(3, soBeginning);
    S.WriteBuffer(std::string("x"));
    EXPECT_EQ(S.Bytes(), std::string("\0\0\0x", 4));
    EXPECT_EQ(S.Seek(-2, soEnd), 2);
    S.SetSize(1);
    EXPECT_EQ(S.Position(), 1);
}

// A write overwrites what lies at the position and appends the rest; every
// byte lands once, wherever the write starts against the end.
TEST(TMemoryStream, WriteOverwritesThenAppendsFromAnyPosition) {
    struct TCase {
        const char* Name;
        int64_t At;
        const char* Bytes;
        std::string Want;
    };
    const TCase Cases[] = {
        {"at the end", 6, "xy", "hellonxy"},
        {"inside", 1, "EL", "hELlon"},
        {"over the end", 4, "XYZ", "hellXYZ"},
        {"at the start, whole", 0, "abcdef", "abcdef"},
        {"beyond the end", 8, "z", std::string("hellon\0\0z", 9)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TMemoryStream S;
        S.WriteBuffer(std::string("hellon"));
        S.Seek(C.At, soBeginning);
        S.WriteBuffer(std::string(C.Bytes));
        EXPECT_EQ(S.Bytes(), C.Want);
        EXPECT_EQ(S.Position(), C.At + static_cast<int64_t>(std::string(C.Bytes).size()));
    }
    // Many small appends keep every byte in order (the capacity grows by
    // itself, not by the count asked).
    TMemoryStream Big;
    std::string Want;
    for (int I = 0; I < 100000; ++I) {
        const std::string Piece = std::to_string(I);
        Big.WriteBuffer(Piece);
        Want += Piece;
    }
    EXPECT_EQ(Big.Bytes(), Want);
    EXPECT_GE(Big.Bytes().capacity(), Want.size());
    EXPECT_LE(Big.Bytes().capacity(), 2 * Want.size() + 64);
}

TEST(TMemoryStream, TakeBytesMovesTheContentOutAndEmptiesTheStream) {
    TMemoryStream S;
    S.WriteBuffer(std::string("content"));
    EXPECT_EQ(S.TakeBytes(), "content");
    EXPECT_EQ(S.Size(), 0);
    EXPECT_EQ(S.Position(), 0);
    S.WriteBuffer(std::string("new"));
    EXPECT_EQ(S.Bytes(), "new");
}

TEST(TMemoryStream, SaveToFileReplacesTheFileWhole) {
    const std::string Dir = TempDir();
    const std::string F = Dir + "/a.txt";
    TMemoryStream S;
    S.WriteBuffer(std::string("first"));
    S.SaveToFile(F);
    TMemoryStream T;
    T.WriteBuffer(std::string("2nd"));
    T.SaveToFile(F);
    TMemoryStream R;
    R.LoadFromFile(F);
    EXPECT_EQ(R.Bytes(), "2nd");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1) << "no temporary left";
    std::filesystem::remove_all(Dir);
}

TEST(TMemoryStream, FailedSaveLeavesTheOldFileAsItWas) {
    if (geteuid() == 0) {
        // Root writes into read-only folders; make the save fail by naming
        // a folder as the target instead.
        const std::string Dir = TempDir();
        std::filesystem::create_directory(Dir + "/target");
        TMemoryStream S;
        S.WriteBuffer(std::string("new"));
        EXPECT_THROW(S.SaveToFile(Dir + "/target"), EFCreateError);
        EXPECT_TRUE(std::filesystem::is_directory(Dir + "/target"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1);
        std::filesystem::remove_all(Dir);
        return;
    }
    const std::string Dir = TempDir();
    const std::string F = Dir + "/keep.txt";
    SaveBytesToFile(F, "old bytes");
    chmod(Dir.c_str(), 0500);
    TMemoryStream S;
    S.WriteBuffer(std::string("new"));
    EXPECT_THROW(S.SaveToFile(F), EFCreateError);
    chmod(Dir.c_str(), 0700);
    EXPECT_EQ(LoadBytesFromFile(F), "old bytes");
    std::filesystem::remove_all(Dir);
}

TEST(TMemoryStream, SaveIntoAMissingFolderRaisesAndLoadOfAMissingFileToo) {
    TMemoryStream S;
    EXPECT_THROW(S.SaveToFile("/nonexistent-quillet-dir/x"), EFCreateError);
    EXPECT_THROW(S.LoadFromFile("/nonexistent-quillet-dir/x"), EFOpenError);
}

// The three ways a whole file is written; each ends in SaveBytesToFile.
struct TSaver {
    const char* Name;
    std::function<void(const std::string& File, const std::string& Bytes)> Save;
};
const TSaver kSavers[] = {
    {"SaveBytesToFile", [](const std::string& F, const std::string& B) { SaveBytesToFile(F, B); }},
    {"TMemoryStream",
     [](const std::string& F, const std::string& B) {
         TMemoryStream S;
         S.WriteBuffer(B);
         S.SaveToFile(F);
     }},
    {"TStringList",
     [](const std::string& F, const std::string& B) {
         TStringList L;
         L.SetText(B);
         L.SaveToFile(F);
     }},
};

// Regression: "chmod 444 a.txt" and a save to it replaced the file and
// reported success (the rename needs only the folder's permission).
TEST(SaveBytesToFile, RefusesAReadOnlyFileWhoeverSaves) {
    const std::string Dir = TempDir();
    // 読取.txt: a Shift-JIS name; the message carries it as given.
    const std::string F = Dir + "/\x93\xC7\x8E\xE6.txt";
    for (const mode_t Mode : {0444, 0400, 0555}) {
        for (const TSaver& S : kSavers) {
            SCOPED_TRACE(std::string(S.Name) + " mode " + std::to_string(Mode));
            SaveBytesToFile(F, "kept\r\n");
            ASSERT_EQ(::chmod(ToNativeFileName(F).c_str(), Mode), 0);
            EXPECT_TRUE(IsReadOnlyFile(F));
            try {
                S.Save(F, "new\r\n");
                ADD_FAILURE() << "saved over a read-only file";
            } catch (const EFCreateError& E) {
                // "… は読み取り専用のため保存できません。"
                EXPECT_EQ(E.Message(), ReadOnlyMessage(F));
                EXPECT_EQ(E.Message().rfind(F + " \x82\xCD\x93\xC7\x82\xDD\x8E\xE6\x82\xE8\x90\xEA\x97p", 0),
                          0u);
            }
            EXPECT_EQ(LoadBytesFromFile(F), "kept\r\n");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1) << "no temporary left";
            ::chmod(ToNativeFileName(F).c_str(), 0644);
        }
    }
    EXPECT_FALSE(IsReadOnlyFile(F));
    EXPECT_FALSE(IsReadOnlyFile(Dir + "/missing.txt"));
    EXPECT_FALSE(IsReadOnlyFile(Dir));
    std::filesystem::remove_all(Dir);
}

// Regression: a failed save told its reason in English only.
TEST(SaveBytesToFile, FailuresAreToldInJapanese) {
    const std::string Dir = TempDir();
    std::filesystem::create_directory(Dir + "/folder");
    const struct {
        std::string File;
        const char* Reason;
    } Cases[] = {
        // フォルダが見つかりません。
        {Dir + "/missing/x.txt",
         "\x83t\x83H\x83\x8B\x83_\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
        // フォルダと同じ名前です。
        {Dir + "/folder", "\x83t\x83H\x83\x8B\x83_\x82\xC6\x93\xAF\x82\xB6\x96\xBC\x91O\x82\xC5\x82\xB7"},
        // ファイル名が長すぎます。
        {Dir + "/" + std::string(300, 'a'),
         "\x83t\x83@\x83"
         "C\x83\x8B\x96\xBC\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.File);
        try {
            SaveBytesToFile(C.File, "x");
            ADD_FAILURE() << "saved";
        } catch (const EFCreateError& E) {
            // "<file> に保存できません。\r\n<reason>。"
            const std::string CannotSave =
                " \x82\xC9\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
                "B";
            EXPECT_EQ(E.Message(), C.File + CannotSave + "\r\n" + C.Reason +
                                       "\x81"
                                       "B");
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1) << "no temporary left";
    std::filesystem::remove_all(Dir);
}

// Regression: a missing file named on Quillet's command line showed
// "Cannot open file "…/missing.txt". No such file or directory".
TEST(LoadBytesFromFile, OpenFailuresNameTheFileAndTheReasonInJapanese) {
    const std::string Dir = TempDir();
    std::filesystem::create_directory(Dir + "/folder");
    const std::string Missing = Dir + "/\x95\x5C.txt";  // 表.txt: the name as given, Shift-JIS
    // " を開けません。\r\n"
    const std::string CannotOpen =
        " \x82\xF0\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81"
        "B\r\n";
    const std::string NoEntry = Utf8ToSjis("ファイルまたはフォルダがありません。");
    const struct {
        const char* Name;
        std::function<void()> Open;
        std::string Message;
    } Cases[] = {
        {"LoadBytesFromFile", [&] { LoadBytesFromFile(Missing); }, Missing + CannotOpen + NoEntry},
        {"TFileStream", [&] { TFileStream F(Missing, fmOpenRead); }, Missing + CannotOpen + NoEntry},
        {"TMemoryStream", [&] { TMemoryStream().LoadFromFile(Missing); }, Missing + CannotOpen + NoEntry},
        {"TStringList", [&] { TStringList().LoadFromFile(Missing); }, Missing + CannotOpen + NoEntry},
        {"a folder", [&] { LoadBytesFromFile(Dir + "/folder"); },
         Dir + "/folder" + CannotOpen + Utf8ToSjis("ファイルではなくフォルダです。")},
        // Opens, but its first page is not mapped: the read fails (EIO).
        {"a read that fails", [] { LoadBytesFromFile("/proc/self/mem"); },
         "/proc/self/mem" + Utf8ToSjis(" を読み込めません。\r\nディスクの読み書き中にエラーが起きました。")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        try {
            C.Open();
            ADD_FAILURE() << "opened";
        } catch (const EFOpenError& E) {
            EXPECT_EQ(E.Message(), C.Message) << SjisToUtf8(E.Message());
        }
    }
    try {
        TFileStream F(Dir + "/missing/x.txt", fmCreate);
        ADD_FAILURE() << "created";
    } catch (const EFCreateError& E) {
        EXPECT_EQ(SjisToUtf8(E.Message()),
                  Dir + "/missing/x.txt に保存できません。\r\nフォルダが見つかりません。");
        EXPECT_EQ(E.ErrorCode(), ENOENT);
    }
    std::filesystem::remove_all(Dir);
}

TEST(TStream, ShortReadsAndWritesAreToldInJapanese) {
    TMemoryStream S;
    char Buf[4];
    try {
        S.ReadBuffer(Buf, 1);
        ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
        EXPECT_EQ(SjisToUtf8(E.Message()), "ﾃﾞｰﾀを最後まで読み込めません。");
    }
    try {
        S.WriteBuffer(Buf, -1);
        ADD_FAILURE() << "wrote";
    } catch (const EWriteError& E) {
        EXPECT_EQ(SjisToUtf8(E.Message()), "ﾃﾞｰﾀを最後まで書き込めません。");
    }
}

// Regression: a save through a link replaced the link with a plain file
// and left the real file as it was.
TEST(SaveBytesToFile, ThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
    struct Case {
        const char* Name;
        const char* Link;    // the link's text, relative to Dir/links
        const char* Target;  // where the bytes must land, relative to Dir
    };
    const Case Cases[] = {
        {"relative", "../real/a.txt", "real/a.txt"},
        {"absolute", nullptr, "real/a.txt"},
        {"chain", "hop.txt", "real/a.txt"},               // links/hop.txt -> ../real/a.txt
        {"dangling", "../real/new.txt", "real/new.txt"},  // the file is made
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Dir = TempDir();
        std::filesystem::create_directories(Dir + "/real");
        std::filesystem::create_directories(Dir + "/links");
        SaveBytesToFile(Dir + "/real/a.txt", "old");
        ::chmod((Dir + "/real/a.txt").c_str(), 0640);
        std::filesystem::create_symlink("../real/a.txt", Dir + "/links/hop.txt");
        const std::string Link = Dir + "/links/link.txt";
        std::filesystem::create_symlink(C.Link ? std::string(C.Link) : Dir + "/real/a.txt", Link);
        SaveBytesToFile(Link, "new");
        EXPECT_TRUE(std::filesystem::is_symlink(Link));
        EXPECT_EQ(LoadBytesFromFile(Dir + "/" + C.Target), "new");
        EXPECT_EQ(LoadBytesFromFile(Link), "new");
        if (std::string(C.Target) == "real/a.txt") {
            struct stat St {};
            ASSERT_EQ(::stat((Dir + "/real/a.txt").c_str(), &St), 0);
            EXPECT_EQ(St.st_mode & 0777, 0640u) << "the mode of the file replaced";
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir + "/links"), {}), 2)
            << "no temporary left";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir + "/real"), {}),
                  std::string(C.Target) == "real/a.txt" ? 1 : 2);
        std::filesystem::remove_all(Dir);
    }
}

TEST(SaveBytesToFile, ALinkToAReadOnlyFileIsRefusedAndBothStay) {
    const std::string Dir = TempDir();
    SaveBytesToFile(Dir + "/real.txt", "old");
    ::chmod((Dir + "/real.txt").c_str(), 0444);
    std::filesystem::create_symlink("real.txt", Dir + "/link.txt");
    EXPECT_THROW(SaveBytesToFile(Dir + "/link.txt", "new"), EFCreateError);
    EXPECT_TRUE(std::filesystem::is_symlink(Dir + "/link.txt"));
    EXPECT_EQ(LoadBytesFromFile(Dir + "/real.txt"), "old");
    std::filesystem::remove_all(Dir);
}

// A device node of our own beside the test's files (the null device's
// numbers) where root may make one, else the system's null device: a
// save that wrongly went through would then replace only our node, and
// without root the rename into /dev fails with another message.
std::string DeviceFor(const std::string& Dir) {
    const std::string Node = Dir + "/null";
    if (::geteuid() == 0 && ::mknod(Node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) return Node;
    return "/dev/null";
}

// Regression: "mkfifo f.TXT" and a save onto it left a 3-byte regular
// file, and through a link to a device the device node was replaced.
TEST(SaveBytesToFile, RefusesAPipeOrADeviceAndLeavesItAsItWas) {
    const std::string Dir = TempDir();
    ASSERT_EQ(::mkfifo((Dir + "/pipe.TXT").c_str(), 0644), 0);
    const std::string Device = DeviceFor(Dir);
    std::filesystem::create_symlink("pipe.TXT", Dir + "/to-pipe.TXT");
    std::filesystem::create_symlink(Device, Dir + "/to-device.TXT");
    const auto Entries = std::distance(std::filesystem::directory_iterator(Dir), {});
    const struct {
        const char* Name;
        const char* Real;  // what the name leads to, relative to Dir; nullptr: the device
        TFileKind Kind;
    } Cases[] = {
        {"pipe.TXT", "pipe.TXT", fkPipe},
        {"to-pipe.TXT", "pipe.TXT", fkPipe},
        {"to-device.TXT", nullptr, fkDevice},
    };
    for (const auto& C : Cases) {
        for (const TSaver& S : kSavers) {
            SCOPED_TRACE(std::string(C.Name) + ", " + S.Name);
            const std::string File = Dir + "/" + C.Name;
            try {
                S.Save(File, "new");  // would block for good if it opened the pipe
                ADD_FAILURE() << "saved onto a " << (C.Kind == fkPipe ? "pipe" : "device");
            } catch (const EFCreateError& E) {
                // "<file> に保存できません。\r\n<what it is>で、ﾌｧｲﾙではありません。"
                EXPECT_EQ(E.Message(),
                          File +
                              " \x82\xC9\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
                              "B\r\n" +
                              NotAFileReason(C.Kind));
            }
            const std::string Real = C.Real ? Dir + "/" + C.Real : Device;
            EXPECT_EQ(FileKindOf(Real), C.Kind) << "the special file became something else";
            if (C.Real == nullptr || std::string(C.Name) != C.Real) {
                EXPECT_TRUE(std::filesystem::is_symlink(File)) << "the link was replaced";
            }
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), Entries) << "no temporary left";
    struct stat St {};
    ASSERT_EQ(::stat(Device.c_str(), &St), 0);
    EXPECT_TRUE(S_ISCHR(St.st_mode));
    std::filesystem::remove_all(Dir);
}

// Regression: a named pipe read as a file (a settings file, the registry,
// a document renamed into place) blocked the read in its open for good,
// and no signal ended it. Every read opens without waiting and refuses
// what the open found; a device is refused as well.
TEST(OpenFileForReading, NoReadWaitsOnAPipeAndEachRefusesWhatIsNoFile) {
    const std::string Dir = TempDir();
    const std::string Pipe = Dir + "/pipe.INI";
    ASSERT_EQ(::mkfifo(Pipe.c_str(), 0644), 0);
    std::filesystem::create_symlink("pipe.INI", Dir + "/to-pipe.INI");
    const std::string Device = DeviceFor(Dir);
    const struct {
        const char* Name;
        std::string File;
        std::function<void(const std::string&)> Read;
        TFileKind Kind;
    } Cases[] = {
        {"LoadBytesFromFile", Pipe, [](const std::string& F) { LoadBytesFromFile(F); }, fkPipe},
        {"TFileStream", Pipe, [](const std::string& F) { TFileStream S(F, fmOpenRead); }, fkPipe},
        {"TMemoryStream", Pipe, [](const std::string& F) { TMemoryStream().LoadFromFile(F); }, fkPipe},
        {"TStringList", Pipe, [](const std::string& F) { TStringList().LoadFromFile(F); }, fkPipe},
        {"a link to the pipe", Dir + "/to-pipe.INI", [](const std::string& F) { LoadBytesFromFile(F); },
         fkPipe},
        {"a device", Device, [](const std::string& F) { TFileStream S(F, fmOpenRead); }, fkDevice},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TPipeGuard Guard(Pipe);
        try {
            C.Read(C.File);
            ADD_FAILURE() << "read";
        } catch (const ENotAFileError& E) {
            EXPECT_EQ(E.Kind(), C.Kind);
            EXPECT_EQ(SjisToUtf8(E.Message()),
                      C.File + " を開けません。\r\n" + SjisToUtf8(NotAFileReason(C.Kind)));
        }
        EXPECT_FALSE(Guard.Released()) << "the read waited for a writer";
    }
    EXPECT_EQ(FileKindOf(Pipe), fkPipe);
    std::filesystem::remove_all(Dir);
}

// The names a save creates in its folder, seen through inotify.
std::vector<std::string> NamesCreatedBy(const std::string& Dir, const std::function<void()>& Save) {
    const int Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(Fd, 0);
    EXPECT_GE(::inotify_add_watch(Fd, Dir.c_str(), IN_CREATE), 0);
    Save();
    std::vector<std::string> Names;
    alignas(inotify_event) char Buf[8192];
    for (ssize_t N; (N = ::read(Fd, Buf, sizeof Buf)) > 0;)
        for (char* P = Buf; P < Buf + N;) {
            const auto* E = reinterpret_cast<const inotify_event*>(P);
            if (E->len) Names.push_back(E->name);
            P += sizeof(inotify_event) + E->len;
        }
    ::close(Fd);
    return Names;
}

// Regression: a killed save left "name.~XXXXXX" in plain view beside the
// user's file, and a name near the limit could not be saved at all.
TEST(SaveBytesToFile, WritesThroughAHiddenTemporaryThatFitsTheNameLimit) {
    const std::string Dir = TempDir();
    const std::string Long(250, 'a');
    // "b" and 83 three-byte characters (250 bytes): the cut keeps whole ones.
    std::string Kana = "b";
    for (int I = 0; I < 83; ++I) Kana += "\xE3\x81\x82";  // あ in UTF-8
    for (const std::string& Name : {std::string("a.txt"), Long, Kana}) {
        SCOPED_TRACE(Name.size());
        const std::vector<std::string> Names =
            NamesCreatedBy(Dir, [&] { SaveBytesToFile(FromNativeFileName(Dir + "/" + Name), "x"); });
        ASSERT_EQ(Names.size(), 1u);
        const std::string& Temp = Names[0];
        EXPECT_EQ(Temp[0], '.') << Temp;
        EXPECT_LE(Temp.size(), 255u);
        EXPECT_EQ(Temp.substr(Temp.size() - 8, 2), ".~") << Temp;
        EXPECT_EQ(Temp.substr(1, std::min<size_t>(Name.size(), 20)), Name.substr(0, 20));
        if (Name == Kana) {
            EXPECT_EQ((Temp.size() - 2 - 8) % 3, 0u) << "no character cut in half";
        }
        EXPECT_EQ(LoadBytesFromFile(FromNativeFileName(Dir + "/" + Name)), "x");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 3) << "no temporary left";
    std::filesystem::remove_all(Dir);
}

TEST(TFileStream, WritesAndReadsBack) {
    const std::string Dir = TempDir();
    {
        TFileStream F(Dir + "/f", fmCreate);
        F.WriteBuffer(std::string("0123456789"));
    }
    TFileStream F(Dir + "/f", fmOpenRead);
    EXPECT_EQ(F.Size(), 10);
    F.Seek(-3, soEnd);
    char B[3];
    F.ReadBuffer(B, 3);
    EXPECT_EQ(std::string(B, 3), "789");
    EXPECT_THROW(F.ReadBuffer(B, 1), EReadError);
    std::filesystem::remove_all(Dir);
}

struct SplitCase {
    std::string Text;
    std::vector<std::string> Lines;
};

TEST(TStringList, SetTextSplitsAtEveryLineEndAndStopsAtNul) {
    const SplitCase Cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {std::string("ab\0cd\r\n", 7), {"ab"}},
        {"x\n\n", {"x", ""}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        TStringList L;
        L.SetText(C.Text);
        ASSERT_EQ(L.Count(), static_cast<int>(C.Lines.size()));
        for (int i = 0; i < L.Count(); ++i) EXPECT_EQ(L[i], C.Lines[static_cast<size_t>(i)]);
    }
}

// CrLfLines gives in one pass what a list gives after SetText then Text,
// also on every short text over CR, LF, a letter and a 0 byte.
TEST(CrLfLines, MatchesTheListsTextForEveryShortText) {
    const char Alphabet[] = {'\r', '\n', 'a', '\0'};
    for (int Len = 0; Len <= 6; ++Len) {
        int Total = 1;
        for (int i = 0; i < Len; ++i) Total *= 4;
        for (int Code = 0; Code < Total; ++Code) {
            std::string S;
            for (int i = 0, C = Code; i < Len; ++i, C /= 4) S += Alphabet[C % 4];
            TStringList L;
            L.SetText(S);
            ASSERT_EQ(CrLfLines(S), L.Text()) << ::testing::PrintToString(S);
        }
    }
    EXPECT_EQ(CrLfLines(std::string(3, '\n')), "\r\n\r\n\r\n");
}

// LineCountOf counts the lines a list makes of the same text, on every
// short text over CR, LF and a letter (up to 9 bytes: a CR LF across the
// eight bytes it takes at a time included) and on longer random ones; a 0
// byte ends no line there.
TEST(LineCountOf, CountsTheListsLinesForEveryShortText) {
    const char Alphabet[] = {'\r', '\n', 'a'};
    std::mt19937 Random(18);
    for (int Case = 0; Case < 2000; ++Case) {
        std::string S(10 + Random() % 60, 'a');
        for (char& C : S) C = Alphabet[Random() % 3];
        TStringList L;
        L.SetText(S);
        ASSERT_EQ(LineCountOf(S), static_cast<size_t>(L.Count())) << ::testing::PrintToString(S);
    }
    for (int Len = 0; Len <= 9; ++Len) {
        int Total = 1;
        for (int i = 0; i < Len; ++i) Total *= 3;
        for (int Code = 0; Code < Total; ++Code) {
            std::string S;
            for (int i = 0, C = Code; i < Len; ++i, C /= 3) S += Alphabet[C % 3];
            TStringList L;
            L.SetText(S);
            ASSERT_EQ(LineCountOf(S), static_cast<size_t>(L.Count())) << ::testing::PrintToString(S);
        }
    }
    EXPECT_EQ(LineCountOf(std::string("a\0\nb\0", 5)), 2u);
    EXPECT_EQ(LineCountOf(std::string(1 << 20, '\r')), 1u << 20);
    EXPECT_EQ(LineCountOf(std::string(1 << 20, '\n')), 1u << 20);
}

TEST(TStringList, TextEndsEveryLineWithCrLf) {
    TStringList L;
    L.Add("a");
    L.Add("");
    L.Insert(0, "z");
    EXPECT_EQ(L.Text(), "z\r\na\r\n\r\n");
    EXPECT_EQ(L.IndexOf("a"), 1);
    EXPECT_EQ(L.IndexOf("q"), -1);
    L.Delete(0);
    EXPECT_EQ(L.Text(), "a\r\n\r\n");
    EXPECT_THROW(L.Delete(2), ERangeError);
    EXPECT_THROW((void)L[-1], ERangeError);
}

TEST(TStringList, LoadFromStreamReadsFromThePosition) {
    TMemoryStream S;
    S.WriteBuffer(std::string("skip\r\nx\ry"));
    S.SetPosition(6);
    TStringList L;
    L.LoadFromStream(S);
    EXPECT_EQ(L.Text(), "x\r\ny\r\n");
}

struct CommaCase {
    std::string Comma;
    std::vector<std::string> Items;
};

TEST(TStringList, SetCommaTextReadsQuotedAndPlainItems) {
    const CommaCase Cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"\x81\x5B,\x81\x60,\xB0,", {"\x81\x5B", "\x81\x60", "\xB0"}},  // a trailing comma adds nothing
        {"\"\x81\x40\",\" \"", {"\x81\x40", " "}},
        {"\"\"\"\",\x81\x68", {"\"", "\x81\x68"}},
        {"\",\",\xA4", {",", "\xA4"}},
        {"a b", {"a", "b"}},  // a blank outside quotes separates
        {"a,,b", {"a", "", "b"}},
        {"  a , b ", {"a", "b"}},
        {"\"unterminated", {"unterminated"}},
        {"", {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Comma);
        TStringList L;
        L.SetCommaText(C.Comma);
        ASSERT_EQ(L.Count(), static_cast<int>(C.Items.size()));
        for (int i = 0; i < L.Count(); ++i) EXPECT_EQ(L[i], C.Items[static_cast<size_t>(i)]);
    }
}

TEST(TStringList, CommaTextQuotesWhatNeedsItAndRoundTrips) {
    TStringList L;
    for (const char* S : {"a", "b c", "\"", ",", "", "\x83\x5C"}) L.Add(S);
    EXPECT_EQ(L.CommaText(), "a,\"b c\",\"\"\"\",\",\",\"\",\x83\x5C");
    TStringList M;
    M.SetCommaText(L.CommaText());
    EXPECT_EQ(M.Text(), L.Text());
}

}  // namespace
