// Parse tree: node factory, the any-character node, splitting of
// overlapping leaves (shapes as dumps, shared records as "#n"), and the
// lists' bookkeeping. Patterns are parsed where that reads best; the
// operations are called directly for the ends of the code range.
#include <gtest/gtest.h>

#include <string>

#include "regex/REParseTree.h"
#include "regex/REParser.h"

namespace {

struct SplitCase {
    const char* Pattern;
    const char* Tree;
    const char* Leaves;
};

}  // namespace

TEST(TREParseTree, SplitsOverlappingLeavesIntoSharedPieces) {
    const SplitCase Cases[] = {
        {"a|a", "alt{#1=chr{61}#1}", "61"},
        // The leaf of "m" is the very record the literal uses.
        {"[a-z]|m", "alt{alt{alt{chr{61-6C}#1=chr{6D}}chr{6E-7A}}#1}", "6D 61-6C 6E-7A"},
        // Proper overlap: the middle piece is shared by both unions.
        {"[a-m]|[h-z]", "alt{alt{chr{61-67}#1=chr{68-6D}}alt{#1chr{6E-7A}}}", "61-67 68-6D 6E-7A"},
        // Same start: the shorter leaf stays a leaf.
        {"[a-m]|[a-z]", "alt{#1=chr{61-6D}alt{#1chr{6E-7A}}}", "61-6D 6E-7A"},
        // Same end.
        {"[a-z]|[m-z]", "alt{alt{chr{61-6C}#1=chr{6D-7A}}#1}", "6D-7A 61-6C"},
        // Ranges from code 0 and to code 0xFFFF: no piece wraps around.
        {"[\\0-\\5]|[\\0-\\11]", "alt{#1=chr{00-05}alt{#1chr{06-09}}}", "00-05 06-09"},
        {"[\\xFFF0-\\xFFFF]|[\\xFFF5-\\xFFFF]", "alt{alt{chr{FFF0-FFF4}#1=chr{FFF5-FFFF}}#1}",
         "FFF5-FFFF FFF0-FFF4"},
        {"[\\0-\\xFFFF]|[\\x5-\\xFFFF]", "alt{alt{chr{00-04}#1=chr{05-FFFF}}#1}", "05-FFFF 00-04"},
        {"[\\0-\\xFFFF]|[\\0-\\x5]", "alt{alt{#1=chr{00-05}chr{06-FFFF}}#1}", "00-05 06-FFFF"},
        // "^" not at the start: the any-character leaf is split around 0x5E.
        {"(.^)", "cat{alt{alt{chr{01-09}chr{0B-0C}}alt{alt{chr{0E-5D}chr{5E}}chr{5F-FCFC}}}head{5E}}",
         "0B-0C 01-09 5E 0E-5D 5F-FCFC"},
        {"", "emp", ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pattern);
        TREParser P(C.Pattern);
        P.Run();
        EXPECT_EQ(DumpTree(*P.Tree), C.Tree);
        EXPECT_EQ(DumpLeafList(*P.Tree), C.Leaves);
    }
}

TEST(TREParseTree, SplitsTheAnyCharLeafAtTheCodeOfALaterHead) {
    TREParser P("x(.a|^b)");
    P.Run();
    EXPECT_EQ(DumpLeafList(*P.Tree), "78 0B-0C 01-09 61 5E 62 79-FCFC 0E-5D 5F-60 63-77");
    // The 0x5E piece of "." is the leaf that the "^" node's code made.
    const TRENode* Leaf5E = P.Tree->LeafList[4].get();
    EXPECT_EQ(Leaf5E->Range, (TRECharRange{0x5E, 0x5E}));
    bool Found = false;
    for (const auto& N : P.Tree->NodeList)
        if (N->Kind == reop_Union && (N->Left == Leaf5E || N->Right == Leaf5E)) Found = true;
    EXPECT_TRUE(Found);
}

TEST(TREParseTree, MakeLeafReturnsTheOneRecordOfARange) {
    TREParseTree T;
    TRENode* A = T.MakeLeaf(1, 5);
    EXPECT_EQ(T.MakeLeaf(1, 5), A);
    EXPECT_NE(T.MakeLeaf(1, 6), A);
    EXPECT_EQ(T.MakeLeafIfValid(5, 1), nullptr);
    EXPECT_EQ(T.MakeLeafIfValid(1, 5), A);
    EXPECT_EQ(T.LeafList.size(), 2u);
    EXPECT_TRUE(T.NodeList.empty());
}

TEST(TREParseTree, MakeAnyCharNodeMakesItsLeavesInAFixedOrder) {
    TREParseTree T;
    TRENode* Pre = T.MakeLeaf(1, 9);
    TRENode* N = T.MakeAnyCharNode();
    EXPECT_EQ(DumpTree(N), "alt{alt{chr{01-09}chr{0B-0C}}chr{0E-FCFC}}");
    EXPECT_EQ(DumpLeafList(T), "01-09 0B-0C 0E-FCFC");  // (1,9) reused
    EXPECT_EQ(N->Left->Left, Pre);
    T.MakeAnyCharNode();
    EXPECT_EQ(T.LeafList.size(), 3u);
}

TEST(TREParseTree, HeadAndTailNodesAddTheirCodeAsAnUnlinkedLeaf) {
    TREParseTree T;
    TRENode* H = T.MakeLHeadNode('^');
    TRENode* E = T.MakeLTailNode('$');
    EXPECT_EQ(DumpTree(H), "head{5E}");
    EXPECT_EQ(DumpTree(E), "tail{24}");
    EXPECT_EQ(DumpLeafList(T), "5E 24");
    EXPECT_EQ(T.NodeList.size(), 2u);
}

TEST(TREParseTree, SplitOverlapLeavesDisjointAndEqualRangesAlone) {
    TREParseTree T;
    TRENode* A = T.MakeLeaf(1, 5);
    TRENode* B = T.MakeLeaf(6, 9);
    EXPECT_FALSE(T.SplitOverlap(A, B));
    EXPECT_FALSE(T.SplitOverlap(A, A));
    EXPECT_EQ(DumpLeafList(T), "01-05 06-09");
    TRENode* C = T.MakeLeaf(5, 6);
    EXPECT_TRUE(T.SplitOverlap(C, A));  // A = (1,4) + (5,5); C = (5,5) + (6,6)
    EXPECT_EQ(DumpTree(A), "alt{chr{01-04}chr{05}}");
    EXPECT_EQ(DumpTree(C), "alt{chr{05}chr{06}}");
    EXPECT_EQ(A->Right, C->Left);
    EXPECT_EQ(DumpLeafList(T), "06-09 01-04 05 06");
}

TEST(TREParseTree, LeafToUnionWithoutTwoPartsIsAFatalError) {
    TREParseTree T;
    TRENode* A = T.MakeLeaf(1, 5);
    TRENode* B = T.MakeLeaf(1, 2);
    try {
        T.LeafToUnion(A, B, nullptr);
        FAIL();
    } catch (const ERegExpParser&) {
        FAIL() << "a plain Exception is expected";
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), SREParseTreeFatal);
    }
    EXPECT_EQ(A->Kind, reop_Char);
    EXPECT_NO_THROW(T.LeafToUnion(A, B, B));
    EXPECT_EQ(A->Kind, reop_Union);
    EXPECT_THROW(T.LeafToUnion(A, B, B), Exception);  // no longer a leaf of the list
}

TEST(TREParseTree, DisposeNodesEmptiesEverythingAndCanRepeat) {
    TREParser P("a|[b-d]x*");
    P.Run();
    TREParseTree& T = *P.Tree;
    ASSERT_NE(T.Root, nullptr);
    T.DisposeNodes();
    EXPECT_EQ(T.Root, nullptr);
    EXPECT_TRUE(T.NodeList.empty());
    EXPECT_TRUE(T.LeafList.empty());
    T.DisposeNodes();
    EXPECT_EQ(DumpTree(T), "nil");
    // The range index is cleared too: a leaf made afterwards is new.
    TRENode* Fresh = T.MakeLeaf('a', 'a');
    ASSERT_EQ(T.LeafList.size(), 1u);
    EXPECT_EQ(Fresh, T.LeafList[0].get());
}

TEST(TREParseTree, MakeLeavesDisjointOnATreeWithoutLeavesDoesNothing) {
    TREParseTree T;
    T.Root = T.MakeInternalNode(reop_Empty, nullptr, nullptr);
    T.MakeLeavesDisjoint();
    EXPECT_EQ(DumpTree(T), "emp");
    EXPECT_TRUE(T.LeafList.empty());
}

TEST(DumpTree, WritesDeepTreesWithoutRecursing) {
    TREParseTree T;
    TRENode* N = T.MakeLeaf('a', 'a');
    for (int i = 0; i < 90000; ++i) N = T.MakeInternalNode(reop_Closure, N, nullptr);
    const std::string D = DumpTree(N);
    EXPECT_EQ(D.size(), 90000 * 6 + 7u);
    EXPECT_EQ(D.substr(0, 10), "star{star{");
}
