// The built-in fuzzy-character table: its size, the rows whose contents are
// fixed by name, the quoting of the rows that hold blanks, quotes and a
// comma, and the lookups where row order decides the group. Expected rows
// are written readably in UTF-8 and brought to code page 932 through the
// platform codec, so the table's escaped bytes are checked against an
// independent encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CP932.h"
#include "platform/Windows.h"
#include "regex/REPreProcessor.h"

namespace {

std::string Sjis(const char* Utf8) {
    return Utf8ToSjis(Utf8);
}

// The group's variants joined by "|", decoded to UTF-8 for readable output.
std::string RowText(int Row) {
    const TStringList& G = *(*FuzzyCharDic)[Row];
    std::string Out;
    for (int i = 0; i < G.Count(); ++i) {
        if (i) Out += '|';
        Out += SjisToUtf8(G[i]);
    }
    return Out;
}

}  // namespace

TEST(FuzzyCharDic, IsBuiltBeforeMainWithOneGroupPerTableRow) {
    ASSERT_NE(FuzzyCharDic, nullptr);
    EXPECT_EQ(FuzzyCharDic->size(), 145u);
    EXPECT_EQ(sizeof(FuzzyCharDicTable) / sizeof(FuzzyCharDicTable[0]), 145u);
}

struct RowCase {
    int Row;
    const char* Variants;  // UTF-8, "|" between variants
};
constexpr RowCase kNamedRows[] = {
    {0, "Ａ|ａ|A|a"},
    {25, "Ｚ|ｚ|Z|z"},
    {26, "0|０|零"},
    {27, "1|１|一|①|Ⅰ|壱"},
    {30, "4|４|四|④|Ⅳ"},
    {35, "9|９|九|⑨|Ⅸ"},
    {36, "　| "},
    {37, "!|！"},
    {38, "\"|”"},
    {39, "#|＃"},
    {43, "'|’"},
    {47, "+|＋"},
    {48, "ー|～|ｰ"},
    {49, "-|ー|－|～|ｰ"},
    {50, "･|・"},
    {59, "[|［|〔"},
    {60, "\\|￥"},
    {67, "~|￣"},
    {68, ",|､|、|，"},
    {69, "｡|.|。|．"},
    {70, "「|『|｢"},
    {71, "」|』|｣"},
    {72, "ん|ン|ﾝ"},
    {73, "が|ガ|ｶﾞ|か゛|カ゛"},
    {79, "じ|ジ|ｼﾞ|し゛|シ゛|ぢ|ヂ|ﾁﾞ|ち゛|チ゛"},
    {80, "ず|ズ|ｽﾞ|す゛|ス゛|づ|ヅ|ﾂﾞ|つ゛|ツ゛"},
    {86, "ば|バ|ﾊﾞ|は゛|ハ゛|ヴァ|う゛ぁ|ウ゛ァ|ｳﾞｧ"},
    {88, "ぶ|ブ|ﾌﾞ|ふ゛|フ゛|ヴ|ウ゛|う゛|ｳﾞ"},
    {91, "ぱ|パ|ﾊﾟ|は゜|ハ゜"},
    {95, "ぽ|ポ|ﾎﾟ|ほ゜|ホ゜"},
    {96, "あ|ア|ｱ|ぁ|ァ|ｧ"},
    {101, "か|カ|ｶ"},
    {113, "つ|ツ|ﾂ|っ|ッ|ｯ"},
    {131, "や|ヤ|ﾔ|ゃ|ャ|ｬ"},
    {133, "よ|ヨ|ﾖ|ょ|ョ|ｮ"},
    {138, "ろ|ロ|ﾛ"},
    {139, "わ|ワ|ﾜ|うぁ|ウァ|ｳｧ"},
    {140, "ヰ|ゐ|うぃ|ウィ|ｳｨ"},
    {142, "を|ヲ|ｦ|うぉ|ウォ|ｳｫ"},
    {143, "ﾞ|゛"},
    {144, "ﾟ|゜"},
};

TEST(FuzzyCharDic, HoldsTheNamedRowsVariantForVariant) {
    ASSERT_NE(FuzzyCharDic, nullptr);
    for (const auto& C : kNamedRows) {
        SCOPED_TRACE(C.Row);
        EXPECT_EQ(RowText(C.Row), C.Variants);
    }
}

TEST(FuzzyCharDic, StoresTheCodePage932BytesNamedForTheSymbols) {
    // Symbols whose bytes differ between Shift-JIS tables (wave dash,
    // minus, yen); the groups must hold the code page 932 bytes.
    const TREDictionary& D = *FuzzyCharDic;
    EXPECT_EQ((*D[48])[1], "\x81\x60");  // ～
    EXPECT_EQ((*D[67])[1], "\x81\x50");  // ￣
    EXPECT_EQ((*D[60])[1], "\x81\x8F");  // ￥
    EXPECT_EQ((*D[49])[2], "\x81\x7C");  // －
    EXPECT_EQ((*D[27])[3], "\x87\x40");  // ①
    EXPECT_EQ((*D[27])[4], "\x87\x54");  // Ⅰ
    EXPECT_EQ((*D[38])[1], "\x81\x68");  // ”
    EXPECT_EQ((*D[36])[0], "\x81\x40");  // full-width space
    EXPECT_EQ((*D[68])[1], "\xA4");      // ､
}

TEST(FuzzyCharDic, FollowsTheLetterAndKanaRowRules) {
    // Rows 0-25: full-width capital, full-width small, ASCII capital, small.
    for (int i = 0; i < 26; ++i) {
        SCOPED_TRACE(i);
        const std::u32string Want = {char32_t(0xFF21 + i), U'|', char32_t(0xFF41 + i), U'|',
                                     char32_t('A' + i),    U'|', char32_t('a' + i)};
        EXPECT_EQ(RowText(i), SjisToUtf8(UnicodeToSjis(Want)));
    }
    // Rows 96-138: hiragana, katakana, half-width katakana, then the small
    // forms for the sounds that have them.
    const std::u32string Hira =
        U"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろ";
    const std::u32string Han = U"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛ";
    const std::u32string WithSmall = U"あいうえおつやゆよ";
    const std::u32string SmallHan = U"ｧｨｩｪｫｯｬｭｮ";
    ASSERT_EQ(Hira.size(), 43u);
    for (size_t k = 0; k < Hira.size(); ++k) {
        SCOPED_TRACE(k + 96);
        const char32_t H = Hira[k];
        std::u32string Want = {H, U'|', char32_t(H + 0x60), U'|', Han[k]};
        const size_t s = WithSmall.find(H);
        if (s != std::u32string::npos)
            Want += {U'|', char32_t(H - 1), U'|', char32_t(H + 0x60 - 1), U'|', SmallHan[s]};
        EXPECT_EQ(RowText(int(96 + k)), SjisToUtf8(UnicodeToSjis(Want)));
    }
}

TEST(FuzzyCharDic, EveryVariantIsWholeShiftJisText) {
    // No empty variant, and none ending in a lone lead byte (which would
    // raise while the pre-processor compares or quotes it).
    for (int r = 0; r < FuzzyCharDicRows; ++r) {
        const TStringList& G = *(*FuzzyCharDic)[r];
        EXPECT_GE(G.Count(), 2) << "row " << r;
        for (int v = 0; v < G.Count(); ++v) {
            const std::string& S = G[v];
            ASSERT_FALSE(S.empty()) << "row " << r << " variant " << v;
            size_t i = 0;
            while (i < S.size()) i += IsDBCSLeadByte(S[i]) ? 2 : 1;
            EXPECT_EQ(i, S.size()) << "row " << r << " variant " << v;
            EXPECT_EQ(Utf8ToSjis(SjisToUtf8(S)), S) << "row " << r << " variant " << v;
        }
    }
}

// The lookups where row order decides: the pre-processor's first hit over
// the dictionary, identified by comparing the alternation it built with
// the one made from the expected row.
struct LookupCase {
    const char* Utf8;
    int Row;
};
constexpr LookupCase kLookups[] = {
    {"ー", 48}, {"-", 49},  {"ｶﾞ", 73}, {"ヴァ", 86}, {"ヴ", 88}, {"ヴx", 88},
    {"ｶ", 101}, {"ぢ", 79}, {"づ", 80}, {"ﾞ", 143},   {"う", 98}, {"うぁ", 98},
};

TEST(FuzzyCharDic, FirstHitInRowOrderPicksTheNamedRow) {
    TREPreProcessor P("");
    P.FuzzyCharDicList.push_back(FuzzyCharDic);
    for (const auto& C : kLookups) {
        SCOPED_TRACE(C.Utf8);
        P.SetPattern(Sjis(C.Utf8));
        P.Tokenize();
        const int End = static_cast<int>(P.TokenList().size()) - 1;
        ASSERT_NE(P.MatchDictionary(0, End, *FuzzyCharDic), -1);
        const TStringList& G = *(*FuzzyCharDic)[C.Row];
        std::string Want = "(";
        for (int i = 0; i < G.Count(); ++i) Want += (i ? "|" : "") + QuoteMeta(G[i]);
        Want += ")";
        EXPECT_EQ(P.GroupText, Want);
    }
}
