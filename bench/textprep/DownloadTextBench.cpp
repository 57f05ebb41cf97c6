// A downloaded page on its way into the editor: the body's lines joined
// with CR LF, the code conversion to Shift-JIS and, for the cases marked
// so, the HTML reduction; 64 MiB pages of awkward shapes (only line feeds,
// only CRs, one endless line, nothing but tags, entities, references).
// Linear work means each takes a few seconds at most.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Classes.h"
#include "regex/AWKStr.h"
#include "textprep/HtmlToText.h"
#include "textprep/jconvert.h"

namespace {

constexpr size_t kPage = 64u << 20;

std::string Repeat(const std::string& Piece) {
    std::string S;
    S.reserve(kPage + Piece.size());
    while (S.size() < kPage) S += Piece;
    S.resize(kPage);
    return S;
}

const std::string& Shape(int Which) {
    static const std::string Pages[] = {
        std::string(kPage, '\n'),
        std::string(kPage, '\r'),
        std::string(kPage, 'a'),
        Repeat("\x93\xFA\x96\x7B\x8C\xEA\r\n"),  // Shift-JIS lines
        Repeat("\xC6\xFC\xCB\xDC\xB8\xEC\n"),    // EUC-JP lines
        Repeat("<b>"),
        Repeat("&amp;&#65;"),
        Repeat("<img alt=\"a\">"),
    };
    return Pages[Which];
}

void BM_DownloadText_Shape(benchmark::State& State) {
    const std::string& Body = Shape(static_cast<int>(State.range(0)));
    const bool Html = State.range(1) != 0;
    TAWKStr AWK;
    for (auto _ : State) {
        std::string Text = ConvertCode(CrLfLines(Body), jcSjis);
        if (Html) Text = HtmlToText(AWK, Text);
        benchmark::DoNotOptimize(Text.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Body.size()));
}
// Shapes 0-4 as text and as HTML, 5-7 as HTML.
BENCHMARK(BM_DownloadText_Shape)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Args({5, 1})
    ->Args({6, 1})
    ->Args({7, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
