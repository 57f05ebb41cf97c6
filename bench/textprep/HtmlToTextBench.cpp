// HtmlToText on a page dense with references and image tags and on an
// ordinary Japanese page, each at 64 KiB and 1 MiB (linear growth means the
// 1 MiB page takes about 16 times as long), beside `w3m -dump` of the same
// page files, run from here so that both are measured in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/textprep/SampleText.h"
#include "regex/AWKStr.h"
#include "textprep/HtmlToText.h"

namespace {

// Size bytes of page; per MiB RefsPerMiB decimal references and
// TagsPerMiB image tags, the rest Japanese paragraphs with ordinary tags.
std::string MakePage(size_t Size, size_t RefsPerMiB, size_t TagsPerMiB) {
    const double Scale = double(Size) / double(1u << 20);
    const size_t Refs = size_t(double(RefsPerMiB) * Scale), Tags = size_t(double(TagsPerMiB) * Scale);
    std::string P = "<html><head><title>Sample</title></head>\r\n<body>\r\n";
    size_t R = 0, T = 0, K = 0;
    while (P.size() < Size) {
        P += "<p class=\"t\">";
        for (int S = 0; S < 3; ++S) {
            P += kSentences[(K + S) % std::size(kSentences)];
            // Spread references and tags evenly over the page.
            while (R < Refs && R * Size < P.size() * Refs) {
                P += "&#" + std::to_string(R % 3 ? 65 + R % 26 : 12354 + R % 80) + ";";
                ++R;
            }
            while (T < Tags && T * Size < P.size() * Tags) {
                P += "<img src=\"p" + std::to_string(T) + ".gif\" alt=\"fig " + std::to_string(T) + "\">";
                ++T;
            }
        }
        P += (K % 4 == 0) ? " &amp; <a href=\"x.html\">link</a>&nbsp;</p>\r\n\r\n" : "</p>\r\n";
        ++K;
    }
    P.resize(Size);
    return P;
}

const std::string& Page(int Which) {
    static const std::string Pages[] = {
        MakePage(64u << 10, 20000, 5000),
        MakePage(1u << 20, 20000, 5000),
        MakePage(64u << 10, 0, 0),
        MakePage(1u << 20, 0, 0),
    };
    return Pages[Which];
}

void BM_HtmlToText(benchmark::State& State) {
    const std::string& In = Page(static_cast<int>(State.range(0)));
    TAWKStr AWK;
    for (auto _ : State) {
        std::string Out = HtmlToText(AWK, In);
        benchmark::DoNotOptimize(Out.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(In.size()));
}
// 0: references 64 KiB, 1: references 1 MiB, 2: Japanese 64 KiB, 3: Japanese 1 MiB
BENCHMARK(BM_HtmlToText)->ArgName("page")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// w3m reads the page from a file as Shift-JIS HTML and writes its dump to
// /dev/null; the time is the whole process, as a user would wait for it.
void BM_HtmlToText_W3mDump(benchmark::State& State) {
    const std::string& In = Page(static_cast<int>(State.range(0)));
    if (std::system("command -v w3m >/dev/null 2>&1") != 0) {
        State.SkipWithError("w3m is not installed");
        return;
    }
    const auto File = std::filesystem::temp_directory_path() /
                      ("quillet-bench-page-" + std::to_string(State.range(0)) + ".html");
    std::ofstream(File, std::ios::binary) << In;
    const std::string Cmd =
        "w3m -dump -T text/html -I Shift_JIS -O Shift_JIS '" + File.string() + "' >/dev/null";
    for (auto _ : State)
        if (std::system(Cmd.c_str()) != 0) {
            State.SkipWithError("w3m failed");
            break;
        }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(In.size()));
    std::filesystem::remove(File);
}
BENCHMARK(BM_HtmlToText_W3mDump)
    ->ArgName("page")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
