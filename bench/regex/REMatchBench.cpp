// The matcher's searches over a 16 MiB Shift-JIS text of Japanese prose
// with CR LF line ends and some HTML entities, counting every match left to
// right as global substitution does; beside each, the "walk_ratio" counter
// is its speed divided by that of a plain Shift-JIS character walk over
// the same text, measured in the same run. Also "(a|aa)*b" over 1 MiB and
// 16 MiB of "a", where a run from every start would cost the square of the
// length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "bench/regex/REBenchTexts.h"
#include "platform/Windows.h"
#include "regex/REMatch.h"
#include "regex/REPairSearch.h"

namespace {

using REBenchTexts::Prose;
using REBenchTexts::RunOf;
using REBenchTexts::RunOfA;

// Characters of Text, stepped over as the matcher steps.
size_t CharWalk(const std::string& Text) {
    size_t Count = 0;
    for (const char* P = Text.c_str(); *P; ++Count) P += IsDBCSLeadByte(*P) && P[1] ? 2 : 1;
    return Count;
}

// Bytes per second of the character walk over Text, best of five.
double WalkSpeed(const std::string& Text) {
    static std::map<const std::string*, double> Known;
    if (auto It = Known.find(&Text); It != Known.end()) return It->second;
    double Best = 0;
    for (int R = 0; R < 5; ++R) {
        const auto T0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CharWalk(Text));
        const std::chrono::duration<double> D = std::chrono::steady_clock::now() - T0;
        Best = std::max(Best, static_cast<double>(Text.size()) / D.count());
    }
    return Known[&Text] = Best;
}

// Every match, left to right, with the routine GSub would use at each
// point; empty matches step over one character.
int CountAll(TMatchCORE& M, const char* Text) {
    using TRoutine = void (TMatchCORE::*)(const char*, const char*&, const char*&);
    const TRoutine First =
        M.CurrentLHeadAnchored() || M.CurrentLTailAnchored() ? &TMatchCORE::MatchEX : &TMatchCORE::MatchStd;
    int Count = 0;
    const char* Rest = Text;
    const char* S;
    const char* E;
    M.BeginTextScan(Text);
    (M.*First)(Rest, S, E);
    while (S) {
        ++Count;
        Rest = E;
        if (S == E && *Rest)
            Rest +=
                (IsDBCSLeadByte(*Rest) || (*Rest == '\r' && M.LineSeparator == mcls_CRLF)) && Rest[1] ? 2 : 1;
        if (!*Rest) break;
        (M.*(Rest[-1] == '\n' ? First : &TMatchCORE::MatchScan))(Rest, S, E);
    }
    M.EndTextScan();
    return Count;
}

void Search(benchmark::State& State, const std::string& Text, const char* Pattern) {
    TMatchCORE M;
    M.SetRegExp(Pattern);
    int Count = 0;
    for (auto _ : State) benchmark::DoNotOptimize(Count = CountAll(M, Text.c_str()));
    State.counters["matches"] = Count;
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
    State.counters["walk_ratio"] = benchmark::Counter(static_cast<double>(Text.size()) / WalkSpeed(Text),
                                                      benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TMatchCORE_CharWalk(benchmark::State& State) {
    const std::string& Text = Prose();
    for (auto _ : State) benchmark::DoNotOptimize(CharWalk(Text));
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_TMatchCORE_CharWalk)->Unit(benchmark::kMillisecond);

void BM_TMatchCORE_EntityLt(benchmark::State& S) {
    Search(S, Prose(), "&lt;");
}
void BM_TMatchCORE_NumericEntity(benchmark::State& S) {
    Search(S, Prose(), "&#[0-9]+;");
}
// [ 　\t]*(\r\n)
void BM_TMatchCORE_TrailingBlanks(benchmark::State& S) {
    Search(S, Prose(), "[ \x81\x40\t]*(\r\n)");
}
void BM_TMatchCORE_BlankLines(benchmark::State& S) {
    Search(S, Prose(), "(\r\n)(\r\n)+");
}
// 図書館
void BM_TMatchCORE_JapaneseWord(benchmark::State& S) {
    Search(S, Prose(), "\x90\x7D\x8F\x91\x8A\xD9");
}
// 日本|東京|研究|電車|学校|天気|時間|仕事|言葉|世界
void BM_TMatchCORE_TenWords(benchmark::State& S) {
    Search(S, Prose(), REBenchTexts::kTenWordsPattern);
}
// The same with the search for first characters held to one path: 0 the
// plain walk, 1 SSSE3, 2 AVX2 (skipped where the processor lacks it).
void BM_TMatchCORE_TenWordsByPath(benchmark::State& S) {
    const auto Path = static_cast<TREScanPath>(S.range(0));
    if (Path > REWidestScanPath()) {
        S.SkipWithError("this processor lacks the path");
        return;
    }
    const TREScanPath Old = SetREScanPathLimit(Path);
    Search(S, Prose(), REBenchTexts::kTenWordsPattern);
    SetREScanPathLimit(Old);
}
void BM_TMatchCORE_Digits(benchmark::State& S) {
    Search(S, Prose(), "[0-9]+");
}
void BM_TMatchCORE_CommentLines(benchmark::State& S) {
    Search(S, Prose(), "^#.*$");
}

void BM_TMatchCORE_RepeatedAlternation(benchmark::State& S) {
    Search(S, RunOfA(static_cast<size_t>(S.range(0)) << 20), "(a|aa)*b");
}
// Every "a" is a match, but each search's run looks on to the text end for
// a "b": linear only when later searches reuse what earlier runs found.
// The argument is the length in KiB.
void BM_TMatchCORE_LookingPastTheMatch(benchmark::State& S) {
    Search(S, RunOfA(static_cast<size_t>(S.range(0)) << 10), "a|a*b");
}
// No "y" in 1 MiB of "x": backtracking matchers give up on it.
void BM_TMatchCORE_NestedPlus(benchmark::State& S) {
    Search(S, RunOf('x', size_t{1} << 20), "(x+x+)+y");
}

BENCHMARK(BM_TMatchCORE_EntityLt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_NumericEntity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_TrailingBlanks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_BlankLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_JapaneseWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_TenWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_TenWordsByPath)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_Digits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_CommentLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_RepeatedAlternation)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_NestedPlus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TMatchCORE_LookingPastTheMatch)
    ->RangeMultiplier(2)
    ->Range(8, 16 << 10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
