// GSub over a 16 MiB text with a match every 100 bytes, beside a count-all
// scan of the same pattern (the matcher's searches in the order GSub makes
// them, nothing built), so the cost of building the result shows as the
// difference of the two.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/Windows.h"
#include "regex/AWKStr.h"

namespace {

constexpr size_t kTextSize = 16u << 20;
constexpr size_t kPeriod = 100;

// Filler of Shift-JIS prose: ASCII words and two-byte characters (one with
// the trail byte 0x5C), no "&" and no digit, so only the planted pieces
// match.
std::string MakeText(const std::string& Piece) {
    const std::string Filler =
        "The quick brown fox \x82\xA0\x82\xA2\x83\x5C\x8A\xBF\x8E\x9A jumps over the lazy dog; "
        "\x82\xE0\x82\xB6 text, line\r\nMore words follow here to fill the period.";
    // One period: whole characters of the filler, blanks up to the piece.
    const size_t Want = kPeriod - Piece.size();
    std::string Period;
    for (size_t i = 0; i < Filler.size();) {
        const size_t n = IsDBCSLeadByte(Filler[i]) ? 2 : 1;
        if (Period.size() + n > Want) break;
        Period.append(Filler, i, n);
        i += n;
    }
    Period.resize(Want, ' ');
    Period += Piece;
    std::string Text;
    Text.reserve(kTextSize);
    while (Text.size() + kPeriod <= kTextSize) Text += Period;
    return Text;
}

void GSubBench(benchmark::State& State, const char* Pattern, const char* Piece, const char* Repl) {
    const std::string Text = MakeText(Piece);
    TAWKStr A;
    A.SetRegExp(Pattern);
    int Count = 0;
    // Work keeps its buffer between rounds, as the text of a series of GSub
    // calls does; a fresh 16 MiB buffer per round would mostly measure the
    // kernel mapping and unmapping pages.
    std::string Work;
    for (auto _ : State) {
        State.PauseTiming();
        Work.assign(Text);
        State.ResumeTiming();
        Count = A.GSub(Repl, Work);
        benchmark::DoNotOptimize(Work.data());
    }
    State.counters["matches"] = Count;
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

// Every match, found as GSub finds them, only counted.
void CountBench(benchmark::State& State, const char* Pattern, const char* Piece) {
    const std::string Text = MakeText(Piece);
    TAWKStr A;
    A.SetRegExp(Pattern);
    int Count = 0;
    for (auto _ : State) {
        Count = 0;
        const char* Rest = Text.c_str();
        const char *S = nullptr, *E = nullptr;
        A.BeginTextScan(Rest);
        (A.*A.MatchProc)(Rest, S, E);
        while (S) {
            ++Count;
            Rest = E;
            if (S == E) {
                if (!*Rest) break;
                Rest += (IsDBCSLeadByte(*Rest) && Rest[1]) ? 2 : 1;
            }
            if (!*Rest) break;
            if (Rest[-1] == '\n')
                (A.*A.MatchProc)(Rest, S, E);
            else
                A.MatchScan(Rest, S, E);
        }
        A.EndTextScan();
        benchmark::DoNotOptimize(Count);
    }
    State.counters["matches"] = Count;
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

// The floor of any GSub that builds its result apart: one fresh buffer of
// the text's size, filled once (on this machine mostly the cost of
// faulting its pages in).
void BM_AWKStr_CopyFloor(benchmark::State& State) {
    const std::string Text = MakeText("&lt;");
    for (auto _ : State) {
        std::string Out;
        Out.reserve(Text.size());
        Out.append(Text);
        benchmark::DoNotOptimize(Out.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

// As GSub over "&lt;", but with a text that arrives in a fresh buffer and
// is freed after each round: the first call of a series pays this.
void BM_AWKStr_GSubEntityLtFreshText(benchmark::State& State) {
    const std::string Text = MakeText("&lt;");
    TAWKStr A;
    A.SetRegExp("&lt;");
    for (auto _ : State) {
        State.PauseTiming();
        auto Work = std::make_unique<std::string>(Text);
        State.ResumeTiming();
        benchmark::DoNotOptimize(A.GSub("<", *Work));
        Work.reset();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

void BM_AWKStr_GSubEntityLt(benchmark::State& S) {
    GSubBench(S, "&lt;", "&lt;", "<");
}
void BM_AWKStr_CountEntityLt(benchmark::State& S) {
    CountBench(S, "&lt;", "&lt;");
}
void BM_AWKStr_GSubNumericRef(benchmark::State& S) {
    GSubBench(S, "&#[0-9]+;", "&#12345;", "");
}
void BM_AWKStr_CountNumericRef(benchmark::State& S) {
    CountBench(S, "&#[0-9]+;", "&#12345;");
}
// The whole text copied once per match would show here first: every
// replacement makes the result longer than the text.
void BM_AWKStr_GSubGrowing(benchmark::State& S) {
    GSubBench(S, "&lt;", "&lt;", "[&amp;&]");
}

}  // namespace

BENCHMARK(BM_AWKStr_CopyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AWKStr_GSubEntityLt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AWKStr_CountEntityLt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AWKStr_GSubNumericRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AWKStr_CountNumericRef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AWKStr_GSubEntityLtFreshText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AWKStr_GSubGrowing)->Unit(benchmark::kMillisecond);
