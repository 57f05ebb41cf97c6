// The pattern component and its compiled-pattern cache; see
// RegularExpression.h.
#include "regex/RegularExpression.h"

#include "regex/REParser.h"

TRegularExpression::TRegularExpression(TComponent* AOwner) : TComponent(AOwner) {
    PatternCache.push_back({std::string(), nullptr});
    CurrentIndex = 0;
    PreProcessor = std::make_unique<TREPreProcessor>(std::string());
    // No subclass overrides Compile, so the constructor's static call is
    // the one the virtual call would reach.
    Compile(PatternCache[0].Pattern);
}

TRegularExpression::~TRegularExpression() {
    PreProcessor.reset();
    ClearCache();
}

int32_t TRegularExpression::CacheIndexOf(const std::string& Key) const {
    for (size_t I = 0; I < PatternCache.size(); ++I)
        if (PatternCache[I].Pattern == Key) return static_cast<int32_t>(I);
    return -1;
}

size_t TRegularExpression::CacheBytes() const {
    size_t Bytes = 0;
    for (const TCacheEntry& E : PatternCache)
        if (E.DFA) Bytes += E.DFA->MemoryBytes();
    return Bytes;
}

void TRegularExpression::SetRegExp(const std::string& Value) {
    const std::string Assigned = Value;  // Value may alias FRegExp
    PreProcessor->SetPattern(Assigned);
    PreProcessor->Run();
    const std::string Key = PreProcessor->Output;
    try {
        CurrentIndex = CacheIndexOf(Key);
        if (CurrentIndex == -1) {
            if (static_cast<int32_t>(PatternCache.size()) >= CacheCapacity) PatternCache.pop_back();
            PatternCache.insert(PatternCache.begin() + 1, TCacheEntry{Key, nullptr});
            CurrentIndex = 1;
            Compile(PatternCache[1].Pattern);
            // Entry 1 is the one in force: the oldest leave first.
            while (PatternCache.size() > 2 && CacheBytes() > CacheBudget) PatternCache.pop_back();
        }
        FRegExp = Assigned;
    } catch (...) {
        CurrentIndex = 0;
        FRegExp.clear();
        throw;
    }
}

void TRegularExpression::Compile(const std::string& Pattern) {
    const std::string Text = Pattern;  // Pattern may be the entry's own text
    try {
        // The parser and the NFA are freed on every way out; the DFA
        // stands alone once built.
        TREParser Parser(Text);
        Parser.Run();
        TRE_NFA NFA(&Parser, LineHeadCode(), LineTailCode());
        NFA.Run();
        auto DFA = std::make_unique<TRE_DFA>(&NFA);
        DFA->Build();
        DFA->NFA = nullptr;
        PatternCache[static_cast<size_t>(CurrentIndex)].DFA = std::move(DFA);
        ++CompileCount;
    } catch (...) {
        // Entry 0 is never removed: a failed Compile called on it keeps
        // the empty pattern's DFA in force.
        if (CurrentIndex > 0) PatternCache.erase(PatternCache.begin() + CurrentIndex);
        CurrentIndex = 0;
        throw;
    }
}
