// Parse tree: node factory, the any-character node, and the splitting of
// overlapping leaves. Every record is owned by NodeList or LeafList; a split
// leaf keeps its address (parents still point at it) and only moves from
// LeafList to NodeList.
#include "regex/REParseTree.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <utility>

namespace {

uint32_t RangeKey(TREChar Lo, TREChar Hi) {
    return static_cast<uint32_t>(Lo) << 16 | Hi;
}

// The ranges sorted by Lo; each must end before the next begins.
bool RangesDisjoint(std::vector<TRECharRange>& Ranges, size_t* Overlap = nullptr) {
    std::sort(Ranges.begin(), Ranges.end(),
              [](const TRECharRange& A, const TRECharRange& B) { return A.Lo < B.Lo; });
    for (size_t I = 1; I < Ranges.size(); ++I)
        if (Ranges[I].Lo <= Ranges[I - 1].Hi) {
            if (Overlap) *Overlap = I;
            return false;
        }
    return true;
}

bool LeavesAlreadyDisjoint(const std::vector<std::unique_ptr<TRENode>>& Leaves) {
    std::vector<TRECharRange> Ranges;
    Ranges.reserve(Leaves.size());
    for (const auto& L : Leaves) Ranges.push_back(L->Range);
    return RangesDisjoint(Ranges);
}

}  // namespace

TREParseTree::~TREParseTree() {
    DisposeNodes();
}

void TREParseTree::CheckRoomFor(bool Leaf) const {
    if (NodeList.size() + LeafList.size() >= REMaxNodeCount || (Leaf && LeafList.size() >= REMaxLeafCount))
        throw ERegExpParser(SRETooComplex, 0);
}

TRENode* TREParseTree::MakeInternalNode(TRENodeOp Kind, TRENode* Left, TRENode* Right) {
    CheckRoomFor(false);
    // The states of the NFA's walk: a concatenation makes one between its
    // parts, a closure two; "+" refers to its operand twice, and the walk
    // makes its states twice.
    uint64_t States = 0;
    if (Kind == reop_Concat || Kind == reop_Union)
        States = uint64_t{Left ? Left->States : 0} + (Right ? Right->States : 0) + (Kind == reop_Concat);
    else if (Kind == reop_Closure)
        States = uint64_t{Left ? Left->States : 0} + 2;
    if (States + 2 > static_cast<uint64_t>(REMaxNFAStates)) {
        States = std::min<uint64_t>(States, uint64_t{1} << 30);
        if (!NFALimitPos) NFALimitPos = std::max<uint32_t>(SourcePos, 1);
    }
    auto Node = std::make_unique<TRENode>();
    Node->Kind = Kind;
    Node->Left = Left;
    Node->Right = Right;
    Node->States = static_cast<uint32_t>(States);
    Node->Pos = SourcePos;
    NodeList.push_back(std::move(Node));
    return NodeList.back().get();
}

TRENode* TREParseTree::MakeLeaf(TREChar Lo, TREChar Hi) {
    const uint32_t Key = RangeKey(Lo, Hi);
    if (auto It = FLeafIndex.find(Key); It != FLeafIndex.end()) return It->second;
    CheckRoomFor(true);
    auto Leaf = std::make_unique<TRENode>();
    Leaf->Kind = reop_Char;
    Leaf->Range = {Lo, Hi};
    TRENode* Result = Leaf.get();
    LeafList.push_back(std::move(Leaf));
    try {
        FLeafIndex.emplace(Key, Result);
    } catch (...) {
        LeafList.pop_back();
        throw;
    }
    return Result;
}

TRENode* TREParseTree::MakeLeafIfValid(TREChar Lo, TREChar Hi) {
    return Hi < Lo ? nullptr : MakeLeaf(Lo, Hi);
}

TRENode* TREParseTree::MakeLHeadNode(TREChar Code) {
    TRENode* Node = MakeInternalNode(reop_LHead, nullptr, nullptr);
    Node->Range = {Code, Code};
    MakeLeaf(Code, Code);
    return Node;
}

TRENode* TREParseTree::MakeLTailNode(TREChar Code) {
    TRENode* Node = MakeInternalNode(reop_LTail, nullptr, nullptr);
    Node->Range = {Code, Code};
    MakeLeaf(Code, Code);
    return Node;
}

TRENode* TREParseTree::MakeAnyCharNode() {
    TRENode* VT_FF = MakeLeaf(11, 12);
    TRENode* Low = MakeLeaf(1, 9);
    TRENode* First = MakeInternalNode(reop_Union, Low, VT_FF);
    TRENode* Rest = MakeLeaf(14, 0xFCFC);
    return MakeInternalNode(reop_Union, First, Rest);
}

size_t TREParseTree::IndexOfLeaf(const TRENode* Leaf) const {
    // Recently made leaves are the ones split most often: search from the back.
    for (size_t I = LeafList.size(); I-- > 0;)
        if (LeafList[I].get() == Leaf) return I;
    return LeafList.size();
}

void TREParseTree::LeafToUnion(TRENode* Leaf, TRENode* Left, TRENode* Right) {
    const size_t I = Leaf ? IndexOfLeaf(Leaf) : LeafList.size();
    if (!Left || !Right || I == LeafList.size()) throw Exception(SREParseTreeFatal);
    NodeList.reserve(NodeList.size() + 1);  // the move below cannot fail then
    FLeafIndex.erase(RangeKey(Leaf->Range.Lo, Leaf->Range.Hi));
    NodeList.push_back(std::move(LeafList[I]));
    LeafList.erase(LeafList.begin() + static_cast<std::ptrdiff_t>(I));
    Leaf->Kind = reop_Union;
    Leaf->Left = Left;
    Leaf->Right = Right;
    Leaf->Range = {0, 0};
}

bool TREParseTree::SplitOverlap(TRENode* A, TRENode* B) {
    TRENode* L = B->Range.Lo < A->Range.Lo ? B : A;
    TRENode* R = L == A ? B : A;
    const TRECharRange LR = L->Range, RR = R->Range;
    if (RR.Lo > LR.Hi || LR == RR) return false;
    const TREChar Ma = RR.Lo;
    const TREChar Mb = std::min(LR.Hi, RR.Hi);
    const TREChar Md = std::max(LR.Hi, RR.Hi);
    // Pieces in this order, so new leaves are appended left, mid, right.
    // The guards keep a piece from wrapping around 0 or 0xFFFF.
    TRENode* Left = Ma > LR.Lo ? MakeLeafIfValid(LR.Lo, static_cast<TREChar>(Ma - 1)) : nullptr;
    TRENode* Mid = MakeLeaf(Ma, Mb);
    TRENode* Right = Mb < Md ? MakeLeafIfValid(static_cast<TREChar>(Mb + 1), Md) : nullptr;

    if (!Left) {
        // Same start: the longer leaf is the shorter one plus the rest.
        LeafToUnion(LR.Hi == Md ? L : R, Mid, Right);
    } else if (!Right) {
        // Same end: L is its own front plus R.
        LeafToUnion(L, Left, Mid);
    } else if (LR.Hi == Md) {
        // R lies inside L.
        LeafToUnion(L, MakeInternalNode(reop_Union, Left, Mid), Right);
    } else {
        // Proper overlap: both keep the shared middle.
        LeafToUnion(L, Left, Mid);
        LeafToUnion(R, Mid, Right);
    }
    return true;
}

// Pairs (j, i) with j > i are compared in list order; after a split the
// scan for this i goes on as the list now stands. When leaf i itself was
// rewritten (it has left the list) the scan restarts at i + 1 for the leaf
// now at i. When only leaf j was rewritten, the leaves between i + 1 and j
// are unchanged and were already found disjoint from leaf i, so the scan
// resumes at j instead of i + 1: that gives the same splits as restarting
// and keeps a pattern of many overlapping ranges from going cubic.
void TREParseTree::MakeLeavesDisjoint() {
    if (LeavesAlreadyDisjoint(LeafList)) return;  // nothing would split: skip the pairwise scan
    size_t I = 0;
    while (I < LeafList.size()) {
        size_t J = I + 1;
        TRENode* LeafI = LeafList[I].get();
        while (J < LeafList.size()) {
            // The test SplitOverlap starts with, done here first: this loop
            // is the hot spot of patterns with many ranges.
            const TRECharRange RJ = LeafList[J]->Range, RI = LeafI->Range;
            if (RJ.Lo > RI.Hi || RJ.Hi < RI.Lo || !SplitOverlap(LeafList[J].get(), LeafI)) {
                ++J;
                continue;
            }
            if (LeafList[I].get() != LeafI) {
                LeafI = LeafList[I].get();
                J = I + 1;
            }
            // else: leaf j left the list; J now names the next leaf.
        }
        ++I;
    }
}

void TREParseTree::DeleteLeaf(size_t Index) {
    if (Index >= LeafList.size()) return;
    const TRECharRange R = LeafList[Index]->Range;
    FLeafIndex.erase(RangeKey(R.Lo, R.Hi));
    LeafList.erase(LeafList.begin() + static_cast<std::ptrdiff_t>(Index));
}

void TREParseTree::DisposeNodes() {
    Root = nullptr;
    FLeafIndex.clear();
    NodeList.clear();
    LeafList.clear();
}

// ---- Dump ----

namespace {

std::string Hex(TREChar C) {
    char Buf[8];
    std::snprintf(Buf, sizeof Buf, "%02X", static_cast<unsigned>(C));
    return Buf;
}

std::string RangeText(const TRECharRange& R) {
    return R.Lo == R.Hi ? Hex(R.Lo) : Hex(R.Lo) + "-" + Hex(R.Hi);
}

bool HasChildren(const TRENode* N) {
    return N->Kind == reop_Concat || N->Kind == reop_Union || N->Kind == reop_Closure;
}

// How often each node reached from Root is referred to. Children are
// followed on a node's first visit only, so a DAG costs its size.
std::unordered_map<const TRENode*, int> CountReferences(const TRENode* Root) {
    std::unordered_map<const TRENode*, int> Refs;
    std::vector<const TRENode*> Stack{Root};
    while (!Stack.empty()) {
        const TRENode* N = Stack.back();
        Stack.pop_back();
        if (!N || Refs[N]++ > 0 || !HasChildren(N)) continue;
        Stack.push_back(N->Right);
        Stack.push_back(N->Left);
    }
    return Refs;
}

}  // namespace

// The writer is one loop over an explicit stack, so a tree of any depth
// dumps without recursion.
std::string DumpTree(const TRENode* Root) {
    if (!Root) return "nil";
    std::unordered_map<const TRENode*, int> Refs = CountReferences(Root);
    // A work item is a node to write or a text to append.
    std::unordered_map<const TRENode*, int> Label;
    std::string Out;
    struct Item {
        const TRENode* Node;
        const char* Text;
    };
    std::vector<Item> Work{{Root, nullptr}};
    while (!Work.empty()) {
        const Item W = Work.back();
        Work.pop_back();
        if (W.Text) {
            Out += W.Text;
            continue;
        }
        const TRENode* N = W.Node;
        if (!N) {
            Out += "nil";
            continue;
        }
        if (Refs[N] > 1) {
            if (auto It = Label.find(N); It != Label.end()) {
                Out += "#" + std::to_string(It->second);
                continue;
            }
            const int L = static_cast<int>(Label.size()) + 1;
            Label.emplace(N, L);
            Out += "#" + std::to_string(L) + "=";
        }
        switch (N->Kind) {
            case reop_Char:
                Out += "chr{" + RangeText(N->Range) + "}";
                break;
            case reop_LHead:
                Out += "head{" + RangeText(N->Range) + "}";
                break;
            case reop_LTail:
                Out += "tail{" + RangeText(N->Range) + "}";
                break;
            case reop_Empty:
                Out += "emp";
                break;
            case reop_Closure:
                Out += "star{";
                Work.push_back({nullptr, "}"});
                Work.push_back({N->Left, nullptr});
                break;
            case reop_Concat:
            case reop_Union:
                Out += N->Kind == reop_Concat ? "cat{" : "alt{";
                Work.push_back({nullptr, "}"});
                Work.push_back({N->Right, nullptr});
                Work.push_back({N->Left, nullptr});
                break;
            default:
                Out += "?" + std::to_string(static_cast<int>(N->Kind));
                break;
        }
    }
    return Out;
}

std::string DumpLeafList(const TREParseTree& Tree) {
    std::string Out;
    for (const auto& Leaf : Tree.LeafList) {
        if (!Out.empty()) Out += ' ';
        Out += RangeText(Leaf->Range);
    }
    return Out;
}

std::string CheckParseTree(const TREParseTree& Tree) {
    if (!Tree.Root) return "no root";
    std::unordered_map<const TRENode*, bool> Owned;  // node -> is a listed leaf
    for (const auto& N : Tree.NodeList) Owned[N.get()] = false;
    for (const auto& N : Tree.LeafList) Owned[N.get()] = true;

    std::unordered_map<const TRENode*, bool> Seen;
    std::vector<const TRENode*> Stack{Tree.Root};
    while (!Stack.empty()) {
        const TRENode* N = Stack.back();
        Stack.pop_back();
        if (!N) return "missing node";
        if (Seen[N]) continue;
        Seen[N] = true;
        const auto It = Owned.find(N);
        if (It == Owned.end()) return "node owned by no list";
        switch (N->Kind) {
            case reop_Char:
                if (!It->second) return "leaf " + RangeText(N->Range) + " reached but not in LeafList";
                break;
            case reop_LHead:
            case reop_LTail:
            case reop_Empty:
                break;
            case reop_Closure:
                Stack.push_back(N->Left);
                break;
            case reop_Concat:
            case reop_Union:
                Stack.push_back(N->Left);
                Stack.push_back(N->Right);
                break;
            default:
                return "unknown node kind";
        }
    }

    std::vector<TRECharRange> Ranges;
    for (const auto& L : Tree.LeafList) {
        if (L->Kind != reop_Char || L->Range.Lo > L->Range.Hi) return "bad leaf in LeafList";
        Ranges.push_back(L->Range);
    }
    size_t I = 0;
    if (!RangesDisjoint(Ranges, &I))
        return "leaves " + RangeText(Ranges[I - 1]) + " and " + RangeText(Ranges[I]) + " overlap";
    return "";
}
