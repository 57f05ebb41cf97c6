// HTML to text: the listed effects of each step, the plain steps on their
// own, and the one-pass conversion against a plain version that rescans the
// text from its start after every image tag and every reference, on random
// and adversarial pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "regex/AWKStr.h"
#include "tests/textprep/HexDump.h"
#include "textprep/HtmlToText.h"

using namespace std::string_literals;

namespace {

// ---- the plain version: each step written out on its own ------------------------

std::string PlainRemoveComments(const std::string& S) {
    // Keeps a single In flag: it turns on at each "<!--" and off at a ">" whose two preceding
    // bytes are dashes, so the dashes of the opening itself can close the comment, as in "<!-->".
    std::string Out;
    bool In = false;
    const size_t L = S.size();
    for (size_t I = 1; I <= L; ++I) {  // 1-based positions: At(K) is S[K - 1]
        auto At = [&](size_t K) { return S[K - 1]; };
        // The opening test runs before the output test, so the "<" of "<!--" is already dropped; a
        // comment that never closes drops everything to the end of the text.
        if (At(I) == '<' && I + 3 <= L && At(I + 1) == '!' && At(I + 2) == '-' && At(I + 3) == '-') In = true;
        if (!In)
            Out += At(I);
        else if (I >= 3 && At(I) == '>' && At(I - 1) == '-' && At(I - 2) == '-')
            In = false;
    }
    return Out;
}

// Each search restarts at the start of the text after a replacement, so a tag start formed by
// removing a tag, or left in alt text, is found again; every "<img" is handled before any "<IMG".
// Example: "<img alt="<img">x>y" gives "[<img]x>y", whose "<img]x>" has no alt and goes, leaving
// "[y".
std::string PlainReplaceImgTags(std::string S) {
    for (const char* Tag : {"<img", "<IMG"}) {
        for (size_t A = S.find(Tag); A != std::string::npos; A = S.find(Tag)) {
            const size_t Gt = S.find('>', A);
            // A tag start with no later ">" ends the search for this spelling only; it and every
            // later tag of that spelling stay.
            if (Gt == std::string::npos) break;
            const std::string Alt = GetAltText(S.substr(A, Gt - A + 1));
            S = S.substr(0, A) + (Alt.empty() ? "" : "[" + Alt + "]") + S.substr(Gt + 1);
        }
    }
    return S;
}

// Drops from each "<" through the next ">"; a "<" inside a tag starts nothing new and a ">"
// outside one stays, so "<<a>b>c" gives "b>c".
std::string PlainStripTags(const std::string& S) {
    std::string Out;
    bool In = false;
    for (char C : S) {
        if (C == '<') In = true;
        if (!In)
            Out += C;
        else if (C == '>')
            In = false;
    }
    return Out;
}

// Match yields a 1-based start P and a length N, as the substr calls read them. Each reference
// becomes its byte and the search restarts from the start, so a reference formed with the text
// around it is read too: "x&#&#53;&#59;y" becomes "x&#5&#59;y", then "x&#5;y", then x, byte 5, y.
std::string PlainDecodeReferences(TAWKStr& AWK, std::string S) {
    AWK.SetRegExp("&#[0-9]+;");
    int P = 0, N = 0;
    while (AWK.Match(S, P, N)) {
        const int Code = CharRefCode(S.substr(P - 1, N));
        // Only the low byte is kept: 12354 is 0x3042, giving "B"; 256 gives zero, and a zero byte
        // is dropped rather than written.
        const char B = static_cast<char>(Code & 0xFF);
        S = S.substr(0, P - 1) + (B ? std::string(1, B) : "") + S.substr(P - 1 + N);
        AWK.SetRegExp("&#[0-9]+;");
    }
    return S;
}

// Splits at CR LF, a lone CR or a lone LF, with no empty line after a final break; each line loses
// bytes up to 0x20 at both ends and gets CR LF. Empty input gives no lines and so an empty result.
std::string PlainTrimLines(const std::string& S) {
    std::vector<std::string> Lines;  // the string list's split
    for (size_t P = 0; P < S.size();) {
        const size_t Start = P;
        while (P < S.size() && S[P] != '\r' && S[P] != '\n') ++P;
        Lines.push_back(S.substr(Start, P - Start));
        // A CR and the LF right after it make one break, so "c\r\r\n" gives "c" and then an empty
        // line.
        if (P < S.size() && S[P] == '\r') ++P;
        if (P < S.size() && S[P] == '\n') ++P;
    }
    std::string Out;
    for (std::string& Line : Lines) {
        while (!Line.empty() && static_cast<unsigned char>(Line.back()) <= 0x20) Line.pop_back();
        size_t B = 0;
        while (B < Line.size() && static_cast<unsigned char>(Line[B]) <= 0x20) ++B;
        Out += Line.substr(B) + "\r\n";
    }
    return Out;
}

// Named entities are replaced before references are decoded, so "&amp;#65;" ends as "A".
std::string PlainHtmlToText(TAWKStr& AWK, std::string S) {
    S.erase(std::remove(S.begin(), S.end(), '\0'), S.end());
    S = PlainRemoveComments(S);
    S = PlainReplaceImgTags(S);
    S = PlainStripTags(S);
    // "&amp;" is replaced by "\&" because a bare "&" in a GSub replacement stands for the matched
    // text. "&lt;" and "&gt;" go before "&amp;", so "&amp;lt;" stays "&lt;"; "&quot;" and "&nbsp;"
    // go after, so "&amp;quot;" becomes a quote.
    const char* const Entities[][2] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "\\&"}, {"&quot;", "\""}, {"&nbsp;", " "},
    };
    for (const auto& E : Entities) {
        AWK.SetRegExp(E[0]);
        AWK.GSub(E[1], S);
    }
    S = PlainDecodeReferences(AWK, S);
    S = PlainTrimLines(S);
    // Drops blanks, full-width blanks (bytes 0x81 0x40) and tabs before each line end, which the
    // trimming cannot do since 0x40 is above 0x20; then any run of two or more CR LF becomes two.
    AWK.SetRegExp("[ \x81\x40\\t]*(\\r\\n)");
    AWK.GSub("\\r\\n", S);
    AWK.SetRegExp("(\\r\\n)(\\r\\n)+");
    AWK.GSub("\\r\\n\\r\\n", S);
    return S + "\r\n";
}

// ---- whole pages: the final line ends, the effects, the pump -----------------------

class HtmlToTextTest : public ::testing::Test {
protected:
    // The conversion without its final two or three line ends, for the
    // cases that are about one line.
    std::string Body(const std::string& Page) {
        std::string R = HtmlToText(AWK, Page);
        while (R.size() >= 2 && R.compare(R.size() - 2, 2, "\r\n") == 0) R.resize(R.size() - 2);
        return R;
    }
    TAWKStr AWK;
};

// "a\r\n\r\n" splits into "a" and an empty line, so trimming gives "a\r\n\r\n" and the appended CR
// LF makes a third; "" gives no lines and only the appended CR LF.
TEST_F(HtmlToTextTest, EndsWithTheFinalLineEnds) {
    EXPECT_EQ(HtmlToText(AWK, ""), "\r\n");
    EXPECT_EQ(HtmlToText(AWK, "b"), "b\r\n\r\n");
    EXPECT_EQ(HtmlToText(AWK, "b\r\n"), "b\r\n\r\n");
    EXPECT_EQ(HtmlToText(AWK, "a\r\n\r\n"), "a\r\n\r\n\r\n") << "a blank last line: three line ends";
}

struct PageCase {
    const char* Name;
    std::string Page, Text;
};

const PageCase kPageCases[] = {
    {"comment then b", "<!-- note -->b"s, "b"s},
    {"comment closed by the opening's dashes", "<!-->b"s, "b"s},
    {"comment closed after one more dash", "<!--->b"s, "b"s},
    {"comment needs two dashes before >", "<!-- a - >b"s, ""s},
    {"comment never closed", "a<!-- b"s, "a"s},
    {"<!- is no comment", "a<!- b ->c"s, "ac"s},
    {"IMG with ALT", "<IMG SRC=\"l.gif\" ALT=\"Logo\">"s, "[Logo]"s},
    {"img without alt", "a<img src=\"l.gif\">b"s, "ab"s},
    {"Img is only stripped", "a<Img alt=\"Logo\">b"s, "ab"s},
    {"img without >", "a<img alt=\"x\" b"s, "a"s},
    {"alt text trimmed", "<img alt=\"  Logo \t\">"s, "[Logo]"s},
    {"salt counts as alt", "<img salt=\"pepper\">"s, "[pepper]"s},
    {"alt with blanks around = is not seen", "<img alt = \"x\">"s, ""s},
    {"alt in single quotes is not seen", "<img alt='x'>"s, ""s},
    {"alt holding a tag start", "<img alt=\"<img\">x>y"s, "[y"s},
    {"tag start formed by removal", "<im<img>g alt=\"Z\">"s, "[Z]"s},
    {"lone > stays", "a > b"s, "a > b"s},
    {"lone < takes the rest", "a < b"s, "a"s},
    {"references", "&#65;&#66;"s, "AB"s},
    {"code above 255 keeps its low byte", "&#12354;"s, "B"s},
    {"code beyond 2147483647 is a blank", "x&#2147483648;y"s, "x y"s},
    {"largest code", "x&#2147483647;y"s, "x\xFFy"s},
    {"leading zeros", "&#00000000000000000065;"s, "A"s},
    {"escaped entity decoded once", "&amp;lt;"s, "&lt;"s},
    {"&gt; goes before &amp;", "&amp;gt;"s, "&gt;"s},
    {"&quot; goes after &amp;", "&amp;quot;"s, "\""s},
    {"&nbsp; goes after &amp;", "x&amp;nbsp;y"s, "x y"s},
    {"named entities", "&lt;&gt;&amp;&quot;&nbsp;x"s, "<>&\" x"s},
    {"named entities are case-sensitive", "&LT;&Amp;"s, "&LT;&Amp;"s},
    {"reference forms a new one", "&#38;#65;"s, "A"s},
    {"reference completes one before it", "x&#&#53;&#59;y"s, "x\x05y"s},
    {"nested completions", "&#5&#5&#38;#51;;3;"s, ")"s},
    {"entity forms a reference", "&amp;#65;"s, "A"s},
    {"decoded lead byte takes the & along", "&#130;&#65;"s, "\x82&#65;"s},
    {"reference after a two-byte character", "\x83\x5C&#65;"s,
     "\x83\x5C"
     "A"s},
    {"& as a trail byte starts nothing", "\x82&#65;"s, "\x82&#65;"s},
    {"&#0; is dropped", "a&#0;b"s, "ab"s},
    {"&#256; is dropped", "a&#256;b"s, "ab"s},
    {"dropped reference joins its neighbours", "&#&#0;38;"s, "&"s},
    {"0 byte in the page is dropped",
     "a\x00"
     "b&#65;"s,
     "abA"s},
    {"no digits is no reference", "&#;&#x41;"s, "&#;&#x41;"s},
    {"lines trimmed", "  x\x81\x40\r\ny"s, "x\r\ny"s},
    {"full-width blank at a line start stays", "\x81\x40x"s, "\x81\x40x"s},
    {"four line ends become two", "a\r\n\r\n\r\n\r\nb"s, "a\r\n\r\nb"s},
    {"lone CR and LF split lines", "a\rb\nc\r\r\nd"s, "a\r\nb\r\nc\r\n\r\nd"s},
    {"tabs before a line end go", "a\t \t\r\nb"s, "a\r\nb"s},
    {"br adds no line break", "a<br>b<p>c"s, "abc"s},
    {"script text stays", "<script>x=1;</script>"s, "x=1;"s},
};

// Each page is checked twice: its body against the listed text, and its whole output against the
// plain version, run on a separate TAWKStr so the two share no pattern state.
TEST_F(HtmlToTextTest, GivesTheListedEffects) {
    for (const auto& C : kPageCases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(Hex(Body(C.Page)), Hex(C.Text));
        TAWKStr Plain;
        EXPECT_EQ(Hex(HtmlToText(AWK, C.Page)), Hex(PlainHtmlToText(Plain, C.Page)));
    }
}

// Each line is 34 bytes, so the page is 680,000 bytes, a little over ten blocks of 64 KiB; the
// last check shows the pump leaves the output unchanged.
TEST_F(HtmlToTextTest, CallsThePumpAtABoundedRate) {
    int Calls = 0;
    std::string Page;
    for (int K = 0; K < 20000; ++K) Page += "<p>&#65;&#66; <img alt=\"x\"> line\r\n";
    const std::string Text = HtmlToText(AWK, Page, [&] { ++Calls; });
    EXPECT_GT(Calls, 5);
    EXPECT_LT(Calls, 200) << "about one call per 64 KiB per step";
    EXPECT_EQ(HtmlToText(AWK, Page), Text);
}

// ---- the plain steps -----------------------------------------------------------------

TEST(GetAltText, FindsAltByPlainSubstringSearch) {
    // A lowercase alt=" wins whenever present, even when empty; otherwise ALT=" is used; "Alt" is
    // neither, and an unclosed quote gives nothing.
    const std::pair<std::string, std::string> Cases[] = {
        {"<img alt=\"a b\">", "a b"},
        {"<img ALT=\" x \">", "x"},
        {"<img alt=\"\" ALT=\"x\">", ""},
        {"<img ALT=\"x\" alt=\"y\">", "y"},
        {"<img alt=\"x>", ""},
        {"<img Alt=\"x\">", ""},
        {"<img>", ""},
    };
    for (const auto& [Tag, Alt] : Cases) {
        SCOPED_TRACE(Tag);
        EXPECT_EQ(GetAltText(Tag), Alt);
    }
}

// In the second case the lowercase pass leaves "[<IMG] alt="3">", whose "<IMG" tag then takes the
// lowercase alt that follows it.
TEST(ReplaceImgTags, ReplacesLowerCaseTagsBeforeUpperCase) {
    EXPECT_EQ(ReplaceImgTags("<IMG alt=\"1\"><img alt=\"2\">"), "[1][2]");
    EXPECT_EQ(ReplaceImgTags("<img alt=\"<IMG\"> alt=\"3\">"), "[[3]") << "an IMG made by the first pass";
    EXPECT_EQ(ReplaceImgTags("a<img alt=\"1\""), "a<img alt=\"1\"");
    EXPECT_EQ(ReplaceImgTags("<img>x<img alt=\"1\""), "x<img alt=\"1\"");
}

TEST(StripTags, RemovesFromEachLessThanToItsGreaterThan) {
    EXPECT_EQ(StripTags("a<b>c</b>d"), "acd");
    EXPECT_EQ(StripTags("a>b<c"), "a>b");
    EXPECT_EQ(StripTags("<<a>b>c"), "b>c");
}

// Codes above 2147483647 and a reference with no digits both read as 32, a blank; leading zeros do
// not count toward the overflow.
TEST(CharRefCode, ReadsTheDigitsByTheIntegerRule) {
    EXPECT_EQ(CharRefCode("&#65;"), 65);
    EXPECT_EQ(CharRefCode("&#2147483647;"), 2147483647);
    EXPECT_EQ(CharRefCode("&#2147483648;"), 32);
    EXPECT_EQ(CharRefCode("&#000000000000000012;"), 12);
    EXPECT_EQ(CharRefCode("&#;"), 32);
}

// ---- one pass against the plain version --------------------------------------------

// Pieces that make references, tags, comments and quotes form, break and
// re-form, with lead bytes next to "&", "<" and ">".
const std::vector<std::string> kPieces = {
    "&",     "#",      ";",      "3",       "8",       "5",        "6",
    "0",     "1",      "&#38;",  "&#35;",   "&#59;",   "&#51;",    "&#54;",
    "&#53;", "&#130;", "&#131;", "&#60;",   "&#62;",   "&#0;",     "&#9999999999;",
    "&amp;", "&lt;",   "&gt;",   "&nbsp;",  "&quot;",  "quot;",    "nbsp;",
    "<",     ">",      "!",      "-",       "<!--",    "-->",      "<img",
    "<IMG",  "<im",    "g",      " alt=\"", " ALT=\"", "\"",       "x",
    " ",     "\t",     "\r",     "\n",      "\r\n",    "\x81\x40", "\x83\x5C",
    "\x82",  "\x82&",  "\x82<",  "\x82>",   "\x00"s,
};

std::string RandomPage(std::mt19937& Rng) {
    std::string P;
    const int Count = std::uniform_int_distribution<int>(0, 40)(Rng);
    for (int K = 0; K < Count; ++K)
        P += kPieces[std::uniform_int_distribution<size_t>(0, kPieces.size() - 1)(Rng)];
    return P;
}

// QUILLET_RANDOM_COUNT overrides the default of 3000 pages; a value atoi cannot read gives 0 and
// so no pages.
int RandomCount() {
    const char* E = std::getenv("QUILLET_RANDOM_COUNT");
    return E ? std::atoi(E) : 3000;
}

// The fixed seed makes every run draw the same pages; a failing page is printed through Hex.
TEST(HtmlToText, MatchesThePlainStepsOnRandomPages) {
    TAWKStr Fast, Plain;
    std::mt19937 Rng(915);
    const int Count = RandomCount();
    for (int K = 0; K < Count; ++K) {
        const std::string Page = RandomPage(Rng);
        ASSERT_EQ(Hex(HtmlToText(Fast, Page)), Hex(PlainHtmlToText(Plain, Page))) << Hex(Page);
    }
}

// Each page chains or nests references so that decoding one forms another, checking the one-pass
// conversion against the plain version's rescans.
TEST(HtmlToText, MatchesThePlainStepsOnChainsOfReferences) {
    TAWKStr Fast, Plain;
    const std::string Pages[] = {
        "&#38;#38;#38;#38;#65;;;;",
        "&#" + std::string(300, '1') + "&#59;",
        "&#5&#5&#5&#5&#38;#51;;3;5;",
        "&#&#&#&#51;&#56;;&#59;",
        "&#130;&#130;&#65;&#65;",
        "&#38;&#35;&#54;&#53;&#59;",
        "<im&#103; alt=\"q\">",
        "&#60;img alt=\"q\">",
        "<!&#45;- x -->y",
        "a&#" + std::string(40, '0') + "65;",
        "&&&&&#38;#35;&#35;#51;;",
        "&#&#&#&#&#51;&#51;;&#59;;",
        "&#&&#&&#35;&#35;&#49;&#59;",
    };
    for (const auto& Page : Pages) {
        SCOPED_TRACE(Page);
        EXPECT_EQ(Hex(HtmlToText(Fast, Page)), Hex(PlainHtmlToText(Plain, Page)));
    }
}

// Runs of line ends, which the conversion shrinks without the matcher: a
// CR right after a lead byte is that character's second byte to the
// matcher, and begins no run.
TEST(HtmlToText, MatchesThePlainStepsOnRunsOfLineEnds) {
    TAWKStr Fast, Plain;
    const std::string Pages[] = {
        "\x82\r\n\r\n\r\nb",
        "\x82\r\n\r\n\r\n\r\n",
        "\r\n\r\n\r\n",
        "a\r\r\r\rb\n\n\n",
        "\x81\x40\r\n\r\n\x81\x40\r\n\r\nx",
        "\x83\x5C\n\n\n\x83",
        std::string(1000, '\n') + "x",
    };
    for (const auto& Page : Pages) {
        SCOPED_TRACE(Hex(Page));
        EXPECT_EQ(Hex(HtmlToText(Fast, Page)), Hex(PlainHtmlToText(Plain, Page)));
    }
}

}  // namespace
