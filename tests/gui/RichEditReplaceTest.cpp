// TRichEdit::ReplaceAll against the plain loop it stands for (search from
// the caret, replace the hit, search on after the replacement), and the
// letter folding the search shares with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "tests/gui/GuiTestEnvironment.h"

namespace {

// The loop hit by hit through the selection, as the editor's Replace All
// is described: the result text and the caret.
std::pair<std::string, int> ReplaceLoop(TRichEdit& Edit, const std::string& Text, int Start,
                                        const std::string& S, const std::string& R, TSearchTypes Options) {
    Edit.SetText(Text);
    Edit.SetSelStart(Start);
    for (;;) {
        const int Hit = Edit.FindText(S, Edit.SelStart(), -1, Options);
        if (Hit < 0) break;
        Edit.SetSelStart(Hit);
        Edit.SetSelLength(TRichEdit::UnitLength(S));
        Edit.SetSelText(R);
    }
    return {Edit.Text(), Edit.SelStart()};
}

TEST(TRichEditReplaceAll, AgreesWithTheHitByHitLoopOnGeneratedTexts) {
    // A tiny alphabet: letters in both cases, a word boundary, a two-byte
    // character whose trail byte is 0x5C, a backslash and a line break.
    const std::vector<std::string> Alphabet = {"a", "A", "b", "-", " ", "\x95\x5C", "\\", "\r\n"};
    const char* Env = std::getenv("QUILLET_REPLACE_CASES");
    const int Cases = Env ? std::atoi(Env) : 300;
    std::mt19937 Random(20030405);
    auto Piece = [&](int MaxLen) {
        std::string S;
        const int Len = std::uniform_int_distribution<int>(0, MaxLen)(Random);
        for (int i = 0; i < Len; ++i)
            S += Alphabet[std::uniform_int_distribution<size_t>(0, Alphabet.size() - 1)(Random)];
        return S;
    };
    TForm Form(Application);
    TRichEdit Loop(&Form), Batch(&Form);
    for (int c = 0; c < Cases; ++c) {
        const std::string Text = Piece(16), S = Piece(3), R = Piece(3);
        const TSearchTypes Options = std::uniform_int_distribution<int>(0, 3)(Random);
        Batch.SetText(Text);
        const int Start = std::uniform_int_distribution<int>(0, Batch.TextLength())(Random);
        SCOPED_TRACE("text [" + Text + "] find [" + S + "] by [" + R + "] from " + std::to_string(Start) +
                     " options " + std::to_string(Options));
        const auto Expected = ReplaceLoop(Loop, Text, Start, S, R, Options);
        Batch.ReplaceAll(S, R, Start, Options);
        ASSERT_EQ(Batch.Text(), Expected.first);
        ASSERT_EQ(Batch.SelStart(), Expected.second);
        ASSERT_EQ(Batch.SelLength(), 0);
    }
}

TEST(TRichEditReplaceAll, CountsTheHitsAndIsOneUndoStep) {
    TForm Form(Application);
    TRichEdit Edit(&Form);
    Edit.SetText("x-x-x");
    EXPECT_EQ(Edit.ReplaceAll("x", "y\r\nz", 1, 0), 2);
    EXPECT_EQ(Edit.Text(), "x-y\r\nz-y\r\nz");
    EXPECT_EQ(Edit.SelStart(), Edit.TextLength());
    EXPECT_TRUE(Edit.Modified());
    Edit.Undo();
    EXPECT_EQ(Edit.Text(), "x-x-x");
    EXPECT_FALSE(Edit.CanUndo());
    EXPECT_EQ(Edit.ReplaceAll("q", "y", 2, 0), 0);
    EXPECT_EQ(Edit.SelStart(), 2);
    EXPECT_EQ(Edit.ReplaceAll("", "y", 99, 0), 0);  // the position is clamped
    EXPECT_EQ(Edit.SelStart(), 5);
    // The undo leaves the caret after the last hit's old text.
    Edit.SetText("a x b x c");
    Edit.ReplaceAll("x", "yy\r\nz", 0, 0);
    Edit.Undo();
    EXPECT_EQ(Edit.SelStart(), 7);
}

TEST(TRichEdit, FindTextFoldsAsciiAndFullWidthLatinLettersOnly) {
    const struct {
        const char* Text;
        const char* Find;
        TSearchTypes Options;
        int Expected;
    } Cases[] = {
        {"\x82\x60\x82\x81", "\x82\x81\x82\x81", 0, 0},  // Ａａ by ａａ
        {"\x82\x60\x82\x81", "\x82\x81\x82\x81", stMatchCase, -1},
        {"\x83\x9f", "\x83\xbf", 0, -1},  // Greek α and Α stay apart
        {"\x82\xa0", "\x83\x41", 0, -1},  // hiragana あ is no katakana ア
        {"\x93\xfa"
         "abc\x96\x7b",
         "abc", stWholeWord, 1},  // 日abc本: kanji are boundaries
        {"\x82\x60"
         "abc",
         "abc", stWholeWord, 1},  // so are full-width letters
    };
    TForm Form(Application);
    TRichEdit Edit(&Form);
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Text) + " / " + C.Find);
        Edit.SetText(C.Text);
        EXPECT_EQ(Edit.FindText(C.Find, 0, -1, C.Options), C.Expected);
    }
}

}  // namespace
