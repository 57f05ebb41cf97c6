// The install command, the install dialog and the install-folder command
// inside a running program, against the Palm Desktop stand-in: the name
// proposed from the caption, the name refusals, the queued database, and
// what must survive (a same-named file beside the program, the shared
// DOC options on Cancel, anything outside the core folder).
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/Messages.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitInst.h"
#include "editor/UnitMain.h"
#include "editor/UnitUser.h"
#include "palmout/MakeDoc.h"
#include "platform/CP932.h"
#include "platform/Classes.h"
#include "platform/FilePath.h"
#include "platform/Registry.h"
#include "platform/gui/Shell.h"
#include "tests/common/ScopedFileSizeLimit.h"
#include "tests/editor/QuilletTestEnv.h"
#include "tests/palmout/MakeDocTest.h"

namespace fs = std::filesystem;
using Quillet::FormInst;
using Quillet::FormUser;
using Quillet::TFormMainQuillet;

namespace {

struct TUserDef {
    std::string Name;    // Shift-JIS
    std::string Folder;  // Shift-JIS, relative to the core folder
};

// ソフト: a user name and folder whose first character's trail byte is 0x5C.
constexpr char kSoft[] = "\x83\x5C\x83\x74\x83\x67";

class Install : public TQuilletRun {
protected:
    void SetUp() override {
        TQuilletRun::SetUp();
        Tmp = UsePrivateTmp();
    }
    void TearDown() override {
        TForm::ModalSeam = nullptr;
        OpenFolderSeam() = nullptr;
        TQuilletRun::TearDown();
    }
    // The stand-in with these users; Last names the last HotSync user.
    void AddUsers(const std::vector<TUserDef>& Users, const std::string& Last) {
        InstallStandIn();
        std::string Text;
        int i = 0;
        for (const TUserDef& U : Users) {
            Text +=
                std::to_string(i) + "\t" + std::to_string(100 + i) + "\t" + U.Name + "\t" + U.Folder + "\n";
            ++i;
        }
        std::ofstream(Core() + "/Users.txt", std::ios::binary) << SjisToUtf8(Text);
        RegSetStringValue("Software\\U.S. Robotics\\Pilot Desktop\\Preferences", "LastUserName", Last);
    }
    std::string Core() const { return Dir + "core"; }
    // The native path of a file in a user's install folder.
    std::string Queued(const std::string& Folder, const std::string& Name) const {
        return Core() + "/" + SjisToUtf8(Folder) + "/Install/" + SjisToUtf8(Name);
    }
    // True when no private install folder is left in the temporary folder
    // (Qt keeps its own runtime folder there).
    bool TmpIsEmpty() const {
        for (const auto& E : fs::directory_iterator(Tmp))
            if (E.path().filename().string().rfind("quillet", 0) == 0) return false;
        return true;
    }
    // Answers FormInst: Fill sets the controls, then Install is clicked;
    // returns what the dialog's modal result became.
    void AnswerInst(std::function<void(Quillet::TFormInst&)> Fill, bool Click = true) {
        TForm::ModalSeam = [Fill, Click](TForm& F) {
            auto& I = static_cast<Quillet::TFormInst&>(F);
            if (Fill) Fill(I);
            if (Click) I.ButtonInst.Click();
            return I.ModalResult() == mrNone ? mrCancel : I.ModalResult();
        };
    }
    // As AnswerInst(nullptr), with the click's failure shown by the
    // default handler as a real click's is; a Limit (bytes) caps the files
    // written meanwhile. Result gets the dialog's modal result after the
    // click (mrNone: it stays open).
    void AnswerInstTold(int& Result, std::optional<rlim_t> Limit = std::nullopt) {
        AnswerInst(nullptr);
        TForm::ModalSeam = [&Result, Limit, Seam = TForm::ModalSeam](TForm& F) {
            std::optional<TScopedFileSizeLimit> Full;
            if (Limit) Full.emplace(*Limit);
            GuardedCall([&] { Seam(F); });
            Result = F.ModalResult();
            return mrCancel;
        };
    }
    std::string Tmp;
};

TEST_F(Install, ProposesTheNameFromTheCaptionAndTheTitleFollowsIt) {
    AddUsers({{"Taro", "Taro"}}, "Taro");
    Run([&](TFormMainQuillet& Main) {
        const struct {
            const char* Caption;
            const char* Name;
        } Cases[] = {
            {"NewFile - Quillet Ver1.22", "NewFile"},
            {"a.b.c.txt - Quillet Ver1.22", "a"},
            {"my -book.txt - Quillet Ver1.22", "my"},
            {"\x95\x5C.txt - Quillet Ver1.22", "\x95\x5C"},  // 表
            {"Quillet", ""},                                 // no " -"
        };
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Caption);
            Main.SetCaption(C.Caption);
            std::string File, Title;
            bool MainEnabled = true;
            TForm::ModalSeam = [&](TForm&) {
                File = FormInst->EditFile.Text();
                Title = FormInst->EditTitle.Text();
                MainEnabled = Main.Enabled();
                return mrCancel;
            };
            Main.MenuInstall.Click();
            EXPECT_EQ(File, C.Name);
            EXPECT_EQ(Title, C.Name);
            EXPECT_FALSE(MainEnabled);
            EXPECT_TRUE(Main.Enabled());
        }
        // The same name again keeps a title the user typed; another
        // replaces it, uncut beyond the 31 characters of typing.
        Main.SetCaption("Book.txt - Quillet Ver1.22");
        TForm::ModalSeam = [&](TForm&) { return mrCancel; };
        Main.MenuInstall.Click();
        FormInst->EditTitle.SetText("My title");
        Main.MenuInstall.Click();
        EXPECT_EQ(FormInst->EditTitle.Text(), "My title");
        const std::string Long(40, 'L');
        Main.SetCaption(Long + ".txt - Quillet Ver1.22");
        Main.MenuInstall.Click();
        EXPECT_EQ(FormInst->EditTitle.Text(), Long);
    });
}

// Regression (the too long names): a 300-character name showed the file
// system's English error with our private folder's path.
TEST_F(Install, RefusesNamesWithAFolderSeparatorOrAnExtensionOrTooLong) {
    AddUsers({{"Taro", "Taro"}}, "Taro");
    // 表 ×84: 168 bytes here, 252 on disk (with ".PDB" past the limit).
    std::string Wide;
    for (int I = 0; I < 84; ++I) Wide += "\x95\x5C";
    const std::string Long300(300, 'a'), Fits(251, 'a'), Over(252, 'a'), WideFits = Wide.substr(2);
    Run([&](TFormMainQuillet& Main) {
        Main.RichEditMain.SetText("text");
        const struct {
            const char* Name;
            const Quillet::TMessage* Box;  // nullptr: installed
        } Cases[] = {
            {Long300.c_str(), &Quillet::MsgNameTooLong},
            {Over.c_str(), &Quillet::MsgNameTooLong},
            {Wide.c_str(), &Quillet::MsgNameTooLong},
            {Fits.c_str(), nullptr},      // 255 bytes with ".PDB"
            {WideFits.c_str(), nullptr},  // 249 + 4 bytes on disk
            {"", nullptr},                // queued as ".PDB", as it always was
            {"a/b", &Quillet::MsgNameHasPath},
            {"a\\b", &Quillet::MsgNameHasPath},  // no separator here, but a path elsewhere
            {"../up", &Quillet::MsgNameHasPath},
            {"a.b", &Quillet::MsgNameHasExt},
            {"\x95\x5C.", &Quillet::MsgNameHasExt},
            {"\x95\x5C", nullptr},                  // 表: its trail byte 0x5C is no "\"
            {"\x83\x5C\x83\x74\x83\x67", nullptr},  // ソフト
        };
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Name);
            Boxes.clear();
            int Result = -1;
            AnswerInst([&](Quillet::TFormInst& I) { I.EditFile.SetText(C.Name); });
            TForm::ModalSeam = [&, Seam = TForm::ModalSeam](TForm& F) {
                Seam(F);
                Result = F.ModalResult();
                return mrCancel;
            };
            Main.MenuInstall.Click();
            const std::string File = std::string(C.Name) + ".PDB";
            if (C.Box) {
                EXPECT_EQ(Result, mrNone);  // the dialog stays open
                ASSERT_EQ(Boxes.size(), 1u);
                EXPECT_EQ(Boxes[0].Kind, mkPlain);
                EXPECT_EQ(Boxes[0].Text, C.Box->Text);
                EXPECT_EQ(Boxes[0].Text.find("/tmp"), std::string::npos);
                EXPECT_EQ(FormInst->EditFile.Text(), C.Name);
            } else {
                EXPECT_EQ(Result, mrOk);
                EXPECT_TRUE(Boxes.empty());
                EXPECT_TRUE(NativeFileExists(Queued("Taro", File)));
            }
        }
        EXPECT_TRUE(TmpIsEmpty());
        EXPECT_FALSE(NativeFileExists(Core() + "/Taro/b.PDB"));
        EXPECT_FALSE(NativeFileExists(Dir + "up.PDB"));
    });
}

TEST_F(Install, QueuesTheEditorsTextAsADocDatabaseForTheChosenUser) {
    AddUsers({{"Taro", "Taro"}, {kSoft, kSoft}}, "Taro");
    // An older queued copy and a same-named file beside the program.
    fs::create_directories(Queued(kSoft, ""));
    std::ofstream(Queued(kSoft, "Book.PRC"), std::ios::binary) << "old";
    std::ofstream(Dir + "Book.PRC", std::ios::binary) << "mine";
    Run([&](TFormMainQuillet& Main) {
        // 表示 with CR LF and a control byte, which the options decide on.
        const std::string Text = "\x95\x5C\x8E\xA6\r\nline\x01two\r\n" + std::string(5000, 'x');
        Main.RichEditMain.SetText(Text);
        Main.SetCaption("Book.txt - Quillet Ver1.22");
        Quillet::CompressDoc = true;
        Quillet::IncludeBinary = true;
        bool CompressShown = false, BinaryShown = false;
        AnswerInst([&](Quillet::TFormInst& I) {
            CompressShown = I.CheckBoxCompress.Checked();
            BinaryShown = I.CheckBoxBinary.Checked();
            EXPECT_EQ(I.AutoInstallComboBox.ItemIndex(), 0);  // the last HotSync user
            ASSERT_EQ(I.AutoInstallComboBox.Items().Count(), 2);
            EXPECT_EQ(I.AutoInstallComboBox.Items()[1], kSoft);
            I.AutoInstallComboBox.SetItemIndex(1);
            I.RadioButtonPRC.SetChecked(true);
            I.EditTitle.SetText(
                "\x83^\x83"
                "C\x83g\x83\x8B");  // タイトル
            I.CheckBoxCompress.SetChecked(false);
            I.CheckBoxBinary.SetChecked(false);
        });
        Main.MenuInstall.Click();
        EXPECT_TRUE(CompressShown);
        EXPECT_TRUE(BinaryShown);
        EXPECT_EQ(FormInst->ModalResult(), mrOk);
        EXPECT_FALSE(Quillet::CompressDoc);
        EXPECT_FALSE(Quillet::IncludeBinary);
        EXPECT_EQ(ReadFileOrEmpty(Queued(kSoft, "Book.PRC")), MakeDocTest::DocImage(Text,
                                                                                    "\x83^\x83"
                                                                                    "C\x83g\x83\x8B",
                                                                                    false, false));
        EXPECT_FALSE(NativeFileExists(Queued("Taro", "Book.PRC")));
        EXPECT_EQ(ReadFileOrEmpty(Dir + "Book.PRC"), "mine");
        EXPECT_TRUE(TmpIsEmpty());
        EXPECT_TRUE(Boxes.empty());

        // An empty name: the file is named by its extension alone, the
        // title is empty.
        Main.SetCaption("Quillet");
        AnswerInst([&](Quillet::TFormInst& I) { I.RadioButtonPDB.SetChecked(true); });
        Main.MenuInstall.Click();
        EXPECT_EQ(ReadFileOrEmpty(Queued("Taro", ".PDB")), MakeDocTest::DocImage(Text, "", false, false));
    });
}

TEST_F(Install, CancelAndAMissingUserLeaveEverythingAsItWas) {
    AddUsers({{"Taro", "Taro"}, {"Hanako", "Hanako"}}, "taro");  // case counts: nobody preselected
    Run([&](TFormMainQuillet& Main) {
        Main.RichEditMain.SetText("text");
        Quillet::CompressDoc = false;
        Quillet::IncludeBinary = true;
        // No user selected: Install does nothing and says nothing.
        int Result = -1;
        TForm::ModalSeam = [&](TForm& F) {
            auto& I = static_cast<Quillet::TFormInst&>(F);
            EXPECT_EQ(I.AutoInstallComboBox.ItemIndex(), -1);
            EXPECT_FALSE(I.CheckBoxCompress.Checked());
            EXPECT_TRUE(I.CheckBoxBinary.Checked());
            I.CheckBoxCompress.SetChecked(true);
            I.CheckBoxBinary.SetChecked(false);
            I.ButtonInst.Click();
            Result = I.ModalResult();
            I.Button2.Click();
            return I.ModalResult();
        };
        Main.MenuInstall.Click();
        EXPECT_EQ(Result, mrNone);
        EXPECT_EQ(FormInst->ModalResult(), mrCancel);
        EXPECT_TRUE(Boxes.empty());
        EXPECT_FALSE(Quillet::CompressDoc);
        EXPECT_TRUE(Quillet::IncludeBinary);
        EXPECT_FALSE(fs::exists(Core() + "/Taro/Install/NewFile.PDB"));
        EXPECT_FALSE(fs::exists(Core() + "/Hanako/Install/NewFile.PDB"));
    });
}

TEST_F(Install, WithoutUsersBothCombosAreDisabledAndNothingHappens) {
    AddUsers({}, "");
    Run([&](TFormMainQuillet& Main) {
        bool Opened = false;
        OpenFolderSeam() = [&](const std::string&) { return Opened = true; };
        AnswerInst([&](Quillet::TFormInst& I) {
            EXPECT_FALSE(I.AutoInstallComboBox.Enabled());
            EXPECT_EQ(I.AutoInstallComboBox.Items().Count(), 0);
        });
        Main.MenuInstall.Click();
        EXPECT_EQ(FormInst->ModalResult(), mrCancel);
        TForm::ModalSeam = [&](TForm& F) {
            EXPECT_EQ(&F, FormUser);
            EXPECT_FALSE(FormUser->AutoInstallComboBox.Enabled());
            EXPECT_EQ(FormUser->AutoInstallComboBox.Items().Count(), 0);
            FormUser->ButtonOK.Click();
            return F.ModalResult();
        };
        Main.MenuOpenInstDir.Click();
        EXPECT_FALSE(Opened);
        EXPECT_TRUE(Boxes.empty());
        EXPECT_TRUE(TmpIsEmpty());
    });
}

TEST_F(Install, OpenInstallFolderOpensTheChosenUsersFolderOnOkOnly) {
    AddUsers({{"Taro", "Taro"}, {kSoft, kSoft}}, kSoft);
    fs::create_directories(Queued(kSoft, ""));
    Run([&](TFormMainQuillet& Main) {
        std::vector<std::string> Opened;
        OpenFolderSeam() = [&](const std::string& Native) {
            Opened.push_back(Native);
            return true;
        };
        const struct {
            int Answer;
            int Pick;  // -2: leave the preselection
            bool Opens;
        } Cases[] = {{mrOk, -2, true}, {mrCancel, -2, false}, {mrOk, -1, false}};
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Answer);
            Opened.clear();
            TForm::ModalSeam = [&](TForm&) {
                EXPECT_EQ(FormUser->AutoInstallComboBox.ItemIndex(), 1);
                if (C.Pick != -2) FormUser->AutoInstallComboBox.SetItemIndex(C.Pick);
                (C.Answer == mrOk ? FormUser->ButtonOK : FormUser->ButtonCancel).Click();
                return FormUser->ModalResult();
            };
            Main.MenuOpenInstDir.Click();
            if (C.Opens) {
                ASSERT_EQ(Opened.size(), 1u);
                EXPECT_EQ(Opened[0], Core() + "/" + SjisToUtf8(kSoft) + "/Install");
            } else {
                EXPECT_TRUE(Opened.empty());
            }
        }
    });
}

TEST_F(Install, AQueueThePalmDesktopRefusesIsToldAndNothingOutsideTheCoreIsDeleted) {
    // A user whose folder name would lead out of the core folder: the
    // stand-in refuses to queue, and the older-copy deletion must not run
    // against <program folder>/Install.
    AddUsers({{"Bad", ".."}}, "Bad");
    fs::create_directories(Dir + "Install");
    std::ofstream(Dir + "Install/NewFile.PDB", std::ios::binary) << "keep";
    Run([&](TFormMainQuillet& Main) {
        Main.RichEditMain.SetText("text");
        AnswerInst(nullptr);
        Main.MenuInstall.Click();
        EXPECT_EQ(FormInst->ModalResult(), mrCancel);  // stayed open until the seam gave up
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Kind, mkError);
        EXPECT_TRUE(FormInst->Enabled());
        EXPECT_EQ(ReadFileOrEmpty(Dir + "Install/NewFile.PDB"), "keep");
        EXPECT_TRUE(TmpIsEmpty());
    });
}

// Regression: with a full temporary folder the box named our private
// temporary file ("…/quillet-PID-xxxx/bigtmp.PDB に保存できません。")
// instead of the database the user chose.
TEST_F(Install, AFullTemporaryFolderIsToldByTheUsersFileNameAndTheFolder) {
    AddUsers({{"Taro", "Taro"}}, "Taro");
    Run([&](TFormMainQuillet& Main) {
        Main.RichEditMain.SetText(std::string(5000, 'x'));
        Main.SetCaption("bigtmp.txt - Quillet Ver1.22");
        int Result = -1;
        AnswerInstTold(Result, 1024);
        Main.MenuInstall.Click();
        EXPECT_EQ(Result, mrNone);  // the dialog stays open
        EXPECT_TRUE(FormInst->Enabled());
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Kind, mkError);
        EXPECT_EQ(SjisToUtf8(Boxes[0].Text), "bigtmp.PDB を一時ﾌｫﾙﾀﾞ " + Tmp +
                                                 " に保存できないため、ｲﾝｽﾄｰﾙできません。\r\n" +
                                                 "ファイルが大きすぎます。");
        EXPECT_EQ(Boxes[0].Text.find(Tmp + "/quillet-"), std::string::npos) << "the private folder";
        EXPECT_FALSE(NativeFileExists(Queued("Taro", "bigtmp.PDB")));
        EXPECT_TRUE(TmpIsEmpty());
    });
}

// Regression: a named pipe under the database's name in the install
// folder was removed and a plain file queued in its place, told as
// success. The queue is refused as a save onto it is, the dialog stays
// with everything as typed, and the pipe stays.
TEST_F(Install, APipeUnderTheNameInTheInstallFolderIsRefusedAndStays) {
    AddUsers({{"Taro", "Taro"}}, "Taro");
    const std::string Pipe = Queued("Taro", "book.PDB");
    fs::create_directories(fs::path(Pipe).parent_path());
    ASSERT_EQ(::mkfifo(Pipe.c_str(), 0644), 0);
    Run([&](TFormMainQuillet& Main) {
        Main.RichEditMain.SetText("text");
        Main.SetCaption("book.txt - Quillet Ver1.22");
        int Result = -1;
        AnswerInstTold(Result);
        Main.MenuInstall.Click();
        EXPECT_EQ(Result, mrNone);  // the dialog stays open
        EXPECT_TRUE(FormInst->Enabled());
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Kind, mkError);
        EXPECT_EQ(SjisToUtf8(Boxes[0].Text),
                  Pipe + " に保存できません。\r\n名前付きﾊﾟｲﾌﾟで、ﾌｧｲﾙではありません。");
        EXPECT_TRUE(TmpIsEmpty());
    });
    EXPECT_EQ(FileKindOf(Pipe), fkPipe);
}

}  // namespace
