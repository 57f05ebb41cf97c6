// Pattern pre-processor: rewrites a pattern before it is compiled, so that
// a literal character also matches its equivalent variants. Runs of
// literals outside brackets are compared with dictionaries of groups; where
// a variant of a group spells the characters at some point of the run,
// those characters become "(v0|v1|...)", every variant of the group quoted.
// Two passes, each under its own switch: synonyms first, then fuzzy
// characters. With both switches off the pattern is handed on unchanged and
// not even scanned.
//
// Entry points: TREPreProcessor (SetPattern, Run, then read Output), the
// built-in dictionary FuzzyCharDic with BuildFuzzyCharDic/FreeFuzzyCharDic,
// and the raw FuzzyCharDicTable it is built from.
// Owns: its scanner and token records; the dictionary lists, not the
// dictionaries in them. FuzzyCharDic owns its 145 groups.
// Fails with the scanner's ERegExpParser for a malformed pattern (only when
// a switch is on), and with error 1 for a dictionary variant that ends in a
// lone lead byte.
// Covered by tests/regex/REPreProcessorTest.cpp and FuzzyCharDicTest.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "regex/REScanner.h"

// A dictionary: groups searched in order, each a string list of variants
// (Shift-JIS), in order. The dictionary owns its groups.
using TREDictionary = std::vector<std::unique_ptr<TStringList>>;

// The dictionaries a pass consults, in order; not owned.
using TREDictionaryList = std::vector<const TREDictionary*>;

// One token of the pattern as the scanner read it. The token's text is the
// pattern's bytes from StartPos (1-based) up to EndPos (just after it).
struct TREPreToken {
    TRETokenKind Kind = retk_End;
    uint16_t Code = 0;
    uint16_t HiCode = 0;
    int32_t StartPos = 0;
    int32_t EndPos = 0;
};

class TREPreProcessor : public TObject {
public:
    // An idle pre-processor over Pattern, both switches off, no dictionaries.
    explicit TREPreProcessor(const std::string& Pattern);
    ~TREPreProcessor() override;
    TREPreProcessor(const TREPreProcessor&) = delete;
    TREPreProcessor& operator=(const TREPreProcessor&) = delete;

    // Takes a new pattern; the scanner restarts at byte 1 outside brackets,
    // so an error left inside brackets by the last pattern does not carry on.
    void SetPattern(const std::string& Pattern);

    // Computes Output from the pattern: the synonym pass when UseSynonymDic
    // is set, then the fuzzy pass (reading the synonym pass's result) when
    // UseFuzzyCharDic is set. Raises ERegExpParser for a malformed pattern
    // when a switch is on; Output is then not meaningful.
    void Run();

    // The rewritten pattern of the last Run.
    std::string Output;
    // Consulted by the synonym pass. Nothing in the system fills it.
    TREDictionaryList SynonymDicList;
    // Consulted by the fuzzy pass; TAWKStr adds FuzzyCharDic here.
    TREDictionaryList FuzzyCharDicList;
    // The alternation built by the last dictionary hit.
    std::string GroupText;
    bool UseFuzzyCharDic = false;
    bool UseSynonymDic = false;

    // The steps of a pass, public so that each can be checked on its own.

    // A dictionary lookup at token Index of a literal run that ends before
    // token RunEnd; returns the index after the tokens covered, or -1.
    using TCallback = int (TREPreProcessor::*)(int Index, int RunEnd);

    // Reads the scanner's pattern into TokenList, then appends a closing
    // record of kind retk_End (code 0, positions 0). Raises the scanner's
    // errors.
    void Tokenize();
    // Rebuilds Output from the scanner's pattern, replacing literal runs
    // outside brackets through Callback; everything else is copied as
    // written.
    void Rewrite(TCallback Callback);
    int SynonymCallback(int Index, int RunEnd);
    int FuzzyCallback(int Index, int RunEnd);
    // First hit over the groups and variants of Dictionary, in order; on a
    // hit GroupText is the group's alternation. Returns the index after the
    // covered tokens, or -1.
    int MatchDictionary(int Index, int RunEnd, const TREDictionary& Dictionary);
    // Compares Variant character by character with the codes of the tokens
    // from Index on, all before RunEnd. Returns the index after the last
    // compared token, or -1 (also for an empty variant).
    int MatchSpellingAt(int Index, int RunEnd, const std::string& Variant) const;
    void ClearTokens() { FTokenList.clear(); }
    const std::vector<TREPreToken>& TokenList() const { return FTokenList; }

private:
    int MatchDictionaryList(int Index, int RunEnd, const TREDictionaryList& List);
    // The token's text as written in the scanner's pattern.
    std::string TokenText(const TREPreToken& Token) const;

    std::unique_ptr<TREScanner> FScanner;
    // The pattern given to SetPattern; every Run starts from it.
    std::string FPattern;
    std::vector<TREPreToken> FTokenList;
};

// The number of rows (groups) of the built-in fuzzy-character table.
constexpr int FuzzyCharDicRows = 145;

// The built-in groups as comma text, code page 932 bytes: variants separated
// by commas, a variant holding a comma, a blank or a double quote written in
// double quotes (inner quotes doubled), a comma at the very end adding none.
extern const char* const FuzzyCharDicTable[FuzzyCharDicRows];

// The program-wide fuzzy-character dictionary built from FuzzyCharDicTable;
// null before BuildFuzzyCharDic and after FreeFuzzyCharDic. Built when the
// program starts and freed when it ends.
extern TREDictionary* FuzzyCharDic;

// Builds FuzzyCharDic (does nothing when it exists). A failure while adding
// a group frees that group and passes on; FuzzyCharDic then stays null.
void BuildFuzzyCharDic();
// Frees the groups and the dictionary; FuzzyCharDic becomes null.
void FreeFuzzyCharDic();
