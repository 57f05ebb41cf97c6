// Pattern parser: recursive descent over the tokens of its own scanner,
// building a TREParseTree (unions, concatenations, "*", "+", "?", groups,
// classes, negated classes as "." minus the class's ranges, "^" and "$"
// nodes), then making the tree's leaves disjoint. Hands on Tree->Root to
// the NFA construction.
//
// Pattern language: r1|r2, r1r2, r*, r+, r? (at most one per primary),
// (r), [items], [^items], ".", "^", "$", literals and escapes (REScanner.h).
// Every alternative may be empty. Repetition binds tightest, then
// concatenation, then alternation; both group from the left.
//
// Failure: ERegExpParser with the scanner's messages 1-6, or 7 (class
// without items), 8 (text after a complete pattern), 9 (group not closed),
// 10 (operator or "]" where a character or group must begin), or
// SRENestingTooDeep beyond REMaxGroupDepth nested groups. The partial tree
// stays in the parser; the caller discards the parser.
// Covered by tests/regex/REParserTest.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/Classes.h"
#include "regex/REParseTree.h"
#include "regex/REScanner.h"

// Deepest nesting of "(" the parser follows. Each level costs a few stack
// frames of the recursive descent; real patterns nest a handful deep, and
// the limit keeps a hostile pattern ("((((...") from exhausting the stack.
inline constexpr int REMaxGroupDepth = 1000;

class TREParser : public TObject {
public:
    // A scanner over Pattern, then an empty tree.
    explicit TREParser(const std::string& Pattern);
    ~TREParser() override;

    // Parses the whole pattern, once per parser. Afterwards Tree->Root is
    // the pattern's top node (never null) and the leaves are disjoint.
    void Run();

    std::unique_ptr<TREParseTree> Tree;   // owned
    std::unique_ptr<TREScanner> Scanner;  // owned

private:
    // Each routine is entered with its first token read and returns with
    // the first token after its construct read.
    TRENode* Regex();
    TRENode* Term();
    TRENode* Factor();
    TRENode* Primary();
    TRENode* CharClass(TREParseTree& T);
    TRENode* ClassItem(TREParseTree& T);
    TRENode* NegCharClass();
    void SubtractRange(TREParseTree& T2, const TRECharRange& K);
    [[noreturn]] void Fail(const char* Msg);
    // Reads the next token and tells the tree the position reached.
    void Next();

    int FDepth = 0;  // groups open at the current point of the descent
};
