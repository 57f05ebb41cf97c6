// The pattern component at the base of the matcher: it owns the pattern
// text (RegExp), the pre-processor and a cache of compiled patterns, so
// that switching between a few patterns compiles each of them once.
// Assigning RegExp pre-processes the text, finds or compiles its DFA and
// puts it in force; TMatchCORE and TAWKStr match with CurrentDFA().
//
// Cache: entry 0 is the empty pattern, made at creation and never removed;
// entries 1.. run from the most recently inserted to the oldest, at most
// CacheCapacity entries in all; a hit leaves the order alone, so entries
// leave in the order they came in however often they are used. Besides
// the count, the automata of the whole cache stay within CacheBudget
// bytes: after a new entry is compiled, the oldest entries leave, in the
// same order, until they fit (the entry in force and entry 0 always stay).
//
// Failure: a pattern that does not compile raises ERegExpParser to the
// assigner after recovery: its entry is gone, the empty pattern is in
// force and RegExp reads empty. A pre-processor error (only with a
// dictionary switch on) leaves before any of that: the previous pattern
// stays in force.
// Covered by tests/regex/RegularExpressionTest.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "regex/REDFA.h"
#include "regex/REPreProcessor.h"
#include "regex/REScanner.h"

class TRegularExpression : public TComponent {
public:
    // One cache entry: the pre-processed pattern text and its DFA (owned).
    struct TCacheEntry {
        std::string Pattern;
        std::unique_ptr<TRE_DFA> DFA;
    };

    // The empty pattern compiled into entry 0 and in force; RegExp empty.
    explicit TRegularExpression(TComponent* AOwner = nullptr);
    ~TRegularExpression() override;
    TRegularExpression(const TRegularExpression&) = delete;
    TRegularExpression& operator=(const TRegularExpression&) = delete;

    // The pattern text as last assigned successfully, before pre-processing.
    const std::string& RegExp() const { return FRegExp; }
    // Pre-processes Value, puts its cached DFA in force or compiles it into
    // a new entry 1 (evicting the oldest entry when the cache is full).
    // Raises ERegExpParser for a broken pattern (see the header comment).
    virtual void SetRegExp(const std::string& Value);
    // Compiles Pattern (parser, NFA, DFA) into entry CurrentIndex. On any
    // failure the entry is deleted, CurrentIndex := 0 and the exception
    // passes on.
    virtual void Compile(const std::string& Pattern);
    // The labels of the anchor moves: 0xFFFD and 0xFFFE.
    virtual TREChar LineHeadCode() const { return RELineHeadMark; }
    virtual TREChar LineTailCode() const { return RELineTailMark; }

    // The DFA in force (owned by the cache; valid until the next
    // assignment). Never null.
    TRE_DFA* CurrentDFA() const { return PatternCache[static_cast<size_t>(CurrentIndex)].DFA.get(); }
    bool CurrentLHeadAnchored() const { return CurrentDFA()->LHeadAnchored; }
    bool CurrentLTailAnchored() const { return CurrentDFA()->LTailAnchored; }
    // The pre-processor's fuzzy-character list (TAWKStr adds FuzzyCharDic).
    TREDictionaryList& GetFuzzyCharDicList() { return PreProcessor->FuzzyCharDicList; }

    // The first entry from 0 upwards whose text equals Key byte for byte,
    // or -1.
    int32_t CacheIndexOf(const std::string& Key) const;
    // Frees every entry and its DFA.
    void ClearCache() { PatternCache.clear(); }
    // Bytes the automata of all entries hold (TRE_DFA::MemoryBytes).
    size_t CacheBytes() const;

    std::vector<TCacheEntry> PatternCache;
    int32_t CacheCapacity = 30;
    // Most bytes of automata the cache keeps (see the header comment).
    size_t CacheBudget = size_t{64} << 20;
    int32_t CurrentIndex = 0;
    std::unique_ptr<TREPreProcessor> PreProcessor;
    // How many times Compile has run (for tests of the cache).
    int32_t CompileCount = 0;

private:
    std::string FRegExp;
};
