// Parse tree of one pattern: a directed acyclic graph of seven node kinds
// whose leaves carry character ranges. There is at most one leaf record per
// range, so every place of the pattern that stands for a range points at
// the same leaf. MakeLeavesDisjoint then splits overlapping leaves and
// rewrites each split leaf in place into a union of its pieces, so every
// parent that referred to it now refers to the union; afterwards the leaf
// ranges (and the codes of "^"/"$" nodes) are pairwise disjoint or equal,
// which the NFA/DFA construction relies on.
//
// Ownership: the tree's two lists own every node; no node is freed through
// a parent (a node may have several). Hands on: Root, walked by the NFA
// construction. Failure: LeafToUnion without two parts raises Exception
// (SREParseTreeFatal); no pattern leads there.
// Covered by tests/regex/REParseTreeTest.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Classes.h"
#include "regex/REScanner.h"

// Codes Lo..Hi, both inclusive; Lo <= Hi in every range stored in a node.
struct TRECharRange {
    TREChar Lo;
    TREChar Hi;
    friend bool operator==(const TRECharRange&, const TRECharRange&) = default;
};

enum TRENodeOp : uint8_t {
    reop_Char = 0,     // leaf: Range
    reop_LHead = 1,    // "^": Range = (0x5E, 0x5E)
    reop_LTail = 2,    // "$": Range = (0x24, 0x24)
    reop_Concat = 3,   // Left followed by Right
    reop_Union = 4,    // Left or Right
    reop_Closure = 5,  // zero or more Left; Right is null
    reop_Empty = 6,    // the empty string; Left and Right null
};

// A fixed-size node record. Kinds 0-2 use Range, kinds 3-6 Left/Right
// (the fields of the other group are left zero/null).
struct TRENode {
    TRENodeOp Kind = reop_Empty;
    TRENode* Left = nullptr;
    TRENode* Right = nullptr;
    TRECharRange Range = {0, 0};
    uint32_t States = 0;  // NFA states its subtree makes (kinds 3-6)
    uint32_t Pos = 0;     // the parser's pattern position when it was made
};

// The code of the leaf that a negated class covering every character of "."
// becomes (e.g. [^\x01-\xFCFC]): no text can hold it (0xFF is no lead byte)
// and it lies below the engine's reserved marks 0xFFFD-0xFFFF, so the leaf
// matches no character and every later stage still gets a node.
inline constexpr TREChar RENoCharCode = 0xFFFC;

// Limits against hostile patterns. The disjoint-making compares leaves
// pairwise and a chain of n ranges that each overlap the next few hundred
// splits into about n*n/4 records, which every later stage would then walk.
// Real patterns have a few dozen leaves; past these limits a tree operation
// raises ERegExpParser (SRETooComplex, position 0) instead.
inline constexpr size_t REMaxLeafCount = 10000;   // leaves in LeafList
inline constexpr size_t REMaxNodeCount = 100000;  // records of both lists

// Most NFA states one pattern may make. "+" copies its operand's states, so
// nested "+" doubles the count per level ("((((a+)+)+)+)..."); real
// patterns stay in the hundreds. Beyond the limit compiling fails cleanly, at
// the position where the parser's nodes first needed too many states.
inline constexpr int REMaxNFAStates = 20000;

// Our own message: a pattern whose automaton exceeds a size limit.
// 正規表現が複雑すぎます。
inline constexpr char SREPatternTooComplex[] =
    "\x90\xB3\x8BK\x95\\\x8C\xBB\x82\xAA\x95\xA1\x8EG\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81"
    "B";
static_assert(sizeof(SREPatternTooComplex) - 1 == 24);

class TREParseTree : public TObject {
public:
    TREParseTree() = default;
    ~TREParseTree() override;
    TREParseTree(const TREParseTree&) = delete;
    TREParseTree& operator=(const TREParseTree&) = delete;

    // The top node; null while the tree is empty.
    TRENode* Root = nullptr;
    // Owns every record that is not a leaf (internal, "^"/"$" nodes and
    // former leaves rewritten into unions), in creation order.
    std::vector<std::unique_ptr<TRENode>> NodeList;
    // Owns the leaves, in order of creation, at most one per range. Read
    // freely; change only through the operations below.
    std::vector<std::unique_ptr<TRENode>> LeafList;
    // The 1-based pattern position the parser has reached; each node made
    // records it (TRENode.Pos).
    uint32_t SourcePos = 0;
    // The first SourcePos at which a node's NFA would pass REMaxNFAStates
    // (0 while none has): where the NFA construction says the pattern
    // became too complex.
    uint32_t NFALimitPos = 0;

    // Each operation that adds a record raises ERegExpParser (SRETooComplex)
    // when the lists would pass REMaxLeafCount / REMaxNodeCount.

    // A new node of Kind with those children, owned by NodeList; notes
    // NFALimitPos when the NFA of the node would pass REMaxNFAStates.
    TRENode* MakeInternalNode(TRENodeOp Kind, TRENode* Left, TRENode* Right);
    // The leaf whose range is exactly (Lo, Hi), made (and appended to
    // LeafList) when there is none. The caller guarantees Lo <= Hi.
    TRENode* MakeLeaf(TREChar Lo, TREChar Hi);
    // Null when Hi < Lo, else MakeLeaf(Lo, Hi).
    TRENode* MakeLeafIfValid(TREChar Lo, TREChar Hi);
    // A new "^" / "$" node with range (Code, Code), owned by NodeList; also
    // makes (or finds) the unlinked leaf (Code, Code) so that the
    // disjoint-making treats the code like any other range.
    TRENode* MakeLHeadNode(TREChar Code);
    TRENode* MakeLTailNode(TREChar Code);
    // "." : codes 1..0xFCFC except LF and CR. Makes (or reuses) the leaves
    // (11,12), (1,9), the union of (1,9) and (11,12), the leaf (14,0xFCFC)
    // and returns the union of the first union and that leaf.
    virtual TRENode* MakeAnyCharNode();
    // Rewrites Leaf into the union of Left and Right and moves its record
    // from LeafList to the end of NodeList. Raises Exception
    // (SREParseTreeFatal) when a part is null or Leaf is not in LeafList.
    void LeafToUnion(TRENode* Leaf, TRENode* Left, TRENode* Right);
    // Splits two overlapping leaves into pieces (rewriting one or both into
    // unions); false, changing nothing, when they do not overlap or have
    // the same range.
    bool SplitOverlap(TRENode* A, TRENode* B);
    // Splits until the ranges in LeafList are pairwise disjoint.
    void MakeLeavesDisjoint();
    // Removes (and frees) the leaf at Index of LeafList; for callers that
    // use a tree as a scratch set of ranges (the negated class).
    void DeleteLeaf(size_t Index);
    // Frees every node, empties both lists, Root := null. Idempotent.
    void DisposeNodes();

private:
    // Range (Lo << 16 | Hi) -> its leaf in LeafList; answers MakeLeaf's
    // search without a scan (there is at most one leaf per range).
    std::unordered_map<uint32_t, TRENode*> FLeafIndex;
    size_t IndexOfLeaf(const TRENode* Leaf) const;
    void CheckRoomFor(bool Leaf) const;
};

// The tree below Root as text, for tests: leaves "chr{61}" or
// "chr{61-7A}" (hex codes, at least two digits), "head{5E}", "tail{24}", "cat{L R}" written
// "cat{LR}", "alt{LR}", "star{L}", "emp", "nil" for a missing node. A node
// reached more than once is written "#n=" + node at its first place and
// "#n" after (n counts from 1 in order of first appearance). Iterative:
// any depth.
std::string DumpTree(const TRENode* Root);
inline std::string DumpTree(const TREParseTree& Tree) {
    return DumpTree(Tree.Root);
}
// The ranges of LeafList in list order, space-separated ("0B-0C 01-09").
std::string DumpLeafList(const TREParseTree& Tree);
// Checks what a finished parse hands on: Root set; every node reached from
// it has a known kind and the children its kind needs and is owned by one
// of the lists, every leaf reached is in LeafList, and the LeafList ranges
// are valid and pairwise disjoint. Returns "" when all hold, else what
// failed. For tests and the fuzzer.
std::string CheckParseTree(const TREParseTree& Tree);
