// The compiled-pattern cache under thirty literals of 9,990 characters,
// each a large automaton: the time to compile them all and, in the
// counters, the bytes the cache's automata hold and the growth of the
// process's resident size (both kept near the cache's budget).
#include <benchmark/benchmark.h>

#include <string>

#include "regex/RegularExpression.h"
#include "tests/regex/ResidentBytes.h"

namespace {

void BM_TRegularExpression_ThirtyLongLiterals(benchmark::State& State) {
    double Grown = 0, Held = 0;
    for (auto _ : State) {
        const auto Before = static_cast<double>(ResidentBytes());
        TRegularExpression R;
        for (int I = 0; I < 30; ++I) {
            std::string P(9990, 'a');
            P[static_cast<size_t>(I)] = 'b';
            R.SetRegExp(P);
        }
        Grown = static_cast<double>(ResidentBytes()) - Before;
        Held = static_cast<double>(R.CacheBytes());
    }
    State.counters["resident_growth"] = Grown;
    State.counters["cache_bytes"] = Held;
}
BENCHMARK(BM_TRegularExpression_ThirtyLongLiterals)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
