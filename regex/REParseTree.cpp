// Parse tree (being filled in).
#include "regex/REParseTree.h"

TREParseTree::~TREParseTree() = default;
TRENode* TREParseTree::MakeInternalNode(TRENodeOp, TRENode*, TRENode*) { return nullptr; }
TRENode* TREParseTree::MakeLeaf(TREChar, TREChar) { return nullptr; }
TRENode* TREParseTree::MakeLeafIfValid(TREChar, TREChar) { return nullptr; }
TRENode* TREParseTree::MakeLHeadNode(TREChar) { return nullptr; }
TRENode* TREParseTree::MakeLTailNode(TREChar) { return nullptr; }
TRENode* TREParseTree::MakeAnyCharNode() { return nullptr; }
void TREParseTree::LeafToUnion(TRENode*, TRENode*, TRENode*) {}
bool TREParseTree::SplitOverlap(TRENode*, TRENode*) { return false; }
void TREParseTree::MakeLeavesDisjoint() {}
void TREParseTree::DeleteLeaf(size_t) {}
void TREParseTree::DisposeNodes() {}
size_t TREParseTree::IndexOfLeaf(const TRENode*) const { return 0; }
std::string DumpTree(const TRENode*) { return {}; }
std::string DumpLeafList(const TREParseTree&) { return {}; }
