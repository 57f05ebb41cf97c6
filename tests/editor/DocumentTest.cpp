// Documents in the running editor: the four roads into it (Open, history,
// drop, command line), New, and Save as text or DOC database, with the
// open and save dialogs and the title dialog answered by the test. Also
// the long-name lookup the command line uses.
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "editor/Messages.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "editor/UnitName.h"
#include "palmout/DocDelivery.h"
#include "palmout/MakeDoc.h"
#include "platform/CP932.h"
#include "platform/FileName.h"
#include "tests/editor/DocumentTestFixture.h"
#include "tests/palmout/MakeDocTest.h"

namespace fs = std::filesystem;

namespace {

// 日本語の表です。 in three codes; 表 is 0x95 0x5C, a trail byte that is "\".
constexpr char kSjis[] = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\x5C\x82\xC5\x82\xB7\x81\x42";
// Each case below expects this and kJis to load as the same text the editor holds as kSjis.
constexpr char kEuc[] = "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xC9\xBD\xA4\xC7\xA4\xB9\xA1\xA3";
constexpr char kJis[] = "\x1B$BF|K\\8l$NI=$G$9!#\x1B(B";

// The extension alone picks the reader, in any letter case. .pdb and .PRC are read as DOC
// databases. Every other name, with or without an extension, is read as text and converted into
// Shift-JIS from EUC or JIS.
TEST_F(UnitMainFile, LoadsEachKindByItsExtensionInShiftJis) {
    const std::string Crlf = std::string(kSjis) + "\r\nline 2\r\n";
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Text;       // what the editor holds afterwards
        const char* StatusBar;  // panel 0 after the load
    } Cases[] = {
        {"a.txt", Crlf, Crlf, ""},
        {"b.TXT", std::string(kEuc), kSjis, ""},
        {"c.Html", "<p>x &amp; y</p>\r\n", "<p>x &amp; y</p>\r\n", ""},  // raw mark-up
        {"noext", std::string(kJis), kSjis, ""},
        {"jis.dat", std::string(kJis) + "\r\n", std::string(kSjis) + "\r\n", ""},
        {"d.pdb", MakeDocTest::DocImage(Crlf, "LowerCase"), Crlf, "LowerCase"},
        {"e.PRC", MakeDocTest::DocImage(kEuc, "Euc"), kSjis, "Euc"},
        // 表.pdb: the trail byte 0x5C in the name is no folder separator.
        {"\x95\x5C.pdb", MakeDocTest::DocImage("x", "\x95\x5C"), "x", "\x95\x5C"},
    };
    // The cases run one after another in one editor, so each load replaces the text the case
    // before it left.
    Run([&](TFormMainQuillet& F) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Name);
            WriteFile(Dir + C.Name, C.Bytes);
            F.RichEditMain.SetText("before");
            F.RichEditMain.SetModified(false);
            // Index 5 is passed as the open dialog's filter, yet the DOC cases still load as
            // databases: the extension decides, not the index.
            Open(F, C.Name, 5);
            EXPECT_EQ(F.RichEditMain.Text(), C.Text);
            EXPECT_FALSE(F.RichEditMain.Modified());
            EXPECT_EQ(F.Caption(), CaptionOf(C.Name));
            EXPECT_EQ(Application->Title(), F.Caption());
            // Only the database cases name a panel text; for the text cases panel 0 is not looked
            // at.
            if (*C.StatusBar) {
                EXPECT_EQ(F.StatusBarMain.Panels(0).Text(), C.StatusBar);
            }
            // A load moves both the shared starting folder and the save dialog's folder to the
            // opened file's folder.
            EXPECT_EQ(Quillet::InitDir, Dir);
            EXPECT_EQ(F.SaveDialog1.InitialDir, Dir);
            EXPECT_EQ(F.OpenDialog1.FilterIndex, 5) << "the dialog's own index stays";
            EXPECT_TRUE(F.Enabled());
            EXPECT_EQ(Screen->Cursor(), crDefault);
        }
        EXPECT_TRUE(Boxes.empty());
    });
}

// Two ways a .pdb or .prc name fails to be a DOC database. One has its type field spelled with the
// wrong case; the other is eight bytes, no whole header. Both are refused on the Open and the drop
// road alike.
TEST_F(UnitMainFile, RefusesAPdbThatIsNoDocDatabase) {
    std::string NotDoc = MakeDocTest::DocImage("x", "Name");
    NotDoc[60] = 't';  // "tEXt": case counts
    WriteFile(Dir + "x.PDB", NotDoc);
    WriteFile(Dir + "short.prc", "TEXtREAd");
    Run([&](TFormMainQuillet& F) {
        for (const char* Name : {"x.PDB", "short.prc"}) {
            SCOPED_TRACE(Name);
            for (bool Dropped : {false, true}) {
                SCOPED_TRACE(Dropped ? "dropped" : "Open command");
                Boxes.clear();
                F.RichEditMain.SetText("kept");
                // The inserted "!" leaves the text modified, so each attempt first asks whether to
                // save; the refusal is the second box.
                F.RichEditMain.SetSelText("!");
                const std::string Caption = F.Caption();
                F.OpenDialog1.FileName = Dir + "proposed.txt";
                F.HistoryMenu1.AddHistory(Dir + "older.txt");
                if (Dropped) {
                    Drop(F, {Name});
                } else {
                    Open(F, Name, 3);
                }
                // The text, its modified flag, the caption and panel 0 all stay as they were. The
                // question's answer did not let the refused file replace anything.
                ASSERT_EQ(Boxes.size(), 2u);  // the save question, then the refusal
                EXPECT_EQ(Boxes[1].Kind, mkError);
                EXPECT_EQ(Boxes[1].Text, Quillet::MsgNotDocFile.Text);
                EXPECT_EQ(Boxes[1].Caption, Quillet::MsgNotDocFile.Caption);
                EXPECT_EQ(F.RichEditMain.Text(), "!kept");
                EXPECT_TRUE(F.RichEditMain.Modified());
                EXPECT_EQ(F.Caption(), Caption);
                EXPECT_EQ(F.StatusBarMain.Panels(0).Text(), "");
                EXPECT_TRUE(F.Enabled());
                if (Dropped) {
                    // Only the drop road is checked here; the Open road has set the dialog's name
                    // through the dialog itself.
                    EXPECT_EQ(F.OpenDialog1.FileName, Dir + "proposed.txt")
                        << "a refused drop became the proposal";
                }
                // A name chosen in the open dialog enters the history even when its load is
                // refused. A refused drop leaves the history's newest entry where it was.
                EXPECT_EQ(Newest(F), Dropped ? Dir + "older.txt" : Dir + Name);
            }
        }
    });
}

// A file whose load needs more than the available memory (8 bytes per
// byte of text; a DOC database counts by the text length it declares) is
// refused before it is read, on every road; the editor keeps its text.
TEST_F(UnitMainFile, RefusesAFileTooLargeForTheAvailableMemory) {
    // Worked numbers for the 8-bytes-per-byte estimate against 12000 bytes free. fits.txt needs 8
    // × 1000 = 8000 and opens. big.txt needs 8 × 2000 = 16000 and is refused. big.pdb is refused
    // by the 2000 bytes of text it declares, not by its file size.
    WriteFile(Dir + "fits.txt", std::string(1000, 'a'));
    WriteFile(Dir + "big.txt", std::string(2000, 'b'));
    WriteFile(Dir + "big.pdb", MakeDocTest::DocImage(std::string(2000, 'c'), "Big"));
    const auto Saved = TFormMainQuillet::AvailableMemory;
    // AvailableMemory is a replaceable function shared by every form, so the test puts the saved
    // one back after Run.
    TFormMainQuillet::AvailableMemory = [] { return int64_t{12000}; };
    Run([&](TFormMainQuillet& F) {
        Open(F, "fits.txt", 1);
        EXPECT_EQ(F.RichEditMain.Text(), std::string(1000, 'a'));
        EXPECT_TRUE(Boxes.empty());
        for (const char* Name : {"big.txt", "big.pdb"}) {
            for (bool Dropped : {false, true}) {
                SCOPED_TRACE(std::string(Name) + (Dropped ? ", dropped" : ", Open command"));
                Boxes.clear();
                F.RichEditMain.SetText("kept");
                F.RichEditMain.SetSelText("!");
                const std::string Caption = F.Caption();
                if (Dropped) {
                    Drop(F, {Name});
                } else {
                    Open(F, Name, 1);
                }
                ASSERT_EQ(Boxes.size(), 2u);  // the save question, then the refusal
                EXPECT_EQ(Boxes[1].Kind, mkError);
                // Both figures, 16000 needed and 12000 free, are shown rounded as about 1 MB.
                EXPECT_EQ(SjisToUtf8(Boxes[1].Text),
                          "ﾌｧｲﾙが大きすぎるため、開けません。\r\n"
                          "このﾌｧｲﾙには約1MBのﾒﾓﾘが要りますが、空きは約1MBです。");
                EXPECT_EQ(Boxes[1].Caption, Quillet::MsgTooLarge.Caption);
                EXPECT_EQ(F.RichEditMain.Text(), "!kept");
                EXPECT_TRUE(F.RichEditMain.Modified());
                EXPECT_EQ(F.Caption(), Caption);
                EXPECT_TRUE(F.Enabled());
                EXPECT_EQ(Screen->Cursor(), crDefault);
            }
        }
    });
    TFormMainQuillet::AvailableMemory = Saved;
}

// A file's lines cost the editor far more than its bytes (512 bytes a
// line in the estimate): once read, a text of a mebibyte of line breaks,
// of any kind and from a database too, is refused against 64 MiB, while a
// mebibyte of ordinary lines opens. The editor keeps its text.
TEST_F(UnitMainFile, RefusesAFileOfManyLinesOnceItsLinesAreCounted) {
    // Each of the 1 << 20 bytes is a line break, so the file is a mebibyte of empty lines.
    const std::string Lines(1 << 20, '\n');
    std::string CrLf;
    // 1 << 19 CR LF pairs make the same mebibyte with half as many lines, since a CR LF pair
    // counts as one break.
    for (int i = 0; i < (1 << 19); ++i) CrLf += "\r\n";
    std::string Ordinary;
    while (Ordinary.size() < (1u << 20)) Ordinary += std::string(99, 'a') + "\n";
    const struct {
        const char* Name;
        std::string Bytes;
        // The need in MiB: 8 per byte plus 512 per line. A mebibyte of lone LF or lone CR gives 8
        // + 512 = 520. The CR LF file gives 8 + 256 = 264. The ordinary file, at 100 bytes a line,
        // has about 10486 lines, about 13 MiB, and opens.
        const char* NeedMB;  // nullptr: the file opens
    } Cases[] = {
        {"lf.txt", Lines, "520"},
        {"cr.txt", std::string(1 << 20, '\r'), "520"},
        {"crlf.txt", CrLf, "264"},
        {"lf.pdb", MakeDocTest::DocImage(Lines, "Lines"), "520"},
        {"ordinary.txt", Ordinary, nullptr},
    };
    const auto Saved = TFormMainQuillet::AvailableMemory;
    // 64 MiB free; the box reports 65 because the mebibyte the load already holds is counted as
    // available too.
    TFormMainQuillet::AvailableMemory = [] { return int64_t{64} << 20; };
    Run([&](TFormMainQuillet& F) {
        for (const auto& C : Cases) {
            for (bool Dropped : {false, true}) {
                SCOPED_TRACE(std::string(C.Name) + (Dropped ? ", dropped" : ", Open command"));
                WriteFile(Dir + C.Name, C.Bytes);
                Boxes.clear();
                F.RichEditMain.SetText("kept");
                F.RichEditMain.SetSelText("!");
                const std::string Caption = F.Caption();
                if (Dropped) {
                    Drop(F, {C.Name});
                } else {
                    Open(F, C.Name, 1);
                }
                EXPECT_TRUE(F.Enabled());
                EXPECT_EQ(Screen->Cursor(), crDefault);
                // A file that opens still raised the save question, since "!" modified the text
                // before it.
                if (!C.NeedMB) {
                    ASSERT_EQ(Boxes.size(), 1u);  // the save question only
                    // EditorForm gives what the editor holds for given bytes; the loaded text is
                    // compared in that form, not byte for byte.
                    EXPECT_EQ(F.RichEditMain.Text(), TRichEdit::EditorForm(C.Bytes));
                    EXPECT_EQ(F.Caption(), std::string(C.Name) + " - Quillet Ver1.22");
                    continue;
                }
                ASSERT_EQ(Boxes.size(), 2u);  // the save question, then the refusal
                EXPECT_EQ(Boxes[1].Kind, mkError);
                // The 64 MiB available and the mebibyte the load holds.
                EXPECT_EQ(SjisToUtf8(Boxes[1].Text), std::string("ﾌｧｲﾙが大きすぎるため、開けません。\r\n"
                                                                 "このﾌｧｲﾙには約") +
                                                         C.NeedMB +
                                                         "MBのﾒﾓﾘが要りますが、空きは約65MBです。");
                EXPECT_EQ(Boxes[1].Caption, Quillet::MsgTooLarge.Caption);
                EXPECT_EQ(F.RichEditMain.Text(), "!kept");
                EXPECT_TRUE(F.RichEditMain.Modified());
                EXPECT_EQ(F.Caption(), Caption);
            }
        }
    });
    TFormMainQuillet::AvailableMemory = Saved;
}

// Regression (the cut ones): a database cut short showed the stream's
// bare "Stream read error".
TEST_F(UnitMainFile, ADamagedOrCutDatabaseIsToldAndChangesNothing) {
    // good.pdb is opened first and again after a good cut file. Each refused file must then leave
    // this database's text, caption, database name and history entry in place.
    WriteFile(Dir + "good.pdb", MakeDocTest::DocImage("good text", "GoodName"));
    std::string Damaged = MakeDocTest::DocImage("damaged text", "BadName");
    // Existing comment aside: only this one byte of the image changes, so the header and record 0
    // still read as valid.
    Damaged[86] = '\x7F';  // record 1 starts far beyond the end of the file
    // The false argument builds the image uncompressed, so the record layout is plain bytes and
    // cutting at a given length hits a known part.
    const std::string Long = MakeDocTest::DocImage(std::string(9000, 'x'), "LongName", false);
    const struct {
        const char* Name;
        std::string Bytes;
    } Cases[] = {
        {"bad.pdb", Damaged},
        {"header.pdb", Long.substr(0, 70)},             // inside the header
        {"entries.pdb", Long.substr(0, 90)},            // inside the record list
        {"record0.pdb", Long.substr(0, 120)},           // inside record 0
        {"records.pdb", Long.substr(0, 4096 + 200)},    // a record begins past the end
        {"last.prc", Long.substr(0, Long.size() - 1)},  // fine: the last record is shorter
    };
    for (const auto& C : Cases) WriteFile(Dir + C.Name, C.Bytes);
    Run([&](TFormMainQuillet& F) {
        Open(F, "good.pdb", 3);
        ASSERT_TRUE(Boxes.empty());
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Name);
            Boxes.clear();
            Open(F, C.Name, 3);
            // Cutting one byte off an uncompressed last record only shortens the text: 9000 x
            // become 8999. The loop then reopens good.pdb so the next case starts from it.
            if (std::string(C.Name) == "last.prc") {
                EXPECT_TRUE(Boxes.empty());
                EXPECT_EQ(F.RichEditMain.Text(), std::string(8999, 'x'));
                Open(F, "good.pdb", 3);
                continue;
            }
            EXPECT_EQ(Newest(F), Dir + "good.pdb") << "a failed load entered the history";
            ASSERT_EQ(Boxes.size(), 1u);
            EXPECT_EQ(Boxes[0].Kind, mkError);
            // DOCﾌｧｲﾙが壊れているか、途中で切れています。…
            EXPECT_EQ(Boxes[0].Text, Quillet::MsgDocDamaged.Text);
            EXPECT_EQ(F.RichEditMain.Text(), "good text");
            EXPECT_EQ(F.Caption(), CaptionOf("good.pdb"));
            EXPECT_EQ(F.StatusBarMain.Panels(0).Text(), "GoodName");
            EXPECT_TRUE(F.Enabled());
            EXPECT_EQ(Screen->Cursor(), crDefault);
        }
        // The title proposal is still the good database's name.
        Save(F, "again", 3);
        // Titles records each proposal the title dialog got. The proposal comes from the last good
        // load, not from any refused one.
        ASSERT_EQ(Titles.size(), 1u);
        EXPECT_EQ(Titles[0], "GoodName");
    });
}

TEST_F(UnitMainFile, ShowsTheFirst31BytesOfAFullDatabaseName) {
    const std::string Long(40, 'N');
    std::string Image = MakeDocTest::DocImage("text", Long);
    // The image's name field holds 32 bytes. This overwrites its last byte, so no terminating zero
    // byte is left in the field.
    Image[31] = 'Z';  // all 32 bytes of the field in use
    WriteFile(Dir + "full.pdb", Image);
    Run([&](TFormMainQuillet& F) {
        Open(F, "full.pdb", 3);
        // The shown name stops after 31 bytes: the 'Z' in the 32nd is never shown, and the same 31
        // bytes are proposed as the title on save.
        EXPECT_EQ(F.StatusBarMain.Panels(0).Text(), std::string(31, 'N'));
        Save(F, "copy", 3);
        ASSERT_EQ(Titles.size(), 1u);
        EXPECT_EQ(Titles[0], std::string(31, 'N'));
    });
}

// New clears the text and caption but keeps the loaded database's name in panel 0. That name is
// still the save dialog's and the title dialog's proposal.
TEST_F(UnitMainFile, NewKeepsTheSaveProposalOfTheLastDatabase) {
    WriteFile(Dir + "book.PDB", MakeDocTest::DocImage("chapter", "BookTitle"));
    Run([&](TFormMainQuillet& F) {
        Open(F, "book.PDB", 3);
        // Typing marks the text modified, so New asks whether to save first.
        F.RichEditMain.SetSelText("typed ");
        GuardedCall([&] { F.MenuNew.Click(); });
        ASSERT_EQ(Boxes.size(), 1u) << "the save question";
        EXPECT_EQ(Boxes[0].Text, Quillet::MsgSaveChanges.Text);
        EXPECT_EQ(F.RichEditMain.Text(), "");
        EXPECT_FALSE(F.RichEditMain.Modified());
        EXPECT_EQ(F.Caption(), Quillet::kNewFileCaption);
        EXPECT_EQ(Application->Title(), Quillet::kNewFileCaption);
        EXPECT_EQ(F.StatusBarMain.Panels(0).Text(), "BookTitle");

        Save(F, "fresh", 3);
        // Shown[0] is the open dialog of book.PDB. Shown[1] is this save dialog, proposing the
        // database's name without its extension, index 3, and its folder.
        ASSERT_EQ(Shown.size(), 2u);
        EXPECT_TRUE(Shown[1].Save);
        EXPECT_EQ(Shown[1].FileName, Dir + "book");
        EXPECT_EQ(Shown[1].FilterIndex, 3);
        EXPECT_EQ(Shown[1].InitialDir, Dir);
        ASSERT_EQ(Titles.size(), 1u);
        EXPECT_EQ(Titles[0], "BookTitle");
        // Typed "fresh" with index 3 gets the upper-case .PDB extension, since no file of that
        // name exists yet.
        EXPECT_EQ(ReadFile(Dir + "fresh.PDB"),
                  MakeDocTest::DocImage("", "BookTitle", Quillet::CompressDoc, Quillet::IncludeBinary));
    });
}

// Opening from the history loads the file but leaves the save proposal to the last open dialog's
// choice.
TEST_F(UnitMainFile, HistoryOpenLeavesTheSaveProposalOfTheDialog) {
    WriteFile(Dir + "a.txt", "A");
    WriteFile(Dir + "b.txt", "B");
    Run([&](TFormMainQuillet& F) {
        // A missing file chosen in the dialog shows no box and leaves a new file, yet enters the
        // history.
        Open(F, "missing.txt", 1);
        EXPECT_TRUE(Boxes.empty());
        EXPECT_EQ(F.Caption(), Quillet::kNewFileCaption);
        EXPECT_EQ(Newest(F), Dir + "missing.txt");
        Open(F, "a.txt", 1);
        F.HistoryMenu1HistorySelected(Dir + "b.txt");
        EXPECT_EQ(F.RichEditMain.Text(), "B");
        EXPECT_EQ(F.Caption(), CaptionOf("b.txt"));
        // Answers queues replies for the file dialogs in order; this one cancels the save dialog
        // so nothing is written.
        Answers.push_back({false, "", 0});
        GuardedCall([&] { F.MenuSave.Click(); });
        // Three dialogs: the two opens and this save. The history choice of b.txt showed none and
        // still proposes a.
        ASSERT_EQ(Shown.size(), 3u);
        EXPECT_EQ(Shown[2].FileName, Dir + "a");
        EXPECT_EQ(Shown[2].FilterIndex, 2) << "a text is proposed as a .PRC database";
        // A missing file from the history loads nothing and says nothing.
        F.HistoryMenu1HistorySelected(Dir + "gone.txt");
        // The missing history entry keeps "B" and shows no box.
        EXPECT_EQ(F.RichEditMain.Text(), "B");
        EXPECT_TRUE(Boxes.empty());
        EXPECT_EQ(Newest(F), Dir + "gone.txt") << "a missing file still enters the history";
        // The order of entries is newest first: gone.txt, then b.txt, then a.txt.
        ASSERT_GE(F.HistoryMenu1.History().Count(), 3);
        EXPECT_EQ(F.HistoryMenu1.History()[1], Dir + "b.txt");
        EXPECT_EQ(F.HistoryMenu1.History()[2], Dir + "a.txt");
    });
}

// Open indexes 4 and 5 are offered again as the save dialog's index. The index the dialog reports
// on saving decides the format. Reported 4 or 5 writes the typed name as typed, as a database only
// for a .prc or .pdb name. Reported 1 or 2 replaces the typed extension with .TXT or .PRC.
TEST_F(UnitMainFile, PassesOpenIndexes4And5OnAndSavesByTheTypedExtension) {
    WriteFile(Dir + "page.htm", "<b>x</b>");
    const struct {
        int OpenIndex;
        const char* Typed;
        int Reported;
        const char* Written;
        const char* Title;  // empty: saved as text
    } Cases[] = {
        {4, "out.prc", 4, "out.prc", "out"},  {5, "out2.PDB", 5, "out2.PDB", "out2"},
        {4, "plain", 4, "plain", ""},         {5, "page.html", 5, "page.html", ""},
        {4, "notes.old", 1, "notes.TXT", ""},  // the index sets the extension
        {4, "db", 2, "db.PRC", "db"},
    };
    Run([&](TFormMainQuillet& F) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Typed);
            Open(F, "page.htm", C.OpenIndex);
            Shown.clear();
            Titles.clear();
            // Save answers the dialog with the typed name and the reported index; the file is
            // written under Dir.
            Save(F, C.Typed, C.Reported);
            ASSERT_EQ(Shown.size(), 1u);
            // The index shown is the one the open used, not the last save's.
            EXPECT_EQ(Shown[0].FilterIndex, C.OpenIndex);
            EXPECT_EQ(Shown[0].FileName, Dir + "page");
            // A case with an empty Title is saved as text. Any other title means a database and
            // one title dialog.
            const bool Doc = *C.Title != 0;
            ASSERT_EQ(Titles.size(), Doc ? 1u : 0u);
            if (Doc) {
                EXPECT_EQ(Titles[0], C.Title);
            }
            const std::string Written = ReadFile(Dir + C.Written);
            EXPECT_EQ(Written, Doc ? MakeDocTest::DocImage("<b>x</b>", C.Title, Quillet::CompressDoc,
                                                           Quillet::IncludeBinary)
                                   : "<b>x</b>");
        }
    });
}

// A Yes to the save question whose save dialog is cancelled still lets the open go on. The edited
// text is dropped for next.txt.
TEST_F(UnitMainFile, OpenGoesOnAfterAYesWhoseSaveWasCancelled) {
    WriteFile(Dir + "next.txt", "next");
    // Reply answers the save question.
    Reply = mrYes;
    Run([&](TFormMainQuillet& F) {
        F.RichEditMain.SetSelText("changed");
        Answers.push_back({false, "", 0});  // the save dialog of the question
        Open(F, "next.txt", 1);
        // First the save dialog of the question, then the open dialog.
        ASSERT_EQ(Shown.size(), 2u);
        EXPECT_TRUE(Shown[0].Save);
        EXPECT_FALSE(Shown[1].Save);
        EXPECT_EQ(F.RichEditMain.Text(), "next");
        EXPECT_FALSE(F.RichEditMain.Modified());
        EXPECT_TRUE(F.Enabled());
    });
}

TEST_F(UnitMainFile, CancelledSaveOrTitleDialogWritesNothing) {
    Run([&](TFormMainQuillet& F) {
        F.RichEditMain.SetSelText("edited");
        // Cancelling the save dialog writes nothing, keeps the modified flag and adds no history
        // entry.
        Answers.push_back({false, "", 0});
        GuardedCall([&] { F.MenuSave.Click(); });
        EXPECT_TRUE(F.RichEditMain.Modified());
        EXPECT_TRUE(F.Enabled());
        EXPECT_EQ(Screen->Cursor(), crDefault);
        EXPECT_EQ(F.HistoryMenu1.History().Count(), 0);

        // The title dialog's close box answers mrCancel.
        TitleReply = mrCancel;
        // Set before the save, so a change to it could only come from the title dialog's options.
        Quillet::CompressDoc = false;
        Save(F, "closed", 3);
        ASSERT_EQ(Titles.size(), 1u);
        // With no database loaded, the proposed title is the file name without its extension.
        EXPECT_EQ(Titles[0], "closed") << "no database name yet: the file's name";
        EXPECT_FALSE(NativeFileExists(Dir + "closed.PDB"));
        EXPECT_TRUE(F.RichEditMain.Modified());
        EXPECT_TRUE(F.Enabled());
        // The cancel closes the title dialog, so its check boxes are not copied into the shared
        // options.
        EXPECT_FALSE(Quillet::CompressDoc) << "options taken back only after OK";
        EXPECT_TRUE(Boxes.empty());
        EXPECT_EQ(F.HistoryMenu1.History().Count(), 0);
    });
}

TEST_F(UnitMainFile, DocSaveTakesTitleAndOptionsFromTheDialog) {
    Run([&](TFormMainQuillet& F) {
        F.RichEditMain.SetText(std::string(kSjis) + "\r\n\x01");
        Quillet::CompressDoc = true;
        Quillet::IncludeBinary = true;
        // ModalSeam stands in for the title form's modal run. It checks that the boxes start from
        // the shared options, then types a title, clears both options and answers OK.
        TForm::ModalSeam = [&](TForm& Form) {
            auto& Name = static_cast<Quillet::TFormName&>(Form);
            EXPECT_TRUE(Name.CheckBoxCompress.Checked());
            EXPECT_TRUE(Name.CheckBoxBinary.Checked());
            Name.EditStryName.SetText("Typed");
            Name.CheckBoxCompress.SetChecked(false);
            Name.CheckBoxBinary.SetChecked(false);
            return static_cast<int>(mrOk);
        };
        Save(F, "opts", 3);
        // After OK both shared options take the dialog's values, and the database is built with
        // them.
        EXPECT_FALSE(Quillet::CompressDoc);
        EXPECT_FALSE(Quillet::IncludeBinary);
        EXPECT_EQ(ReadFile(Dir + "opts.PDB"),
                  MakeDocTest::DocImage(std::string(kSjis) + "\r\n\x01", "Typed", false, false));
        EXPECT_FALSE(F.RichEditMain.Modified());
        // A successful save enters the saved file into the history and clears the modified flag.
        EXPECT_EQ(Newest(F), Dir + "opts.PDB");
    });
}

TEST_F(UnitMainFile, AFailedDocBuildKeepsTheOlderFileAndSaysSo) {
    WriteFile(Dir + "kept.PDB", "older");
    Run([&](TFormMainQuillet& F) {
        F.RichEditMain.SetSelText("new text");
        // DocWriter is replaceable; this one fills a partial image and reports failure, so the
        // build fails after producing bytes.
        TFormMainQuillet::DocWriter = [](const std::string&, const std::string&, const TDocOptions&,
                                         std::string& Image) {
            Image = "half";
            return false;
        };
        Save(F, "kept", 3);
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Kind, mkError);
        EXPECT_EQ(Boxes[0].Text, Quillet::MsgDocNotBuilt.Text);
        EXPECT_EQ(SjisToUtf8(Boxes[0].Text), "DOCﾌｧｲﾙを作成できませんでした。\r\nﾌｧｲﾙは保存されていません。");
        EXPECT_EQ(SjisToUtf8(Boxes[0].Caption), "保存できません");
        // The half-built image is never written, so the older file keeps its content.
        EXPECT_EQ(ReadFile(Dir + "kept.PDB"), "older");
        EXPECT_TRUE(F.RichEditMain.Modified());
        EXPECT_EQ(F.HistoryMenu1.History().Count(), 0);
        EXPECT_TRUE(F.Enabled());
    });
}

TEST_F(UnitMainFile, TextSaveWritesTheEditorBytesExactly) {
    // The ro folder is made read-only (0500) before the second save so that writing into it fails.
    fs::create_directory(Dir + "ro");
    Run([&](TFormMainQuillet& F) {
        const std::string Text = std::string(kSjis) + "\r\n\tend";
        F.RichEditMain.SetText(Text);
        F.RichEditMain.SetModified(true);
        Save(F, "t", 1);
        EXPECT_EQ(ReadFile(Dir + "t.TXT"), Text);
        EXPECT_FALSE(F.RichEditMain.Modified());

        // A target that cannot be written: the error is shown, the flag stays.
        F.RichEditMain.SetModified(true);
        ::chmod((Dir + "ro").c_str(), 0500);
        // Permissions are restored straight after, before any assertion can stop the test, so the
        // folder can be removed afterwards.
        Save(F, "ro/t", 1);
        ::chmod((Dir + "ro").c_str(), 0700);
        // Root ignores the folder's permissions, so the failure and its box are only expected for
        // other users.
        if (::geteuid() != 0) {
            ASSERT_EQ(Boxes.size(), 1u);
            EXPECT_EQ(Boxes[0].Kind, mkError);
            EXPECT_TRUE(F.RichEditMain.Modified());
        }
        EXPECT_TRUE(F.Enabled());
        EXPECT_EQ(Screen->Cursor(), crDefault);
    });
}

// With an empty editor a text save overwrites e.TXT with zero bytes. A DOC save writes the same
// image DocImage builds from empty text.
TEST_F(UnitMainFile, SavesAnEmptyEditorAsAnEmptyFileOrAnEmptyDatabase) {
    WriteFile(Dir + "e.TXT", "old");
    Run([&](TFormMainQuillet& F) {
        Save(F, "e", 1);
        EXPECT_TRUE(NativeFileExists(Dir + "e.TXT"));
        EXPECT_EQ(ReadFile(Dir + "e.TXT"), "");
        Save(F, "e", 3);
        const std::string Db = ReadFile(Dir + "e.PDB");
        EXPECT_EQ(Db.size(), 104u);
        EXPECT_EQ(Db, MakeDocTest::DocImage("", "e", Quillet::CompressDoc, Quillet::IncludeBinary));
    });
}

// Each pass saves with compression on or off through the title dialog, clears with New, and
// reloads. The text must come back byte for byte, and the title proposed from "round" must show in
// panel 0.
TEST_F(UnitMainFile, DatabaseRoundTripGivesTheSameText) {
    std::string Text;
    for (int i = 0; i < 400; ++i) Text += std::string(kSjis) + " line " + std::to_string(i) + "\r\n";
    // More than two 4096-byte text records, so the round trip crosses record boundaries.
    ASSERT_GT(Text.size(), 2u * 4096);
    Run([&](TFormMainQuillet& F) {
        for (bool Compress : {true, false}) {
            SCOPED_TRACE(Compress);
            F.RichEditMain.SetText(Text);
            TForm::ModalSeam = [&](TForm&) {
                Quillet::FormName->CheckBoxCompress.SetChecked(Compress);
                Quillet::FormName->CheckBoxBinary.SetChecked(true);
                return static_cast<int>(mrOk);
            };
            Save(F, "round", 3);
            // The save cleared the modified flag, so New asks nothing and the Open that follows
            // reads from the file.
            GuardedCall([&] { F.MenuNew.Click(); });
            Open(F, "round.PDB", 3);
            EXPECT_EQ(F.RichEditMain.Text(), Text);
            EXPECT_EQ(F.StatusBarMain.Panels(0).Text(), "round");
        }
        EXPECT_TRUE(Boxes.empty());
    });
}

// A database written without binary data has lone LF line ends: each
// shows as a line break, an unedited save keeps the bytes, an edited text
// is saved with CR LF.
TEST_F(UnitMainFile, LoneLfLineEndsShowAsBreaksAndSurviveAnUneditedSave) {
    // DocImage with binary data left out writes the CR LF text with lone LF line ends.
    WriteFile(Dir + "lf.pdb", MakeDocTest::DocImage("one\r\ntwo\r\n", "Lf", true, false));
    Run([&](TFormMainQuillet& F) {
        Open(F, "lf.pdb", 3);
        EXPECT_EQ(F.RichEditMain.LineCount(), 2);
        EXPECT_EQ(F.RichEditMain.Lines(1), "two");
        // DocumentBytes gives what a save would write; unedited, it is the loaded bytes with their
        // lone LFs.
        EXPECT_EQ(F.DocumentBytes(), "one\ntwo\n");
        Save(F, "lf", 1);
        EXPECT_EQ(ReadFile(Dir + "lf.TXT"), "one\ntwo\n");

        F.RichEditMain.SetSelStart(0);
        F.RichEditMain.SetSelText("0 ");
        // After an edit the whole text is written with CR LF, not only the edited line.
        Save(F, "lf", 1);
        EXPECT_EQ(ReadFile(Dir + "lf.TXT"), "0 one\r\ntwo\r\n");
        // Undoing the edit gives the loaded bytes again.
        F.RichEditMain.Undo();
        EXPECT_EQ(F.DocumentBytes(), "one\ntwo\n");
    });
}

// Only the first dropped name is opened; the others are ignored. The dropped file becomes the open
// dialog's name and its index, 2 for .prc and 1 for .txt.
TEST_F(UnitMainFile, DropOpensOnlyTheFirstFileAndMakesItTheSaveProposal) {
    WriteFile(Dir + "first.prc", MakeDocTest::DocImage("first", "First"));
    WriteFile(Dir + "second.txt", "second");
    WriteFile(Dir + "third.txt", "third");
    Run([&](TFormMainQuillet& F) {
        EXPECT_TRUE(F.AcceptsFiles());
        Drop(F, {"first.prc", "second.txt", "third.txt"});
        EXPECT_EQ(F.RichEditMain.Text(), "first");
        EXPECT_EQ(F.Caption(), CaptionOf("first.prc"));
        EXPECT_EQ(F.OpenDialog1.FileName, Dir + "first.prc");
        EXPECT_EQ(F.OpenDialog1.FilterIndex, 2);
        EXPECT_EQ(F.HistoryMenu1.History().Count(), 1);
        EXPECT_EQ(Newest(F), Dir + "first.prc");
        Drop(F, {"third.txt"});
        EXPECT_EQ(F.OpenDialog1.FilterIndex, 1);
        EXPECT_TRUE(F.Enabled());
        EXPECT_TRUE(Boxes.empty());
        // A dropped file that is gone: the error is shown, nothing changes.
        Drop(F, {"gone.txt"});
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Kind, mkError);
        EXPECT_EQ(F.RichEditMain.Text(), "third");
        EXPECT_EQ(F.OpenDialog1.FileName, Dir + "third.txt");
        EXPECT_EQ(Newest(F), Dir + "third.txt");
        EXPECT_TRUE(F.Enabled());
    });
}

// A command-line file loads as a drop does and sets the open dialog's name and index. Unlike a
// drop, it adds no history entry. Arguments after the first are ignored.
TEST_F(UnitMainFile, CommandLineOpensTheFileAsDropDoes) {
    // The second case has a hidden folder in its path; the file behind it is still expected to
    // load.
    fs::create_directories(Dir + ".hidden");
    WriteFile(Dir + "cmd.PDB", MakeDocTest::DocImage("from the command line", "Cmd"));
    WriteFile(Dir + ".hidden/in.txt", "behind a hidden folder");
    const struct {
        std::string Argument;
        std::string Text, Caption, FileName;
        int FilterIndex;
    } Cases[] = {
        {Dir + "cmd.PDB", "from the command line", "cmd.PDB", Dir + "cmd.PDB", 3},
        {Dir + ".hidden/in.txt", "behind a hidden folder", "in.txt", Dir + ".hidden/in.txt", 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Argument);
        Run(
            [&](TFormMainQuillet& F) {
                EXPECT_EQ(F.RichEditMain.Text(), C.Text);
                EXPECT_EQ(F.Caption(), CaptionOf(C.Caption));
                EXPECT_EQ(F.OpenDialog1.FileName, C.FileName);
                EXPECT_EQ(F.OpenDialog1.FilterIndex, C.FilterIndex);
                EXPECT_FALSE(F.RichEditMain.Modified());
                EXPECT_EQ(F.HistoryMenu1.History().Count(), 0);
            },
            {C.Argument, "ignored"});
        EXPECT_TRUE(Boxes.empty());
    }
}

// Regression: the box said `Cannot open file "…/missing.txt". No such
// file or directory`, the file stream's own English.
TEST_F(UnitMainFile, MissingCommandLineFileShowsAnErrorThenANewFile) {
    // A missing command-line file gets one error box with the path and a reason in the editor's
    // own words. The editor then starts as a new file with no proposal, its settings read.
    Run(
        [&](TFormMainQuillet& F) {
            ASSERT_EQ(Boxes.size(), 1u);
            EXPECT_EQ(Boxes[0].Kind, mkError);
            EXPECT_NE(Boxes[0].Text.find("missing.txt"), std::string::npos);
            EXPECT_EQ(SjisToUtf8(Boxes[0].Text),
                      Dir + "missing.txt を開けません。\r\nファイルまたはフォルダがありません。");
            // The box carries the window's caption, already the new-file caption when it shows.
            EXPECT_EQ(Boxes[0].Caption, Quillet::kNewFileCaption);  // the title by then
            EXPECT_EQ(F.Caption(), Quillet::kNewFileCaption);
            EXPECT_EQ(F.RichEditMain.Text(), "");
            EXPECT_EQ(F.OpenDialog1.FileName, "");
            EXPECT_TRUE(F.SettingsRead());
        },
        {Dir + "missing.txt"});
}

// ---- the long-name lookup -------------------------------------------------

class GetLongFileName : public ::testing::Test {
protected:
    // Each test gets its own temporary folder. The 表 folder is created with its UTF-8 name on
    // disk, while the lookups below spell it in Shift-JIS.
    void SetUp() override {
        char Tmpl[] = "/tmp/quillet-long-XXXXXX";
        ASSERT_NE(::mkdtemp(Tmpl), nullptr);
        Dir = std::string(Tmpl) + "/";
        fs::create_directories(Dir + "sub/\xE8\xA1\xA8");  // 表 (UTF-8 on disk)
        fs::create_directories(Dir + ".dot");
        std::ofstream(Dir + "sub/\xE8\xA1\xA8/f.txt") << "x";
        std::ofstream(Dir + ".dot/g.txt") << "x";
        std::ofstream(Dir + ".hidden.txt") << "x";
    }
    // Removes the folder and all it holds, whatever the test left.
    void TearDown() override { fs::remove_all(Dir); }
    std::string Dir;
};

// The lookup returns each component as it is listed on disk, or empty text. It gives empty text
// for a missing file, a folder, and a hidden file or folder on the way. It also gives empty text
// for "..", the empty path and the root alone.
TEST_F(GetLongFileName, SpellsEachComponentOrGivesNothing) {
    // The Shift-JIS 0x5C trail byte must not split the component; the name matches the UTF-8
    // folder on disk.
    const std::string Deep = Dir + "sub/\x95\x5C/f.txt";  // Shift-JIS 表
    const struct {
        std::string Path, Long;
    } Cases[] = {
        {Deep, Deep},
        {Dir + "sub//\x95\x5C/f.txt", Deep},      // a doubled separator
        {Dir + "sub/\x95\x5C/none.txt", ""},      // missing
        {Dir + "sub", ""},                        // a folder
        {Dir + ".hidden.txt", ""},                // hidden file
        {Dir + ".dot/g.txt", ""},                 // hidden folder on the way
        {Dir + "sub/../sub/\x95\x5C/f.txt", ""},  // ".." is no listed name
        {"", ""},
        {"/", ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Path);
        EXPECT_EQ(Quillet::GetLongFileName(C.Path), C.Long);
    }
}

// Run from Dir, a relative path comes back relative and in the same spelling. A path starting at
// 表, which is not in Dir itself, gives nothing.
TEST_F(GetLongFileName, KeepsARelativePathRelative) {
    const fs::path Old = fs::current_path();
    fs::current_path(Dir);
    EXPECT_EQ(Quillet::GetLongFileName("sub/\x95\x5C/f.txt"), "sub/\x95\x5C/f.txt");
    EXPECT_EQ(Quillet::GetLongFileName("\x95\x5C/f.txt"), "");
    // The working folder is shared by the whole process, so the old one is put back.
    fs::current_path(Old);
}

// The attribute mask decides what counts as found. faArchive finds plain files only; faDirectory
// finds folders and plain files. Names starting with a dot need faHidden. A trailing separator
// finds nothing even for a folder.
TEST(FindFileName, FindsEntriesByTheAttributeMask) {
    char Tmpl[] = "/tmp/quillet-find-XXXXXX";
    ASSERT_NE(::mkdtemp(Tmpl), nullptr);
    const std::string Dir = std::string(Tmpl) + "/";
    fs::create_directory(Dir + "folder");
    std::ofstream(Dir + "file") << "x";
    std::ofstream(Dir + ".hid") << "x";
    const struct {
        const char* Name;
        int Attr;
        const char* Found;
    } Cases[] = {
        {"file", Quillet::faArchive, "file"},       {"folder", Quillet::faArchive, ""},
        {"folder", Quillet::faDirectory, "folder"}, {"file", Quillet::faDirectory, "file"},
        {".hid", Quillet::faArchive, ""},           {".hid", Quillet::faArchive | Quillet::faHidden, ".hid"},
        {"none", Quillet::faDirectory, ""},         {"folder/", Quillet::faDirectory, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(Quillet::FindFileName(Dir + C.Name, C.Attr), C.Found);
    }
    // The removal is the last step, so if an ASSERT above fails and ends the test early, the
    // folder is left behind.
    fs::remove_all(Dir);
}

}  // namespace
