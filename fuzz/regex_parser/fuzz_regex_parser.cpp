// Parses arbitrary bytes as a pattern. Every input must either give a tree
// that CheckParseTree accepts (root set, every reached node well formed and
// owned, leaves pairwise disjoint) or raise ERegExpParser; anything else -
// another exception, a crash, a sanitizer report - is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "regex/REParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string Pattern(reinterpret_cast<const char*>(Data), Size);
    try {
        TREParser P(Pattern);
        P.Run();
        const std::string Fault = CheckParseTree(*P.Tree);
        if (!Fault.empty()) {
            std::fprintf(stderr, "bad tree: %s\n", Fault.c_str());
            std::abort();
        }
        // The dump walks the same graph iteratively; it must never meet a
        // missing node in a finished tree.
        if (DumpTree(*P.Tree).find("nil") != std::string::npos) std::abort();
    } catch (const ERegExpParser&) {
        // A refused pattern is a valid outcome.
    }
    return 0;
}
