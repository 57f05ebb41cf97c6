#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/Messages.h"
#include "platform/CP932.h"

namespace {

struct MessageCase {
    const Quillet::TMessage& Msg;
    int Number;
    const char* Text;     // UTF-8
    const char* Caption;  // UTF-8, nullptr: the application title
};

// The readable texts, decoded through the code page 932 table; a wrong
// byte in a constant shows here as a different character.
const MessageCase kCases[] = {
    {Quillet::MsgNoPalmDesktop, 1, "PalmDesktopが正しくインストールされていません！", "Quillet"},
    {Quillet::MsgSaveChanges, 2, "文書が変更されています。\r\n保存しますか?", "変更されています"},
    {Quillet::MsgNotDocFile, 3,
     "そのファイルは、PilotDOC形式のファイルではありません。\r\nQuilletでは開けません。", "開けません"},
    {Quillet::MsgDownloadFailed, 4, "ﾀﾞｳﾝﾛｰﾄﾞ出来ませんでした", nullptr},
    {Quillet::MsgBadPort, 5, "ポート番号の入力が正しくありません。\r\nもう一度入力しなおしてください。",
     "入力した値が正しくありません"},
    {Quillet::MsgNoProxyServer, 6, "PROXYｻｰﾊﾞ名を入力してください。", "入力してください"},
    {Quillet::MsgNameHasPath, 8, "ﾌｧｲﾙ名にﾊﾟｽを含めないで下さい", nullptr},
    {Quillet::MsgNameHasExt, 9, "ﾌｧｲﾙ名に拡張子を含めないで下さい", nullptr},
    {Quillet::MsgNoBridge, 0,
     "Palm Desktopのライブラリが読み込めなかったため、この起動ではインストール機能は使えません。",
     "インストールできません"},
    {Quillet::MsgTooLarge, 0, "ﾌｧｲﾙが大きすぎるため、開けません。", "開けません"},
    {Quillet::MsgNotAFile, 0, "ﾌｧｲﾙではないため、開けません。", "開けません"},
    {Quillet::MsgTooManyLines, 0, "ページの行数が多すぎるため、読み込めません。", "読み込めません"},
};

TEST(Messages, HoldTheirTextsInShiftJis) {
    for (const auto& C : kCases) {
        SCOPED_TRACE(C.Number);
        EXPECT_EQ(C.Msg.Number, C.Number);
        EXPECT_EQ(SjisToUtf8(C.Msg.Text), C.Text);
        // Every byte is a character of the code page: nothing decodes to the
        // raw-byte block, so nothing was mistyped into an invalid sequence.
        for (char32_t U : SjisToUnicode(C.Msg.Text))
            EXPECT_FALSE(U >= kRawByteBase && U < kRawByteBase + 0x100);
        if (C.Caption == nullptr) {
            EXPECT_EQ(C.Msg.Caption, nullptr);
        } else {
            ASSERT_NE(C.Msg.Caption, nullptr);
            EXPECT_EQ(SjisToUtf8(C.Msg.Caption), C.Caption);
        }
    }
}

// The pieces the editor puts the sizes and counts between.
TEST(Messages, SizeLinesHoldTheirPiecesInShiftJis) {
    EXPECT_EQ(SjisToUtf8(std::string(Quillet::kTooLargeNeed) + "9" + Quillet::kTooLargeFree + "8" +
                         Quillet::kTooLargeEnd),
              "このﾌｧｲﾙには約9MBのﾒﾓﾘが要りますが、空きは約8MBです。");
    EXPECT_EQ(SjisToUtf8(std::string(Quillet::kTooLongHave) + "9" + Quillet::kTooLongLimit + "8" +
                         Quillet::kTooLongEnd),
              "このﾌｧｲﾙのﾃｷｽﾄは約9MBありますが、ｴﾃﾞｨﾀが扱えるのは、ﾒﾓﾘの空きにかかわらず8ﾊﾞｲﾄまでです。");
    EXPECT_EQ(SjisToUtf8(std::string("x") + Quillet::kNotAFileIs), "x は");
    EXPECT_EQ(SjisToUtf8(std::string(Quillet::kTooManyLinesHave) + "9" + Quillet::kTooManyLinesLimit + "8" +
                         Quillet::kTooManyLinesEnd),
              "このページは9行ありますが、読み込めるのは8行までです。");
}

TEST(Messages, SaveQuestionBreaksItsLineWithCrLf) {
    const char* Text = Quillet::MsgSaveChanges.Text;
    const char* Break = std::strstr(Text, "\r\n");
    ASSERT_NE(Break, nullptr);
    EXPECT_EQ(std::strstr(Break + 2, "\r\n"), nullptr);
}

}  // namespace
