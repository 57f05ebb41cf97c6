// The peers of the matcher's benchmarks, measured in the same run on the
// same texts: RE2 (byte mode, leftmost-longest) and PCRE2 with its JIT
// (byte mode), each counting every match left to right as our count-all
// does. Built only where both libraries are installed.
#include <benchmark/benchmark.h>

// Each engine's run counts every match in the text by restarting the search where the last match
// ended, stepping one byte past an empty match so that the loop always advances. RE2Bench and
// PcreBench compile the pattern once, outside the timed loop, and give the Latin-1 and 8-bit
// settings that make both engines read bytes. Each reports the last iteration's match count and
// the bytes scanned per iteration. The PCRE2 runs also report whether a search stopped with an
// error rather than with no match.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <re2/re2.h>

#include <memory>
#include <string>

#include "bench/regex/REBenchTexts.h"

namespace {

using REBenchTexts::kTenWordsPattern;
using REBenchTexts::Prose;
using REBenchTexts::RunOf;

// With Pos at most the text's size, an empty match at the very end is still counted: "a*" on "b"
// matches empty at 0 and at 1, then Pos becomes 2 and the loop stops with 2.
int CountRE2(const RE2& R, const std::string& Text) {
    int Count = 0;
    re2::StringPiece Match;
    size_t Pos = 0;
    while (Pos <= Text.size() && R.Match(Text, Pos, Text.size(), RE2::UNANCHORED, &Match, 1)) {
        ++Count;
        const size_t End = static_cast<size_t>(Match.data() - Text.data()) + Match.size();
        Pos = Match.empty() ? End + 1 : End;
    }
    return Count;
}

void RE2Bench(benchmark::State& State, const std::string& Text, const std::string& Pattern, bool MultiLine) {
    RE2::Options O;
    O.set_encoding(RE2::Options::EncodingLatin1);
    O.set_longest_match(true);
    // The DFA memory budget is 256 MiB (256 << 20 = 268435456 bytes).
    O.set_max_mem(int64_t{256} << 20);
    // In RE2, one_line(false) only takes effect under posix_syntax, so both are needed for ^ and $
    // to match at each line.
    if (MultiLine) {
        O.set_posix_syntax(true);
        O.set_one_line(false);
    }
    const RE2 R(Pattern, O);
    int Count = 0;
    for (auto _ : State) benchmark::DoNotOptimize(Count = CountRE2(R, Text));
    State.counters["matches"] = Count;
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

// The two overloads let one deleter type serve both the compiled pattern and its match data.
struct TPcre2Free {
    void operator()(pcre2_code* C) const { pcre2_code_free(C); }
    void operator()(pcre2_match_data* M) const { pcre2_match_data_free(M); }
};

void PcreBench(benchmark::State& State, const std::string& Text, const std::string& Pattern, bool MultiLine) {
    int Err;
    PCRE2_SIZE ErrAt;
    std::unique_ptr<pcre2_code, TPcre2Free> Code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(Pattern.c_str()), Pattern.size(),
                      MultiLine ? PCRE2_MULTILINE : 0, &Err, &ErrAt, nullptr));
    pcre2_jit_compile(Code.get(), PCRE2_JIT_COMPLETE);
    std::unique_ptr<pcre2_match_data, TPcre2Free> Data(
        pcre2_match_data_create_from_pattern(Code.get(), nullptr));
    const auto Subject = reinterpret_cast<PCRE2_SPTR>(Text.data());
    int Count = 0, Failure = 0;
    for (auto _ : State) {
        Count = 0;
        // The same stepping as CountRE2, so both engines report the same count for the same text.
        for (PCRE2_SIZE Pos = 0; Pos <= Text.size();) {
            const int Rc = pcre2_jit_match(Code.get(), Subject, Text.size(), Pos, 0, Data.get(), nullptr);
            if (Rc < 0) {
                // Running out of matches is the normal end; any other negative code is kept and
                // shows in gave_up.
                Failure = Rc == PCRE2_ERROR_NOMATCH ? 0 : Rc;
                break;
            }
            ++Count;
            const PCRE2_SIZE* V = pcre2_get_ovector_pointer(Data.get());
            // V[0] and V[1] are the whole match's start and end offsets.
            Pos = V[1] == V[0] ? V[1] + 1 : V[1];
        }
        benchmark::DoNotOptimize(Count);
    }
    State.counters["matches"] = Count;
    State.counters["gave_up"] = Failure != 0;
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

void BM_Peer_RE2_CommentLines(benchmark::State& S) {
    RE2Bench(S, Prose(), "^#.*$", true);
}
void BM_Peer_PCRE2JIT_CommentLines(benchmark::State& S) {
    PcreBench(S, Prose(), "^#.*$", true);
}
void BM_Peer_RE2_TenWords(benchmark::State& S) {
    RE2Bench(S, Prose(), kTenWordsPattern, false);
}
void BM_Peer_PCRE2JIT_TenWords(benchmark::State& S) {
    PcreBench(S, Prose(), kTenWordsPattern, false);
}
void BM_Peer_RE2_NestedPlus(benchmark::State& S) {
    // One MiB of 'x' with no 'y' never matches.
    RE2Bench(S, RunOf('x', size_t{1} << 20), "(x+x+)+y", false);
}
void BM_Peer_PCRE2JIT_NestedPlus(benchmark::State& S) {
    PcreBench(S, RunOf('x', size_t{1} << 20), "(x+x+)+y", false);
}
void BM_Peer_RE2_LookingPastTheMatch(benchmark::State& S) {
    // The argument is in KiB: 8 gives 8 << 10 = 8192 bytes of 'a'.
    RE2Bench(S, RunOf('a', static_cast<size_t>(S.range(0)) << 10), "a|a*b", false);
}

BENCHMARK(BM_Peer_RE2_CommentLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_PCRE2JIT_CommentLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_RE2_TenWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_PCRE2JIT_TenWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_RE2_NestedPlus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_PCRE2JIT_NestedPlus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_RE2_LookingPastTheMatch)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
