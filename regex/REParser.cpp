// Pattern parser: recursive descent, one token of look-ahead (the scanner's
// current token), no backtracking. The descent recurses only at "(", and
// at most REMaxGroupDepth deep; sequences and alternatives are loops.
#include "regex/REParser.h"

TREParser::TREParser(const std::string& Pattern)
    : Tree(std::make_unique<TREParseTree>()), Scanner(std::make_unique<TREScanner>(Pattern)) {}

// Members go in reverse: the scanner first, then the tree with its nodes.
TREParser::~TREParser() = default;

void TREParser::Fail(const char* Msg) {
    throw ERegExpParser(Msg, static_cast<uint16_t>(Scanner->Position));
}

void TREParser::Next() {
    Scanner->GetToken();
    Tree->SourcePos = static_cast<uint32_t>(Scanner->Position);
}

void TREParser::Run() {
    Tree->DisposeNodes();
    FDepth = 0;
    try {
        Next();
        Tree->Root = Regex();
        // Only an unmatched ")" stops the descent before the end.
        if (Scanner->Token != retk_End) Fail(SREExtraChars);
        Tree->MakeLeavesDisjoint();
    } catch (const ERegExpParser& E) {
        // The trees' own limits know no position: the pattern became too
        // complex where the reading has got to.
        if (E.ErrorPos != 0) throw;
        throw ERegExpParser(E.Message(), static_cast<uint16_t>(Scanner->Position));
    }
}

TRENode* TREParser::Regex() {
    TRENode* N = Term();
    while (Scanner->Token == retk_Union) {
        Next();
        TRENode* Right = Term();
        N = Tree->MakeInternalNode(reop_Union, N, Right);
    }
    return N;
}

namespace {
bool EndsTerm(TRETokenKind K) {
    return K == retk_Union || K == retk_RPar || K == retk_End;
}
}  // namespace

TRENode* TREParser::Term() {
    if (EndsTerm(Scanner->Token)) return Tree->MakeInternalNode(reop_Empty, nullptr, nullptr);
    TRENode* N = Factor();
    while (!EndsTerm(Scanner->Token)) {
        TRENode* Right = Factor();
        N = Tree->MakeInternalNode(reop_Concat, N, Right);
    }
    return N;
}

TRENode* TREParser::Factor() {
    TRENode* P = Primary();
    switch (Scanner->Token) {
        case retk_Star:
            P = Tree->MakeInternalNode(reop_Closure, P, nullptr);
            break;
        case retk_Plus:
            // p+ is p p*: both parts refer to the same node.
            P = Tree->MakeInternalNode(reop_Concat, P, Tree->MakeInternalNode(reop_Closure, P, nullptr));
            break;
        case retk_QMark:
            P = Tree->MakeInternalNode(reop_Union, P, Tree->MakeInternalNode(reop_Empty, nullptr, nullptr));
            break;
        default:
            return P;
    }
    // A second operator is left for the next Primary, which rejects it.
    Next();
    return P;
}

TRENode* TREParser::Primary() {
    TRENode* N = nullptr;
    switch (Scanner->Token) {
        case retk_Char:
            N = Tree->MakeLeaf(Scanner->Code, Scanner->Code);
            break;
        case retk_LPar:
            if (++FDepth > REMaxGroupDepth) Fail(SRENestingTooDeep);
            Next();
            N = Regex();
            if (Scanner->Token != retk_RPar) Fail(SRENeedRParen);
            --FDepth;
            break;
        case retk_LBra:
        case retk_NegLBra:
            N = Scanner->Token == retk_LBra ? CharClass(*Tree) : NegCharClass();
            if (Scanner->Token != retk_RBra) Fail(SRENeedRBracket);  // the class routines only return at "]"
            break;
        case retk_Dot:
            N = Tree->MakeAnyCharNode();
            break;
        case retk_LHead:
            N = Tree->MakeLHeadNode(Scanner->Code);
            break;
        case retk_LTail:
            N = Tree->MakeLTailNode(Scanner->Code);
            break;
        default:
            // "*", "+", "?" or "]" where a character or group must begin.
            Fail(SRENeedCharOrLParen);
    }
    Next();
    return N;
}

TRENode* TREParser::CharClass(TREParseTree& T) {
    if (Scanner->GetToken() == retk_RBra) Fail(SREInvalidCharClass);
    TRENode* N = ClassItem(T);
    while (Scanner->GetToken() != retk_RBra) N = T.MakeInternalNode(reop_Union, N, ClassItem(T));
    return N;
}

TRENode* TREParser::ClassItem(TREParseTree& T) {
    // Inside brackets the scanner yields only characters and ranges.
    const TREChar Hi = Scanner->Token == retk_Range ? Scanner->HiCode : Scanner->Code;
    return T.MakeLeaf(Scanner->Code, Hi);
}

// The class's items go into a scratch tree T1 (never into ours) and are
// made disjoint there; their ranges are then cut out of the three ranges
// of "." held in a second scratch tree T2. What is left becomes leaves of
// our tree, joined left to right by unions.
TRENode* TREParser::NegCharClass() {
    TREParseTree T1, T2;  // freed on every way out
    T1.Root = CharClass(T1);
    T1.MakeLeavesDisjoint();
    T2.MakeAnyCharNode();
    for (const auto& K : T1.LeafList) SubtractRange(T2, K->Range);

    if (T2.LeafList.empty()) {
        // The class leaves no character of ".": a leaf no text can hold.
        return Tree->MakeLeaf(RENoCharCode, RENoCharCode);
    }
    TRENode* N = nullptr;
    for (const auto& Q : T2.LeafList) {
        TRENode* Leaf = Tree->MakeLeaf(Q->Range.Lo, Q->Range.Hi);
        N = N ? Tree->MakeInternalNode(reop_Union, N, Leaf) : Leaf;
    }
    return N;
}

void TREParser::SubtractRange(TREParseTree& T2, const TRECharRange& K) {
    size_t Idx = 0;
    while (Idx < T2.LeafList.size()) {
        const TRECharRange Q = T2.LeafList[Idx]->Range;
        if (Q.Lo > K.Hi || Q.Hi < K.Lo) {
            ++Idx;
            continue;
        }
        // Pieces below and above K, appended (they lie outside K, so the
        // scan skips them when it gets there). None wraps past 0 or 0xFFFF.
        if (K.Lo > Q.Lo) T2.MakeLeafIfValid(Q.Lo, static_cast<TREChar>(K.Lo - 1));
        if (K.Hi < Q.Hi) T2.MakeLeafIfValid(static_cast<TREChar>(K.Hi + 1), Q.Hi);
        T2.DeleteLeaf(Idx);
    }
}
