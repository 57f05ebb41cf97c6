// Speed of the DOC writer and reader on 16 MiB sources, in MB/s of source
// text: real Japanese prose (bench/text/ProseText.h; the _Prose cases), a
// Shift-JIS text with CR LF made of repeated Japanese sentences (which
// compresses more easily than prose), one repeated byte, "ab" repeated,
// and random bytes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/text/ProseText.h"
#include "palmout/MakeDoc.h"

namespace {

// Every source is built to this size: 16 << 20 = 16,777,216 bytes; JapaneseText, OneByteText,
// AbText and RandomText come out at exactly this length, while ProseText holds whatever
// BenchText::ProseOf gives.
constexpr size_t kSourceSize = 16u << 20;

// Adjacent literals join, so each entry is one whole sentence; JapaneseText draws from them with
// std::size of this array as the count.
const char* const kSentences[] = {
    "\x8c\xe1\x94\x79\x82\xcd\x94\x4c\x82\xc5\x82\xa0\x82\xe9\x81\x42",  // 吾輩は猫である。
    "\x96\xbc\x91\x4f\x82\xcd\x82\xdc\x82\xbe\x96\xb3\x82\xa2\x81\x42",  // 名前はまだ無い。
    "\x82\xc7\x82\xb1\x82\xc5\x90\xb6\x82\xea\x82\xbd\x82\xa9\x82\xc6\x82\xf1\x82\xc6\x8c\xa9\x93"
    "\x96\x82\xaa\x82\xc2\x82\xa9\x82\xca\x81\x42",  // どこで生れたかとんと見当がつかぬ。
    "\x89\xbd\x82\xc5\x82\xe0\x94\x96\x88\xc3\x82\xa2\x82\xb6\x82\xdf\x82\xb6\x82\xdf\x82\xb5\x82"
    "\xbd\x8f\x8a\x82\xc5\x83\x6a\x83\x83\x81\x5b\x83\x6a\x83\x83\x81\x5b\x8b\x83\x82\xa2\x82\xc4"
    "\x82\xa2\x82\xbd\x8e\x96\x82\xbe\x82\xaf\x82\xcd\x8b\x4c\x89\xaf\x82\xb5\x82\xc4\x82\xa2\x82"
    "\xe9\x81\x42",  // 何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。
    "\x8c\xe1\x94\x79\x82\xcd\x82\xb1\x82\xb1\x82\xc5\x8e\x6e\x82\xdf\x82\xc4\x90\x6c\x8a\xd4\x82"
    "\xc6\x82\xa2\x82\xa4\x82\xe0\x82\xcc\x82\xf0\x8c\xa9\x82\xbd\x81\x42",  // 吾輩はここで始めて人間というものを見た。
    "\x82\xb5\x82\xa9\x82\xe0\x82\xa0\x82\xc6\x82\xc5\x95\xb7\x82\xad\x82\xc6\x82\xbb\x82\xea\x82"
    "\xcd\x8f\x91\x90\xb6\x82\xc6\x82\xa2\x82\xa4\x90\x6c\x8a\xd4\x92\x86\x82\xc5\x88\xea\x94\xd4"
    "\xe0\xd6\x88\xab\x82\xc8\x8e\xed\x91\xb0\x82\xc5\x82\xa0\x82\xc1\x82\xbd\x82\xbb\x82\xa4\x82"
    "\xbe\x81\x42",  // しかもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。
    "\x8d\x91\x8b\xab\x82\xcc\x92\xb7\x82\xa2\x83\x67\x83\x93\x83\x6c\x83\x8b\x82\xf0\x94\xb2\x82"
    "\xaf\x82\xe9\x82\xc6\x90\xe1\x8d\x91\x82\xc5\x82\xa0\x82\xc1\x82\xbd\x81\x42",  // 国境の長いトンネルを抜けると雪国であった。
    "\x96\xe9\x82\xcc\x92\xea\x82\xaa\x94\x92\x82\xad\x82\xc8\x82\xc1\x82\xbd\x81\x42",  // 夜の底が白くなった。
    "\x90\x4d\x8d\x86\x8f\x8a\x82\xc9\x8b\x44\x8e\xd4\x82\xaa\x8e\x7e\x82\xdc\x82\xc1\x82\xbd\x81"
    "\x42",  // 信号所に汽車が止まった。
    "\x95\x5c\x8e\xa6\x83\x5c\x83\x74\x83\x67\x82\xc5\x97\x5c\x92\xe8\x82\xf0\x8a\x6d\x94\x46\x82"
    "\xb7\x82\xe9\x81\x41",  // 表示ソフトで予定を確認する、
    "\x81\x75\x83\x5c\x83\x74\x83\x67\x83\x45\x83\x46\x83\x41\x82\xcc\x8d\x58\x90\x56\x82\xcd\x96"
    "\xbe\x93\xfa\x82\xc5\x82\xb7\x81\x76\x82\xc6\x94\xde\x82\xcd\x8c\xbe\x82\xc1\x82\xbd\x81"
    "\x42",  // 「ソフトウェアの更新は明日です」と彼は言った。
    "\x81\x69\x82\x51\x82\x4f\x82\x51\x82\x55\x94\x4e\x82\x50\x82\x51\x8c\x8e\x82\x50\x82\x54\x93"
    "\xfa\x81\x6a",  // （２０２６年１２月１５日）
    "\x50\x61\x6c\x6d\x20\x44\x4f\x43\x20\x8c\x60\x8e\xae\x82\xc5\x95\xdb\x91\xb6\x82\xb5\x82\xdc"
    "\x82\xb7\x81\x42",  // Palm DOC 形式で保存します。
};

// Lines of one to four sentences picked at random (fixed seed), each
// ended by CR LF.
const std::string& JapaneseText() {
    // The lambda runs once, on the first call, and the static keeps the text for every later
    // benchmark.
    static const std::string Text = [] {
        std::mt19937 Rng(20261215);
        std::string T;
        // The extra 512 bytes leave room for the last line, which is appended whole and so runs
        // past kSourceSize before the loop sees the size reached.
        T.reserve(kSourceSize + 512);
        while (T.size() < kSourceSize) {
            // Rng() % 4 is 0 to 3, so a line holds 1 to 4 sentences.
            const int N = 1 + static_cast<int>(Rng() % 4);
            for (int I = 0; I < N; ++I) T += kSentences[Rng() % std::size(kSentences)];
            T += "\r\n";
        }
        // The cut to exactly 16 MiB may fall inside the last line, so the text need not end in CR
        // LF.
        T.resize(kSourceSize);
        return T;
    }();
    return Text;
}

// 16 MiB of the single byte 'a'.
const std::string& OneByteText() {
    static const std::string Text(kSourceSize, 'a');
    return Text;
}

const std::string& AbText() {
    static const std::string Text = [] {
        std::string T;
        // kSourceSize is even, so 8 Mi appends of "ab" end exactly at the size and no resize is
        // needed.
        T.reserve(kSourceSize);
        while (T.size() < kSourceSize) T += "ab";
        return T;
    }();
    return Text;
}

const std::string& RandomText() {
    static const std::string Text = [] {
        // A fixed seed gives the same bytes on every run, so figures from different runs compare.
        std::mt19937 Rng(7);
        std::string T(kSourceSize, '\0');
        // Each byte keeps the low 8 bits of a 32-bit draw, so any byte value, 0 included, can
        // occur.
        for (auto& C : T) C = static_cast<char>(Rng());
        return T;
    }();
    return Text;
}

// The DOC database of Text, written into memory under the name "Bench", returned as bytes; Read
// builds its input this way before timing.
std::string Image(const std::string& Text, bool Compress, bool IncludeBinary) {
    TMemoryStream Src, Dst;
    Src.WriteBuffer(Text);
    MakeDocFile(Src, Dst, "Bench", Compress, IncludeBinary);
    return Dst.Bytes();
}

// Args: compress (0/1), include binary (0/1).
void Write(benchmark::State& State, const std::string& Text) {
    // Only ProseText can be empty here; the built sources never are.
    if (Text.empty()) {
        State.SkipWithError(BenchText::Why());
        return;
    }
    // range(0) selects compression and range(1) the binary flag; any nonzero value counts as on.
    const bool Compress = State.range(0) != 0, Binary = State.range(1) != 0;
    TMemoryStream Src;
    Src.WriteBuffer(Text);
    // One destination whose memory stays mapped: a fresh 16 MiB stream
    // costs its first-touch page faults, which measure the machine, not the
    // writer (BM_MakeDocFile_FreshStream shows them). One untimed pass
    // maps it, since a long case may be timed for one pass only.
    TMemoryStream Dst;
    // The untimed warm-up pass, with the same flags as the timed ones.
    MakeDocFile(Src, Dst, "Bench", Compress, Binary);
    for (auto _ : State) {
        Dst.SetSize(0);
        // A nonzero result marks the case as failed; the loop still runs on to its end.
        if (MakeDocFile(Src, Dst, "Bench", Compress, Binary) != 0) State.SkipWithError("MakeDocFile failed");
        benchmark::DoNotOptimize(Dst.Memory());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

// Bytes processed are the source text's, so read and write figures compare.
void Read(benchmark::State& State, const std::string& Text) {
    if (Text.empty()) {
        State.SkipWithError(BenchText::Why());
        return;
    }
    // The image is made once, untimed, with the same two flags, so only the reading is measured.
    const std::string Db = Image(Text, State.range(0) != 0, State.range(1) != 0);
    TMemoryStream Src;
    Src.WriteBuffer(Db);
    TMemoryStream Dst;
    for (auto _ : State) {
        // Each pass reads the image from its start into an emptied destination.
        Src.SetPosition(0);
        Dst.SetSize(0);
        ReadDocFile(Src, Dst, true);
        benchmark::DoNotOptimize(Dst.Memory());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

// Empty when the prose text is missing, in which case Write and Read skip with BenchText::Why().
const std::string& ProseText() {
    static const std::string Text = BenchText::ProseOf(kSourceSize);
    return Text;
}

void BM_MakeDocFile_Japanese(benchmark::State& S) {
    Write(S, JapaneseText());
}
void BM_MakeDocFile_Prose(benchmark::State& S) {
    Write(S, ProseText());
}
void BM_ReadDocFile_Prose(benchmark::State& S) {
    Read(S, ProseText());
}
// Unlike Write, each pass makes a new destination stream, so the pages it touches are faulted in
// every time; this is the uncompressed case with the binary flag on.
void BM_MakeDocFile_FreshStream(benchmark::State& State) {
    TMemoryStream Src;
    Src.WriteBuffer(JapaneseText());
    for (auto _ : State) {
        TMemoryStream Dst;
        MakeDocFile(Src, Dst, "Bench", false, true);
        benchmark::DoNotOptimize(Dst.Memory());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) *
                            static_cast<int64_t>(JapaneseText().size()));
}
void BM_ReadDocFile_Japanese(benchmark::State& S) {
    Read(S, JapaneseText());
}
void BM_MakeDocFile_OneByte(benchmark::State& S) {
    Write(S, OneByteText());
}
void BM_MakeDocFile_Ab(benchmark::State& S) {
    Write(S, AbText());
}
void BM_MakeDocFile_Random(benchmark::State& S) {
    Write(S, RandomText());
}

// ArgsProduct gives all four combinations of compress and binary.
BENCHMARK(BM_MakeDocFile_Japanese)
    ->ArgNames({"compress", "binary"})
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeDocFile_Prose)
    ->ArgNames({"compress", "binary"})
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
// Reads are measured only for images written with the binary flag on: two cases, compressed and
// not.
BENCHMARK(BM_ReadDocFile_Prose)
    ->ArgNames({"compress", "binary"})
    ->ArgsProduct({{1, 0}, {1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeDocFile_FreshStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocFile_Japanese)
    ->ArgNames({"compress", "binary"})
    ->ArgsProduct({{1, 0}, {1}})
    ->Unit(benchmark::kMillisecond);
// The degenerate sources are written only compressed with the binary flag on, the case where their
// structure matters.
BENCHMARK(BM_MakeDocFile_OneByte)
    ->ArgNames({"compress", "binary"})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeDocFile_Ab)->ArgNames({"compress", "binary"})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeDocFile_Random)
    ->ArgNames({"compress", "binary"})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
