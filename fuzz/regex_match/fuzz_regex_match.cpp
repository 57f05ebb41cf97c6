// Fuzzes compiling and matching: the first byte gives the pattern's length
// (mod 48), the pattern follows, the rest is the text. Every pattern that
// compiles is run with the three searches and both line separators, and
// each result must equal the step-by-step routines'. A broken pattern must
// raise ERegExpParser and leave the empty pattern in force.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "regex/REMatch.h"
#include "tests/regex/REMatchOracle.h"

// The plain routines cost the square of the text; keep texts short.
static constexpr size_t MaxText = 2048;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TMatchCORE M;
    if (Size == 0) return 0;
    const size_t PatternLen = std::min<size_t>(Data[0] % 48, Size - 1);
    const std::string Pattern(reinterpret_cast<const char*>(Data + 1), PatternLen);
    const std::string Text(reinterpret_cast<const char*>(Data + 1 + PatternLen),
                           std::min(Size - 1 - PatternLen, MaxText));
    try {
        M.SetRegExp(Pattern);
    } catch (const ERegExpParser&) {
        if (M.CurrentIndex != 0 || !M.RegExp().empty()) std::abort();
        return 0;
    }
    for (auto Sep : {mcls_CRLF, mcls_LF}) {
        M.LineSeparator = Sep;
        for (const auto& R : REMatchOracle::kPairs) {
            const char *S1, *E1, *S2, *E2;
            (M.*R.Fast)(Text.c_str(), S1, E1);
            R.Plain(M, Text.c_str(), S2, E2);
            if (S1 != S2 || E1 != E2) std::abort();
        }
    }
    return 0;
}
