// The pattern pre-processor: tokens and their positions, the rewriting of
// literal runs with the built-in fuzzy dictionary and with a synonym
// dictionary of the test's own, the copying of everything else, and the
// errors. Readable texts are written in UTF-8 and brought to code page 932
// through the platform codec.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/CP932.h"
#include "regex/REPreProcessor.h"

namespace {

std::string Sjis(const char* Utf8) {
    return Utf8ToSjis(Utf8);
}

// A dictionary from groups written as comma text (Shift-JIS).
TREDictionary MakeDictionary(std::initializer_list<std::string> Rows) {
    TREDictionary D;
    for (const auto& R : Rows) {
        D.push_back(std::make_unique<TStringList>());
        D.back()->SetCommaText(R);
    }
    return D;
}

class TREPreProcessorTest : public ::testing::Test {
protected:
    std::string Fuzzy(const std::string& Pattern) {
        P.UseFuzzyCharDic = true;
        P.SetPattern(Pattern);
        P.Run();
        return P.Output;
    }
    void SetUp() override { P.FuzzyCharDicList.push_back(FuzzyCharDic); }
    TREPreProcessor P{""};
};

}  // namespace

TEST_F(TREPreProcessorTest, HandsEveryPatternOnUnchangedWithBothSwitchesOff) {
    // Not even scanned: a malformed pattern raises nothing here.
    for (const std::string& Pattern : {std::string("abc"), std::string("[a"), std::string("(a"),
                                       std::string("\\"), std::string("a\x82"), std::string("")}) {
        SCOPED_TRACE(Pattern);
        P.SetPattern(Pattern);
        ASSERT_NO_THROW(P.Run());
        EXPECT_EQ(P.Output, Pattern);
    }
}

struct RewriteCase {
    const char* Pattern;  // UTF-8
    const char* Output;   // UTF-8
};
constexpr RewriteCase kFuzzyCases[] = {
    {"a", "(Ａ|ａ|A|a)"},
    {"ab", "(Ａ|ａ|A|a)(Ｂ|ｂ|B|b)"},
    {"a*", "(Ａ|ａ|A|a)*"},
    {"a|b", "(Ａ|ａ|A|a)|(Ｂ|ｂ|B|b)"},
    {"\\.", "(｡|\\.|。|．)"},
    {"\\(", "(\\(|（)"},
    {"\\$", "(\\$|＄)"},
    {",", "(,|､|、|，)"},
    {" ", "(　| )"},
    {"ｶﾞ", "(が|ガ|ｶﾞ|か゛|カ゛)"},
    {"ｶx", "(か|カ|ｶ)(Ｘ|ｘ|X|x)"},
    {"ヴァ", "(ば|バ|ﾊﾞ|は゛|ハ゛|ヴァ|う゛ぁ|ウ゛ァ|ｳﾞｧ)"},
    {"ソ", "(そ|ソ|ｿ)"},  // trail byte 0x5C: neither a backslash nor quoted
    {"\\x41", "(Ａ|ａ|A|a)"},
    {"\\101", "(Ａ|ａ|A|a)"},
    {"[a-c]", "[a-c]"},
    {"[ab]", "[ab]"},
    {"[^ab]", "[^ab]"},
    {"[a]b", "[a](Ｂ|ｂ|B|b)"},
    {"漢", "漢"},
    {"\\n", "\\n"},
    {"漢\\x41", "漢(Ａ|ａ|A|a)"},
    {"^a.$", "^(Ａ|ａ|A|a).$"},
    {"(a)+", "((Ａ|ａ|A|a))+"},
    {"", ""},
};

TEST_F(TREPreProcessorTest, FuzzyPassRewritesLiteralsOutsideBrackets) {
    for (const auto& C : kFuzzyCases) {
        SCOPED_TRACE(C.Pattern);
        EXPECT_EQ(SjisToUtf8(Fuzzy(Sjis(C.Pattern))), C.Output);
    }
}

TEST_F(TREPreProcessorTest, RunAgainWithoutSetPatternGivesTheSameOutput) {
    const std::string Once = Fuzzy("ab");
    P.Run();
    EXPECT_EQ(P.Output, Once);
}

TEST_F(TREPreProcessorTest, TokenizeRecordsKindsCodesAndByteSpans) {
    P.SetPattern(Sjis("a[b-c]\\x41*漢"));
    P.Tokenize();
    std::string Dump;
    for (const auto& T : P.TokenList()) {
        char Buf[64];
        snprintf(Buf, sizeof Buf, "%d:%X-%X@%d-%d ", int(T.Kind), unsigned(T.Code),
                 unsigned(T.Kind == retk_Range ? T.HiCode : 0), int(T.StartPos), int(T.EndPos));
        Dump += Buf;
    }
    EXPECT_EQ(Dump,
              "0:61-0@1-2 8:5B-0@2-3 1:62-63@3-6 10:5D-0@6-7 0:41-0@7-11 5:2A-0@11-12 "
              "0:8ABF-0@12-14 14:0-0@0-0 ");
}

TEST_F(TREPreProcessorTest, SynonymPassRunsFirstAndFuzzyRewritesItsGroups) {
    const TREDictionary Syn = MakeDictionary({"ab,x", "a.b,c"});
    P.SynonymDicList.push_back(&Syn);
    P.UseSynonymDic = true;

    struct Case {
        bool Fuzzy;
        const char* Pattern;
        const char* Output;
    } Cases[] = {
        {false, "ab", "(ab|x)"},       {false, "zab", "z(ab|x)"},
        {false, "a\\.b", "(a\\.b|c)"},  // codes compared, variants quoted
        {false, "[ab]", "[ab]"},       {true, "ab", "((Ａ|ａ|A|a)(Ｂ|ｂ|B|b)|(Ｘ|ｘ|X|x))"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pattern);
        P.UseFuzzyCharDic = C.Fuzzy;
        P.SetPattern(Sjis(C.Pattern));
        P.Run();
        EXPECT_EQ(SjisToUtf8(P.Output), C.Output);
    }
}

TEST_F(TREPreProcessorTest, EmptySynonymListLeavesThePatternUnchanged) {
    P.UseSynonymDic = true;
    P.SetPattern("a*b");
    P.Run();
    EXPECT_EQ(P.Output, "a*b");
}

TEST_F(TREPreProcessorTest, FirstHitWinsOverLongerLaterVariants) {
    const TREDictionary D = MakeDictionary({"q,a", "ab,z"});
    P.FuzzyCharDicList = {&D};
    EXPECT_EQ(Fuzzy("abab"), "(q|a)b(q|a)b");
    // "うぁ" has a row of its own (139), but row 98 holds "う" first.
    P.FuzzyCharDicList = {FuzzyCharDic};
    EXPECT_EQ(SjisToUtf8(Fuzzy(Sjis("うぁ"))), "(う|ウ|ｳ|ぅ|ゥ|ｩ)(あ|ア|ｱ|ぁ|ァ|ｧ)");
}

TEST_F(TREPreProcessorTest, MalformedPatternRaisesAndTheNextStartsCleanly) {
    EXPECT_THROW(Fuzzy("[a"), ERegExpParser);
    // The scanner restarted outside brackets: the letters are rewritten.
    EXPECT_EQ(SjisToUtf8(Fuzzy("ab")), "(Ａ|ａ|A|a)(Ｂ|ｂ|B|b)");
    try {
        Fuzzy("x\\");
        FAIL() << "no error for a trailing backslash";
    } catch (const ERegExpParser& E) {
        EXPECT_EQ(E.Message(), Sjis("\"\\\"の次には文字が必要です。"));
    }
}

TEST_F(TREPreProcessorTest, VariantEndingInALoneLeadByteRaisesWhenReached) {
    const TREDictionary D = MakeDictionary({"b,c", "a\x82"});
    P.FuzzyCharDicList = {&D};
    EXPECT_EQ(Fuzzy("b"), "(b|c)");  // never reaches the broken group
    EXPECT_THROW(Fuzzy("a"), ERegExpParser);
}
