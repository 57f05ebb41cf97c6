// The settings dialog, the title dialog and the about box inside a running
// program: their design, the checks of the settings dialog's OK button,
// what the main window applies (on OK only), and the title dialog's two
// ways out.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "editor/Messages.h"
#include "editor/UnitAbout.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "editor/UnitName.h"
#include "editor/UnitSetting.h"
#include "tests/editor/QuilletTestEnv.h"

using Quillet::TFormMainQuillet;

namespace {

using Quillet::FormSetting;
using Quillet::ProxySettings;

// Answers every modal form and common dialog through the seams while it
// lives.
struct TSeams {
    // The seams are installed for the object's lifetime. The destructor sets both to nullptr
    // instead of restoring earlier ones, so only one TSeams should be alive at a time.
    explicit TSeams(std::function<int(TForm&)> Modal, TDialogSeam Dialog = nullptr) {
        TForm::ModalSeam = std::move(Modal);
        DialogSeam() = std::move(Dialog);
    }
    ~TSeams() {
        TForm::ModalSeam = nullptr;
        DialogSeam() = nullptr;
    }
};

class SettingDialogs : public TQuilletRun {
protected:
    // Binary mode keeps the CRLF line ends exactly as given.
    void WriteSettings(const std::string& Text) { std::ofstream(SettingsFile, std::ios::binary) << Text; }
};

// Runs Action once Form's window shows in a real modal loop.
void WhenShown(TForm& Form, std::function<void()> Action) {
    // Polls every 5 ms, rescheduling itself until Form is both visible and modal, so the action
    // runs inside the real modal loop. Form must outlive the polling.
    QTimer::singleShot(5, [&Form, Action] {
        if (Form.Window()->isVisible() && Form.Modal()) {
            Action();
        } else {
            WhenShown(Form, Action);
        }
    });
}

TEST_F(SettingDialogs, TitleDialogAnswersOkFromItsButtonAndCancelFromTheCloseBox) {
    InstallStandIn();
    Run([&](TFormMainQuillet&) {
        ASSERT_NE(Quillet::FormName, nullptr);
        auto& F = *Quillet::FormName;
        EXPECT_EQ(F.Caption(), "\x95\xDB\x91\xB6\x90\xDD\x92\xE8");  // 保存設定
        EXPECT_EQ(F.EditStryName.MaxLength(), 32);
        EXPECT_TRUE(F.CheckBoxCompress.Checked());
        EXPECT_FALSE(F.CheckBoxBinary.Checked());
        EXPECT_EQ(F.DefaultButton, &F.ButtonOK);
        EXPECT_EQ(F.CancelButton, nullptr);  // no cancel button, Esc does nothing

        F.EditStryName.SetText("Title");
        // The poll is scheduled before ShowModal because ShowModal blocks in its modal loop, and
        // the timer fires inside it.
        WhenShown(F, [&] { F.ButtonOK.Click(); });
        EXPECT_EQ(F.ShowModal(), mrOk);
        // Closing the window with no cancel button yields mrCancel.
        WhenShown(F, [&] { F.Window()->close(); });
        EXPECT_EQ(F.ShowModal(), mrCancel);
        // The controls keep their state for the next showing.
        EXPECT_EQ(F.EditStryName.Text(), "Title");
    });
}

TEST_F(SettingDialogs, FirstStartShowsPort80WithTheProxyOffAndAStoredFileWithoutAPortShows0) {
    const struct {
        const char* Name;
        const char* Settings;  // nullptr: no settings file
        const char* Port;
    } Cases[] = {
        {"first start", nullptr, "80"},
        {"settings file without a port", "[Setting]\r\nBM=**\r\n", "0"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The settings file is removed so the first-start case has none.
        std::remove(SettingsFile.c_str());
        if (C.Settings) WriteSettings(C.Settings);
        InstallStandIn();
        Quillet::ResetGlobals();
        Run([&](TFormMainQuillet& Main) {
            std::string Port;
            bool Enabled = true, Checked = true;
            // The modal seam reads the dialog as it would be shown, then answers Cancel so nothing
            // is applied.
            TSeams Seams([&](TForm&) {
                Port = FormSetting->EditPort.Text();
                Checked = FormSetting->CheckBoxUseProxy.Checked();
                // Any one of the four proxy edits being enabled makes this true and fails the
                // check.
                Enabled = FormSetting->EditProxy.Enabled() || FormSetting->EditPort.Enabled() ||
                          FormSetting->EditUser.Enabled() || FormSetting->EditPass.Enabled();
                return mrCancel;
            });
            Main.MenuSetting.Click();
            EXPECT_EQ(Port, C.Port);
            EXPECT_FALSE(Checked);
            EXPECT_FALSE(Enabled);
        });
        // Removes what InstallStandIn made, so the next case installs into a clean folder.
        std::filesystem::remove_all(Dir + "core");
        for (const char* Lib : {"CondMgr.DLL", "Instaide.DLL", "UserData.DLL"})
            std::remove((Dir + Lib).c_str());
    }
}

// Worked values: "0x1F90" and "$50" are hex, giving 8080 and 80. Leading spaces and "+" are
// accepted. "4294967296" is 2^32, too large for the 32-bit Stored type, so it is refused.
TEST_F(SettingDialogs, OkChecksThePortAlwaysAndTheServerOnlyWithTheProxyOn) {
    const struct {
        const char* Port;
        bool UseProxy;
        const char* Server;
        const Quillet::TMessage* Box;  // nullptr: OK closes
        int32_t Stored;
    } Cases[] = {
        {"", false, "proxy", &Quillet::MsgBadPort, 0},
        {"8o", true, "proxy", &Quillet::MsgBadPort, 0},
        {"x", false, "", &Quillet::MsgBadPort, 0},  // the port blocks even with the proxy off
        {"4294967296", false, "", &Quillet::MsgBadPort, 0},
        {"8080", true, "", &Quillet::MsgNoProxyServer, 0},
        {"8080", false, "", nullptr, 8080},  // no server needed with the proxy off
        {"0x1F90", true, "proxy", nullptr, 8080},
        {"$50", true, "proxy", nullptr, 80},
        {"  81", true, "proxy", nullptr, 81},
        {"+82", true, "proxy", nullptr, 82},
        {"-1", true, "proxy", nullptr, -1},  // no range check
    };
    InstallStandIn();
    Run([&](TFormMainQuillet& Main) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(std::string("port \"") + C.Port + "\", server \"" + C.Server + "\"");
            Boxes.clear();
            // A sentinel value of 7 shows that a refused OK followed by Cancel applied nothing.
            ProxySettings.Port = 7;
            int FirstResult = -1;
            TSeams Seams([&](TForm&) {
                auto& F = *FormSetting;
                F.CheckBoxUseProxy.SetChecked(C.UseProxy);
                F.EditProxy.SetText(C.Server);
                F.EditPort.SetText(C.Port);
                F.ButtonOK.Click();
                // mrNone right after OK means OK was refused and the dialog stayed open.
                FirstResult = F.ModalResult();
                // A refused OK leaves the typed values; a valid port closes.
                EXPECT_EQ(F.EditPort.Text(), C.Port);
                // Leaves a refused dialog through Cancel so ShowModal can return.
                if (FirstResult == mrNone) F.ButtonCancel.Click();
                return F.ModalResult();
            });
            Main.MenuSetting.Click();
            if (C.Box) {
                EXPECT_EQ(FirstResult, mrNone);
                ASSERT_EQ(Boxes.size(), 1u);
                EXPECT_EQ(Boxes[0].Kind, mkError);
                EXPECT_EQ(Boxes[0].Text, C.Box->Text);
                EXPECT_EQ(Boxes[0].Caption, C.Box->Caption);
                EXPECT_EQ(ProxySettings.Port, 7);  // Cancel applied nothing
            } else {
                EXPECT_EQ(FirstResult, mrOk);
                EXPECT_TRUE(Boxes.empty());
                EXPECT_EQ(ProxySettings.Port, C.Stored);
            }
        }
    });
}

TEST_F(SettingDialogs, OnlyOkAppliesAndItTakesTheDisabledEditsToo) {
    InstallStandIn();
    Run([&](TFormMainQuillet& Main) {
        const std::string Text = "\x95\x5C\x8E\xA6 abc\r\nline";  // 表示 abc
        Main.RichEditMain.SetText(Text);
        const TFont OldFont = Main.RichEditMain.Font();
        const TColor OldColor = Main.RichEditMain.Color();
        // The fields in order are Server, Port, User, Pass, and Enable, as the checks after OK
        // read them.
        ProxySettings = {"old.example", 3128, "olduser", "oldpass", true};
        Quillet::BookmarkMark = "(BM)";
        TFont Chosen = DefaultFormFont();
        Chosen.SetPixelHeight(20);
        Chosen.Style = fsBold;
        // Builds a modal seam that sets every control the same way, then presses OK or Cancel.
        // Answer is copied because Fill's parameter is gone when the seam runs.
        auto Fill = [&](int Answer) {
            return [&, Answer](TForm&) {
                auto& F = *FormSetting;
                F.ButtonFont.Click();
                F.ButtonColor.Click();
                F.EditBM.SetText("");
                F.CheckBoxUseProxy.SetChecked(false);
                F.EditProxy.SetText("");
                // "0x10" is hex and is stored as 16.
                F.EditPort.SetText("0x10");
                F.EditUser.SetText("u");
                F.EditPass.SetText("p\x83\x5C");  // ソ
                if (Answer == mrOk)
                    F.ButtonOK.Click();
                else
                    F.ButtonCancel.Click();
                return F.ModalResult();
            };
        };
        // Both common dialogs are accepted: the font dialog returns Chosen and the colour dialog
        // returns clNavy.
        auto Dialogs = [&](TCommonDialog& D) {
            if (auto* Fd = dynamic_cast<TFontDialog*>(&D)) Fd->Font = Chosen;
            if (auto* Cd = dynamic_cast<TColorDialog*>(&D)) Cd->Color = clNavy;
            return true;
        };
        {
            TSeams Seams(Fill(mrCancel), Dialogs);
            Main.MenuSetting.Click();
        }
        // Cancel applied nothing, even though the font and colour dialogs were accepted inside it.
        EXPECT_EQ(Main.RichEditMain.Font(), OldFont);
        EXPECT_EQ(Main.RichEditMain.Color(), OldColor);
        EXPECT_EQ(Quillet::BookmarkMark, "(BM)");
        EXPECT_EQ(ProxySettings.Server, "old.example");
        EXPECT_TRUE(ProxySettings.Enable);
        {
            TSeams Seams(Fill(mrOk), Dialogs);
            Main.MenuSetting.Click();
        }
        // OK applies everything, including the port, user and password typed while their edits
        // were disabled by the unchecked proxy box.
        EXPECT_EQ(Main.RichEditMain.Font(), Chosen);
        EXPECT_EQ(Main.RichEditMain.Color(), clNavy);
        EXPECT_EQ(Main.RichEditMain.Text(), Text);  // the characters stay, in the new font
        EXPECT_EQ(Quillet::BookmarkMark, "");
        EXPECT_EQ(ProxySettings.Server, "");
        EXPECT_EQ(ProxySettings.Port, 16);
        EXPECT_EQ(ProxySettings.User, "u");
        EXPECT_EQ(ProxySettings.Pass, "p\x83\x5C");
        EXPECT_FALSE(ProxySettings.Enable);
        // The next showing starts from what was applied.
        std::string Bm = "?";
        // The next showing reads its fields from what OK applied.
        TSeams Seams([&](TForm&) {
            Bm = FormSetting->EditBM.Text();
            EXPECT_EQ(FormSetting->StaticTextFont.Font(), Chosen);
            EXPECT_EQ(FormSetting->StaticTextFont.Color(), clNavy);
            return mrCancel;
        });
        Main.MenuSetting.Click();
        EXPECT_EQ(Bm, "");
    });
}

TEST_F(SettingDialogs, FontDialogStartsFromTheEditorAndColourDialogFromTheSample) {
    InstallStandIn();
    Run([&](TFormMainQuillet& Main) {
        Main.RichEditMain.SetColor(clWhite);
        const TFont EditorFont = Main.RichEditMain.Font();
        TFont First = DefaultFormFont();
        First.SetPixelHeight(24);
        std::vector<TFont> FontStarts;
        std::vector<TColor> ColorStarts;
        const TColor Picks[] = {clRed, clNavy};
        bool Accept = true;
        // The first font dialog returns First. The colour dialog returns red the first time and
        // navy afterwards. Accept decides whether each dialog counts as OK.
        TSeams Seams(
            [&](TForm&) {
                auto& F = *FormSetting;
                F.ButtonFont.Click();
                EXPECT_EQ(F.StaticTextFont.Font(), First);
                F.ButtonFont.Click();  // starts from the editor again
                F.ButtonColor.Click();
                F.ButtonColor.Click();  // starts from the first pick
                EXPECT_EQ(F.StaticTextFont.Color(), clNavy);
                // Accept is flipped inside the modal seam, so only the last font and colour
                // dialogs are cancelled.
                Accept = false;  // Cancel in the dialogs changes nothing
                F.ButtonFont.Click();
                F.ButtonColor.Click();
                EXPECT_EQ(F.StaticTextFont.Font(), First);
                EXPECT_EQ(F.StaticTextFont.Color(), clNavy);
                return mrCancel;
            },
            [&](TCommonDialog& D) {
                if (auto* Fd = dynamic_cast<TFontDialog*>(&D)) {
                    FontStarts.push_back(Fd->Font);
                    Fd->Font = First;
                }
                if (auto* Cd = dynamic_cast<TColorDialog*>(&D)) {
                    ColorStarts.push_back(Cd->Color);
                    Cd->Color = Picks[ColorStarts.size() > 1 ? 1 : 0];
                }
                return Accept;
            });
        Main.MenuSetting.Click();
        // All three font dialogs start from the editor's font, not from the sample's font that
        // First set.
        ASSERT_EQ(FontStarts.size(), 3u);
        for (const TFont& F : FontStarts) EXPECT_EQ(F, EditorFont);
        ASSERT_EQ(ColorStarts.size(), 3u);
        // The colour starts trace the sample: the editor's white, then the first pick red, then
        // navy, and the cancelled dialog leaves navy.
        EXPECT_EQ(ColorStarts[0], clWhite);
        EXPECT_EQ(ColorStarts[1], clRed);
        EXPECT_EQ(ColorStarts[2], clNavy);
    });
}

TEST_F(SettingDialogs, SettingsDialogDesign) {
    InstallStandIn();
    Run([&](TFormMainQuillet&) {
        auto& F = *FormSetting;
        EXPECT_EQ(F.Caption(), "\x90\xDD\x92\xE8");  // 設定
        EXPECT_EQ(F.DefaultButton, &F.ButtonOK);
        EXPECT_EQ(F.CancelButton, &F.ButtonCancel);
        EXPECT_EQ(F.StaticTextFont.BorderStyle(), sbsSunken);
        // テキストのサンプルです。
        EXPECT_EQ(F.StaticTextFont.Caption(),
                  "\x83"
                  "e\x83L\x83X\x83g\x82\xCC\x83T\x83\x93\x83v\x83\x8B\x82\xC5\x82\xB7\x81"
                  "B");
        // The password edit echoes masked characters.
        EXPECT_EQ(static_cast<QLineEdit*>(F.EditPass.Widget())->echoMode(), QLineEdit::Password);
        // Input methods are off for the proxy and port edits but stay on for the user name.
        EXPECT_FALSE(F.EditProxy.Widget()->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_FALSE(F.EditPort.Widget()->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_TRUE(F.EditUser.Widget()->testAttribute(Qt::WA_InputMethodEnabled));
        // The proxy check box enables and disables the password edit.
        F.CheckBoxUseProxy.SetChecked(true);
        EXPECT_TRUE(F.EditPass.Enabled());
        F.CheckBoxUseProxy.SetChecked(false);
        EXPECT_FALSE(F.EditPass.Enabled());
    });
}

TEST_F(SettingDialogs, AccessKeysFocusTheirEditsAndTheUserNamesKeyTypesNothing) {
    InstallStandIn();
    Run([&](TFormMainQuillet&) {
        auto& F = *FormSetting;
        // A non-modal Show, made active, lets the key clicks go to the dialog's real focus widget.
        F.Show();
        QApplication::setActiveWindow(F.Window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(F.Window()));
        // The proxy is turned on so the password edit is enabled and can take the focus.
        F.CheckBoxUseProxy.SetChecked(true);
        F.EditPass.SetFocus();
        QTest::keyClicks(F.EditPass.Widget(), "pw");
        // ﾕｰｻﾞ名(&N) and ﾊﾟｽﾜｰﾄﾞ(&W) have no focus control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
        // Alt+N and Alt+W move no focus and type nothing: the password is still "pw", shown as two
        // mask characters.
        EXPECT_EQ(QApplication::focusWidget(), F.EditPass.Widget());
        EXPECT_EQ(F.EditPass.Text(), "pw");
        EXPECT_EQ(static_cast<QLineEdit*>(F.EditPass.Widget())->displayText(), QStringLiteral("**"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);  // PROXYｻｰﾊﾞ(&S)
        EXPECT_EQ(QApplication::focusWidget(), F.EditProxy.Widget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);  // ﾎﾟｰﾄ(&P)
        EXPECT_EQ(QApplication::focusWidget(), F.EditPort.Widget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);  // ﾌﾞｯｸﾏｰｸ(&B)
        EXPECT_EQ(QApplication::focusWidget(), F.EditBM.Widget());
        // The bookmark edit holds the bookmark text set at start-up.
        EXPECT_EQ(F.EditBM.Text(), "(BM)");
        // Hides the dialog so Run's fallback close finds only the main window open.
        F.Hide();
    });
}

TEST_F(SettingDialogs, AboutBoxShowsTheProgramsIconNameAndVersion) {
    InstallStandIn();
    Run([&](TFormMainQuillet& Main) {
        auto& A = *Quillet::AboutBox;
        // A stale caption shows that showing the box refreshes the product name.
        A.ProductName.SetCaption("stale");
        TForm* Shown = nullptr;
        {
            // The seam records which form was shown and presses OK instead of running a modal
            // loop.
            TSeams Seams([&](TForm& F) {
                Shown = &F;
                A.OKButton.Click();
                return A.ModalResult();
            });
            Main.HelpAbout.Click();
        }
        EXPECT_EQ(Shown, &A);
        EXPECT_EQ(A.ModalResult(), mrOk);
        EXPECT_EQ(A.ProductName.Caption(), "Quillet Ver1.22");
        EXPECT_EQ(A.ProductName.Font().Style, fsBold);
        // The product name is bold, 13 pixels high, in the default form font.
        EXPECT_EQ(A.ProductName.Font().PixelHeight(), 13);
        EXPECT_EQ(A.ProductName.Font().Name, DefaultFormFont().Name);  // ＭＳ Ｐゴシック
        auto* Icon = static_cast<QLabel*>(A.ProgramIcon.Widget());
        ASSERT_FALSE(Icon->pixmap().isNull());
        // The program's icon is shown at 32 by 32 pixels.
        EXPECT_EQ(Icon->pixmap().size(), QSize(32, 32));
        EXPECT_EQ(A.Caption(), "\xCA\xDE\xB0\xBC\xDE\xAE\xDD\x8F\xEE\x95\xF1");  // ﾊﾞｰｼﾞｮﾝ情報
        EXPECT_EQ(A.DefaultButton, &A.OKButton);
    });
}

}  // namespace
