// The compiled-pattern cache under thirty literals of 9,990 characters,
// each a large automaton: the time to compile them all and, in the
// counters, the bytes the cache's automata hold and the growth of the
// process's resident size (both kept near the cache's budget).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "regex/RegularExpression.h"

namespace {

double ResidentBytes() {
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind("VmRSS:", 0) == 0)
            return std::stod(Line.substr(6)) * 1024;
    return 0;
}

void BM_TRegularExpression_ThirtyLongLiterals(benchmark::State& State) {
    double Grown = 0, Held = 0;
    for (auto _ : State) {
        const double Before = ResidentBytes();
        TRegularExpression R;
        for (int I = 0; I < 30; ++I) {
            std::string P(9990, 'a');
            P[static_cast<size_t>(I)] = 'b';
            R.SetRegExp(P);
        }
        Grown = ResidentBytes() - Before;
        Held = static_cast<double>(R.CacheBytes());
    }
    State.counters["resident_growth"] = Grown;
    State.counters["cache_bytes"] = Held;
}
BENCHMARK(BM_TRegularExpression_ThirtyLongLiterals)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
