// Pattern parser: tree shapes as dumps (pattern -> dump tables), the
// errors with their positions, negated classes, the bounds against hostile
// patterns, and a randomized check of classes and alternations against a
// plain set-of-codes oracle.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "regex/AWKStr.h"
#include "regex/REParser.h"

namespace {

struct ParseCase {
    const char* Pattern;
    const char* Dump;
};

std::string Parsed(const std::string& Pattern) {
    TREParser P(Pattern);
    P.Run();
    const std::string Check = CheckParseTree(*P.Tree);
    return Check.empty() ? DumpTree(*P.Tree) : "invalid tree: " + Check;
}

// "E<n>@<pos>" for the ERegExpParser a pattern raises, "" when it parses.
std::string ParseError(const std::string& Pattern) {
    try {
        TREParser P(Pattern);
        P.Run();
        return "";
    } catch (const ERegExpParser& E) {
        return "E" + std::to_string(REMessageNumber(E.what())) + "@" + std::to_string(E.ErrorPos);
    }
}

const char* const kDot = "alt{alt{chr{01-09}chr{0B-0C}}chr{0E-FCFC}}";

}  // namespace

TEST(TREParser, BuildsExpectedTree) {
    const ParseCase Cases[] = {
        {"", "emp"},
        {"a|", "alt{chr{61}emp}"},
        {"|", "alt{empemp}"},
        {"()", "emp"},
        {"(|a)", "alt{empchr{61}}"},
        {"|b", "alt{empchr{62}}"},
        {"abc", "cat{cat{chr{61}chr{62}}chr{63}}"},
        {"a|b|c", "alt{alt{chr{61}chr{62}}chr{63}}"},
        {"ab|cd|ef", "alt{alt{cat{chr{61}chr{62}}cat{chr{63}chr{64}}}cat{chr{65}chr{66}}}"},
        {"a*", "star{chr{61}}"},
        {"a+", "cat{#1=chr{61}star{#1}}"},
        {"a?", "alt{chr{61}emp}"},
        {"(ab)+", "cat{#1=cat{chr{61}chr{62}}star{#1}}"},
        {"ab*c", "cat{cat{chr{61}star{chr{62}}}chr{63}}"},
        {"((a))", "chr{61}"},
        {"\x82\xA0\x83\x5C", "cat{chr{82A0}chr{835C}}"},  // trail byte 0x5C is no backslash
        {"\\(\\*", "cat{chr{28}chr{2A}}"},
        {"^a$", "cat{cat{head{5E}chr{61}}tail{24}}"},
        {"a^b", "cat{cat{chr{61}head{5E}}chr{62}}"},
        {"[abc]", "alt{alt{chr{61}chr{62}}chr{63}}"},
        {"[aa]", "alt{#1=chr{61}#1}"},
        {"[a-z]", "chr{61-7A}"},
        {"[a-]", "alt{chr{61}chr{2D}}"},
        {"[^^]", "alt{alt{alt{chr{0B-0C}chr{01-09}}chr{0E-5D}}chr{5F-FCFC}}"},
        {".", kDot},
        {"[^\\x01-\\x7F]", "chr{80-FCFC}"},
        {"[^\\n]", "alt{alt{chr{0B-0C}chr{01-09}}chr{0E-FCFC}}"},
        {"[^a-z]", "alt{alt{alt{chr{0B-0C}chr{01-09}}chr{0E-60}}chr{7B-FCFC}}"},
        // Overlapping class ranges are made disjoint before the subtraction.
        {"[^a-cb-d]", "alt{alt{alt{chr{0B-0C}chr{01-09}}chr{0E-60}}chr{65-FCFC}}"},
        {"[^a-d]", "alt{alt{alt{chr{0B-0C}chr{01-09}}chr{0E-60}}chr{65-FCFC}}"},
        // Neither LF nor CR nor NUL.
        {"[^a]", "alt{alt{alt{chr{0B-0C}chr{01-09}}chr{0E-60}}chr{62-FCFC}}"},
        {"[^\\0-\\x5]", "alt{alt{chr{0B-0C}chr{0E-FCFC}}chr{06-09}}"},
        {"[^\\xFCFC]", "alt{alt{chr{0B-0C}chr{01-09}}chr{0E-FCFB}}"},
        // A negated class that leaves nothing of "." is the one leaf no text
        // can hold.
        {"[^\\x01-\\xFCFC]", "chr{FFFC}"},
        {"[^\\0-\\xFFFF]", "chr{FFFC}"},
        {"[^\\x01-\\x09\\x0B\\x0C\\x0E-\\xFCFC]", "chr{FFFC}"},
        {"a[^\\x01-\\xFCFC]*b", "cat{cat{chr{61}star{chr{FFFC}}}chr{62}}"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pattern);
        EXPECT_EQ(Parsed(C.Pattern), C.Dump);
    }
}

// A negated class that leaves nothing of "." reaches the matcher as a part
// that matches no character, whatever the text holds.
TEST(TREParser, ClassCoveringEveryCharacterMatchesNothingThroughTheMatcher) {
    struct Case {
        const char* Pattern;
        const char* Text;
        int Pos, Len;
    } const Cases[] = {
        {"[^\\x01-\\xFCFC]", "ab\x82\xA0\xFC\xFC\xFF", 0, 0},
        {"a[^\\x01-\\xFCFC]", "aaa", 0, 0},
        {"a[^\\x01-\\xFCFC]*b", "xaab", 3, 2},  // the starred part matches empty only
        {"[^\\x01-\\xFCFC]|b", "ab", 2, 1},
        {"[^\\x01-\\xFCFC]$", "a", 0, 0},
        {"[^\\0-\\xFFFF]?c", "c", 1, 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pattern);
        TAWKStr AWK;
        AWK.SetRegExp(C.Pattern);
        int Pos = -1, Len = -1;
        AWK.Match(C.Text, Pos, Len);
        EXPECT_EQ(Pos, C.Pos);
        EXPECT_EQ(Len, C.Len);
    }
}

TEST(TREParser, NegatedClassItemsNeverEnterTheTree) {
    TREParser P("[^a-cx]");
    P.Run();
    EXPECT_EQ(DumpLeafList(*P.Tree), "0B-0C 01-09 0E-60 64-77 79-FCFC");
}

TEST(TREParser, RaisesTheErrorWithItsPosition) {
    const ParseCase Cases[] = {
        {"a**", "E10@4"},    {"*a", "E10@2"},  {"a?+", "E10@4"},     {"a+*", "E10@4"},   {"]", "E10@2"},
        {"a|*", "E10@4"},    {"(*)", "E10@3"}, {"a)", "E8@3"},       {"a)b(", "E8@3"},   {"(a", "E9@3"},
        {"(a|b", "E9@5"},    {"((a)", "E9@5"}, {"[]", "E7@3"},       {"[^]", "E7@4"},    {"a[]b", "E7@4"},
        {"[", "E5@2"},       {"[^a", "E5@4"},  {"[^a-", "E5@5"},     {"[z-a]", "E6@5"},  {"[^z-a]", "E6@6"},
        {"\\", "E2@2"},      {"\\xg", "E3@4"}, {"\\200000", "E4@8"}, {"ab\x82", "E1@3"}, {"(a\x82", "E1@3"},
        {"(a\x82)", "E9@5"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pattern);
        EXPECT_EQ(ParseError(C.Pattern), C.Dump);
    }
}

TEST(TREParser, RefusesGroupsNestedDeeperThanTheLimit) {
    const std::string Deep(10000, '(');
    EXPECT_EQ(ParseError(Deep), "E13@" + std::to_string(REMaxGroupDepth + 2));
    EXPECT_EQ(ParseError(Deep + "a" + std::string(10000, ')')), "E13@" + std::to_string(REMaxGroupDepth + 2));
    // Up to the limit the groups parse, however they are arranged.
    const std::string AtLimit = std::string(REMaxGroupDepth, '(') + "a" + std::string(REMaxGroupDepth, ')');
    EXPECT_EQ(Parsed(AtLimit), "chr{61}");
    std::string Siblings;
    for (int i = 0; i < 5000; ++i) Siblings += "(a)";
    EXPECT_EQ(ParseError(Siblings), "");
}

TEST(TREParser, ParsesLongFlatPatternsWithoutDeepRecursion) {
    // Sequences and alternatives are loops: 90,000 characters, and 45,000
    // branches, parse on the normal stack (the tree itself is that deep).
    EXPECT_EQ(ParseError(std::string(90000, 'a')), "");
    // Refused where the reading had got to, just past the end (positions
    // are kept modulo 65536).
    EXPECT_EQ(ParseError(std::string(REMaxNodeCount + 1, 'a')),
              "E14@" + std::to_string((REMaxNodeCount + 2) % 65536));
    std::string Branches;
    for (int i = 0; i < 45000; ++i) Branches += "a|";
    EXPECT_EQ(ParseError(Branches), "");
}

// 500 ranges that all overlap their neighbours: the disjoint-making ends
// with the 999 elementary pieces and every class range rewritten into them.
TEST(TREParser, MakesManyOverlappingRangesDisjoint) {
    const int Count =
        std::getenv("QUILLET_REGEX_RANGES") ? std::atoi(std::getenv("QUILLET_REGEX_RANGES")) : 500;
    std::string P = "[";
    for (int i = 0; i < Count; ++i) {
        char Buf[32];
        std::snprintf(Buf, sizeof Buf, "\\x%04X-\\x%04X", 0x1000 + i, 0x1000 + i + Count);
        P += Buf;
    }
    P += "]";
    TREParser Parser(P);
    Parser.Run();
    EXPECT_EQ(CheckParseTree(*Parser.Tree), "");
    EXPECT_EQ(Parser.Tree->LeafList.size(), static_cast<size_t>(2 * Count - 1));
}

TEST(TREParser, RefusesPatternsWhoseTreeOutgrowsTheLimits) {
    // 700 ranges overlapping in a staircase would split into about 120,000
    // records.
    std::string Stairs = "[";
    for (int i = 0; i < 700; ++i) {
        char Buf[32];
        std::snprintf(Buf, sizeof Buf, "\\x%04X-\\x%04X", 0x1000 + i, 0x1000 + i + 700);
        Stairs += Buf;
    }
    // The splitting runs once the whole class is read.
    EXPECT_EQ(ParseError(Stairs + "]"), "E14@" + std::to_string(Stairs.size() + 2));
    // More distinct ranges than REMaxLeafCount.
    std::string Codes;
    for (unsigned C = 0x1000; C < 0x1000 + REMaxLeafCount + 1; ++C) {
        char Buf[16];
        std::snprintf(Buf, sizeof Buf, "\\x%04X", C);
        Codes += Buf;
    }
    EXPECT_EQ(ParseError(Codes), "E14@" + std::to_string(Codes.size() + 1));
    EXPECT_EQ(ParseError(Codes.substr(6)), "");  // one fewer fits
}

namespace {

// Randomized check: alternations of literals, ".", classes and negated
// classes over codes that sit at the edges (0, LF, CR, the "." limits,
// 0xFFFF, a two-byte character with trail 0x5C) must cover exactly the
// codes a plain set model gives, with disjoint leaves.
using CodeSet = std::bitset<65536>;

const TREChar kEdges[] = {0,    1,    2,    9,    10,   11,     13,     14,     0x5C,   0x5E,   0x61,
                          0x62, 0x63, 0x7F, 0x80, 0xFF, 0x835C, 0xFCFB, 0xFCFC, 0xFCFD, 0xFFFE, 0xFFFF};

CodeSet DotSet() {
    CodeSet S;
    for (unsigned C = 1; C <= 0xFCFC; ++C)
        if (C != 10 && C != 13) S.set(C);
    return S;
}

std::string Esc(TREChar C) {
    char Buf[8];
    std::snprintf(Buf, sizeof Buf, "\\x%04X", static_cast<unsigned>(C));
    return Buf;
}

// Codes matched by a tree of leaves and unions (no other kinds expected).
CodeSet Covered(const TRENode* Root, bool& Ok) {
    CodeSet S;
    std::vector<const TRENode*> Stack{Root};
    while (!Stack.empty()) {
        const TRENode* N = Stack.back();
        Stack.pop_back();
        if (N->Kind == reop_Char) {
            for (unsigned C = N->Range.Lo; C <= N->Range.Hi; ++C) S.set(C);
        } else if (N->Kind == reop_Union) {
            Stack.push_back(N->Left);
            Stack.push_back(N->Right);
        } else {
            Ok = false;
        }
    }
    return S;
}

}  // namespace

TEST(TREParser, ClassesAndAlternationsCoverTheCodesOfTheirItems) {
    const int Rounds =
        std::getenv("QUILLET_REGEX_ROUNDS") ? std::atoi(std::getenv("QUILLET_REGEX_ROUNDS")) : 150;
    std::mt19937 Rng(20261215);
    auto Pick = [&](int N) { return static_cast<int>(Rng() % static_cast<unsigned>(N)); };
    const CodeSet Dot = DotSet();
    for (int Round = 0; Round < Rounds; ++Round) {
        std::string Pattern;
        CodeSet Expected;
        const int Alternatives = 1 + Pick(4);
        for (int A = 0; A < Alternatives; ++A) {
            if (A) Pattern += '|';
            const int Form = Pick(6);
            if (Form == 0) {
                Pattern += '.';
                Expected |= Dot;
                continue;
            }
            const TREChar Lit = kEdges[1 + Pick(std::size(kEdges) - 1)];  // not 0 alone: "\x0000" is fine too
            if (Form == 1) {
                Pattern += Esc(Lit);
                Expected.set(Lit);
                continue;
            }
            const bool Negated = Form == 5;
            CodeSet Items;
            Pattern += Negated ? "[^" : "[";
            for (int I = 1 + Pick(4); I > 0; --I) {
                TREChar Lo = kEdges[Pick(std::size(kEdges))], Hi = kEdges[Pick(std::size(kEdges))];
                if (Hi < Lo) std::swap(Lo, Hi);
                Pattern += Esc(Lo);
                if (Lo != Hi || Pick(2))
                    Pattern += "-" + Esc(Hi);
                else
                    Hi = Lo;
                for (unsigned C = Lo; C <= Hi; ++C) Items.set(C);
            }
            Pattern += ']';
            if (!Negated) {
                Expected |= Items;
            } else {
                CodeSet Rest = Dot & ~Items;
                if (Rest.none()) Rest.set(RENoCharCode);
                Expected |= Rest;
            }
        }
        SCOPED_TRACE(Pattern);
        TREParser P(Pattern);
        ASSERT_NO_THROW(P.Run());
        ASSERT_EQ(CheckParseTree(*P.Tree), "");
        bool Ok = true;
        const CodeSet Got = Covered(P.Tree->Root, Ok);
        EXPECT_TRUE(Ok);
        EXPECT_TRUE(Got == Expected);
    }
}
