// Throughput of the character-code converters and of DetectCode on 16 MiB
// texts, beside a plain copy of the same bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/textprep/SampleText.h"
#include "textprep/jconvert.h"

namespace {

constexpr size_t kSize = 16u << 20;

// Lines of two or three sentences, CR LF after each, up to kSize bytes
// (cut at a line end).
const std::string& SjisText() {
    static const std::string Text = [] {
        std::string T;
        T.reserve(kSize + 256);
        size_t K = 0;
        while (T.size() < kSize) {
            const size_t Count = 2 + K % 2;
            for (size_t J = 0; J < Count; ++J) T += kSentences[(K + J * 3) % std::size(kSentences)];
            T += "\r\n";
            ++K;
        }
        return T;
    }();
    return Text;
}

const std::string& EucText() {
    static const std::string Text = SjisToEuc(SjisText());
    return Text;
}

const std::string& JisText() {
    static const std::string Text = SjisToJis(SjisText());
    return Text;
}

// 16 MiB of EUC-JP pairs that fit Shift-JIS as well, so the scan stays
// undecided to the end. Lines of 40 pairs end in CR LF.
// ByteRules picks pairs (first 0xE0-0xEF, second 0xE0-0xFC) that the
// scan's eight-byte skip does not cover, so every pair goes through the
// rules one at a time.
std::string UndecidedText(bool ByteRules) {
    std::string T;
    T.reserve(kSize + 128);
    uint32_t Seed = 12345;
    auto Next = [&](uint8_t Lo, uint8_t Hi) {
        Seed = Seed * 1103515245u + 12345u;
        return static_cast<char>(Lo + (Seed >> 16) % (Hi - Lo + 1));
    };
    while (T.size() < kSize) {
        for (int K = 0; K < 40; ++K) {
            if (ByteRules) {
                T += Next(0xE0, 0xEF);
                T += Next(0xE0, 0xFC);
            } else {
                T += Next(0xA1, 0xEF);  // kana and kanji rows 16-79
                T += Next(0xA1, 0xDF);
            }
        }
        T += "\r\n";
    }
    return T;
}

// A converter on the path given by the argument (0 plain, 1 SSE2, 2 SSSE3,
// 3 AVX-512); paths this processor lacks are reported as errors.
void Run(benchmark::State& State, const std::string& In, std::string (*Fn)(std::string_view)) {
    const auto Path = static_cast<TJconvertPath>(State.range(0));
    if (Path > JconvertWidestPath()) {
        State.SkipWithError("the processor lacks this path");
        return;
    }
    const TJconvertPath Old = SetJconvertPathLimit(Path);
    for (auto _ : State) {
        std::string Out = Fn(In);
        benchmark::DoNotOptimize(Out.data());
    }
    SetJconvertPathLimit(Old);
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(In.size()));
}

// Baselines: memcpy of the same 16 MiB into a buffer kept between
// iterations, so its pages are in place the way a converter's result is
// (the heap hands the freed result's pages back on the next iteration),
// and a copy into a fresh string (what a converter that returns a new text
// pays at least).
void BM_jconvert_Memcpy(benchmark::State& State) {
    const std::string& In = SjisText();
    std::vector<char> Buf(In.size());
    for (auto _ : State) {
        std::memcpy(Buf.data(), In.data(), In.size());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(In.size()));
}
BENCHMARK(BM_jconvert_Memcpy);

void BM_jconvert_StringCopy(benchmark::State& State) {
    const std::string& In = SjisText();
    for (auto _ : State) {
        std::string Out(In);
        benchmark::DoNotOptimize(Out.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(In.size()));
}
BENCHMARK(BM_jconvert_StringCopy);

void BM_jconvert_SjisToEuc(benchmark::State& State) {
    Run(State, SjisText(), SjisToEuc);
}
BENCHMARK(BM_jconvert_SjisToEuc)->DenseRange(0, 3);
void BM_jconvert_EucToSjis(benchmark::State& State) {
    Run(State, EucText(), EucToSjis);
}
BENCHMARK(BM_jconvert_EucToSjis)->DenseRange(0, 3);
void BM_jconvert_JisToSjis(benchmark::State& State) {
    Run(State, JisText(), JisToSjis);
}
BENCHMARK(BM_jconvert_JisToSjis)->DenseRange(0, 3);
void BM_jconvert_SjisToJis(benchmark::State& State) {
    Run(State, SjisText(), SjisToJis);
}
BENCHMARK(BM_jconvert_SjisToJis)->DenseRange(0, 3);

void DetectUndecided(benchmark::State& State, bool ByteRules) {
    const std::string In = UndecidedText(ByteRules);
    if (DetectCode(In) != jcEucOrSjis) State.SkipWithError("text does not stay undecided");
    for (auto _ : State) benchmark::DoNotOptimize(DetectCode(In));
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(In.size()));
}
void BM_jconvert_DetectCodeUndecided(benchmark::State& State) {
    DetectUndecided(State, false);
}
BENCHMARK(BM_jconvert_DetectCodeUndecided);
void BM_jconvert_DetectCodeUndecidedByteRules(benchmark::State& State) {
    DetectUndecided(State, true);
}
BENCHMARK(BM_jconvert_DetectCodeUndecidedByteRules);

}  // namespace
