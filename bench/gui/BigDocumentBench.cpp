// Large documents in the editor's widget, offscreen: putting 16 MiB of
// Japanese prose into a shown, word-wrapping TRichEdit until the window
// has painted (the editor's open without the file read), Replace All of
// "p" by "ｐ" in it (179,148 hits, one edit), the whole text back out, and
// the Tarnwell viewer showing a 16 MiB clipboard text (to its first paint,
// and until the whole text is in). Needs
// QUILLET_BENCH_TEXT (bench/text/ProseText.h); run with
// QT_QPA_PLATFORM=offscreen. BM_RichEdit_SetLines needs no text file: it
// puts texts of many short lines into the editor, for its cost per line.
// BM_RichEdit_Page takes 64 MiB pages (line feeds, CRs, prose) and pages
// of 1 Mi lines the way the download window does.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>

#include "bench/text/ProseText.h"
#include "editor/UnitDL.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "tests/common/PeakMemory.h"
#include "textprep/jconvert.h"
#include "tray/UnitView.h"

namespace {

constexpr size_t kTextSize = 16u << 20;

const std::string& Text16() {
    static const std::string T = BenchText::ProseOf(kTextSize);
    return T;
}

// A shown window of the editor's size with a word-wrapping editor.
struct TEditorWindow {
    TForm Form{Application};
    TRichEdit Edit{&Form};
    TEditorWindow() {
        Form.SetClientSize(640, 480);
        Edit.SetAlign(alClient);
        Edit.SetWordWrap(true);
        Form.AlignControls();
        Form.Show();
        Application->ProcessMessages();
    }
};

bool Skip(benchmark::State& State) {
    if (!Text16().empty()) return false;
    State.SkipWithError(BenchText::Why());
    return true;
}

// SetText of Text into a shown window until it has painted, timed. The
// counters give per Unit ("line" or "byte") the growth of the peak
// resident memory, what stays resident, both in bytes, and the time in
// nanoseconds; the heap's free pages go back to the system before each
// run, so that a run after the first measures its own growth.
void TimeSetText(benchmark::State& State, const std::string& Text, size_t Units, const char* Unit) {
    TEditorWindow W;
    long Peak = 0, Kept = 0;
    double Seconds = 0;
    for (auto _ : State) {
        State.PauseTiming();
        ::malloc_trim(0);
        const TPeakMemory Memory;
        const auto Start = std::chrono::steady_clock::now();
        State.ResumeTiming();
        W.Edit.SetText(Text);
        Application->ProcessMessages();
        State.PauseTiming();
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Peak = std::max(Peak, Memory.GrowthKiB());
        Kept = std::max(Kept, Memory.ResidentGrowthKiB());
        W.Edit.Clear();
        Application->ProcessMessages();
        State.ResumeTiming();
    }
    const double N = static_cast<double>(Units);
    State.counters[std::string("peak_B_per_") + Unit] = static_cast<double>(Peak) * 1024 / N;
    State.counters[std::string("kept_B_per_") + Unit] = static_cast<double>(Kept) * 1024 / N;
    State.counters[std::string("ns_per_") + Unit] =
        Seconds * 1e9 / N / static_cast<double>(State.iterations());
    State.counters["peak_MiB"] = static_cast<double>(Peak) / 1024;
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

void BM_RichEdit_SetText(benchmark::State& State) {
    if (Skip(State)) return;
    TimeSetText(State, Text16(), Text16().size(), "byte");
}

// range(0) lines of range(1) bytes each ("a", an LF after each).
void BM_RichEdit_SetLines(benchmark::State& State) {
    const auto Lines = static_cast<size_t>(State.range(0));
    const auto Width = static_cast<size_t>(State.range(1));
    std::string Text;
    Text.reserve(Lines * (Width + 1));
    for (size_t i = 0; i < Lines; ++i) Text.append(Width, 'a').push_back('\n');
    TimeSetText(State, Text, Lines, "line");
}

// The pages of BM_RichEdit_Page: 64 MiB of line feeds, of CRs and of
// prose, then just under the line limit: as many line feeds, 64 MiB of
// ASCII lines and prose of as many lines. Empty when the prose is missing.
std::string PageOf(int Which) {
    constexpr size_t kPage = 64u << 20;
    switch (Which) {
        case 0:
            return std::string(kPage, '\n');
        case 1:
            return std::string(kPage, '\r');
        case 2:
            return BenchText::ProseOf(kPage);
        case 3:
            return std::string(Quillet::kMaxPageLines, '\n');
        case 4: {  // the largest page taken: 64 MiB in as many lines as allowed
            std::string P;
            const std::string Line = std::string(kPage / Quillet::kMaxPageLines - 1, 'a') + "\n";
            P.reserve(kPage);
            for (size_t i = 0; i < Quillet::kMaxPageLines; ++i) P += Line;
            return P;
        }
        default: {
            std::string P = BenchText::ProseOf(kPage);
            size_t End = 0;
            for (size_t i = 0; i < Quillet::kMaxPageLines && End != std::string::npos; ++i)
                End = P.find('\n', End + (i > 0));
            if (End == std::string::npos) return std::string();
            P.resize(End + 1);
            return P;
        }
    }
}

// A page's body on its way into the shown editor as the download window
// takes it without the HTML reduction: its lines joined with CR LF,
// counted, and, within the line limit, brought to Shift-JIS and put into
// the editor until it has painted; a page over the limit ends after the
// count. Counters: its lines, whether it was taken, the peak memory's
// growth (the body itself, held before, not included).
void BM_RichEdit_Page(benchmark::State& State) {
    const std::string Body = PageOf(static_cast<int>(State.range(0)));
    if (Body.empty()) {
        State.SkipWithError(BenchText::Why());
        return;
    }
    TEditorWindow W;
    size_t Lines = 0;
    long Peak = 0;
    for (auto _ : State) {
        State.PauseTiming();
        ::malloc_trim(0);
        const TPeakMemory Memory;
        State.ResumeTiming();
        std::string Text = CrLfLines(Body);
        Lines = LineCountOf(Text);
        if (Lines <= Quillet::kMaxPageLines) {
            Text = ConvertCode(Text, jcSjis);
            W.Edit.SetText(Text);
            Application->ProcessMessages();
        }
        State.PauseTiming();
        Peak = std::max(Peak, Memory.GrowthKiB());
        W.Edit.Clear();
        Application->ProcessMessages();
        State.ResumeTiming();
    }
    State.counters["lines"] = static_cast<double>(Lines);
    State.counters["taken"] = Lines <= Quillet::kMaxPageLines;
    State.counters["peak_MiB"] = static_cast<double>(Peak) / 1024;
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Body.size()));
}

void BM_RichEdit_ReplaceAll(benchmark::State& State) {
    if (Skip(State)) return;
    TEditorWindow W;
    int Hits = 0;
    for (auto _ : State) {
        State.PauseTiming();
        W.Edit.SetText(Text16());
        Application->ProcessMessages();
        State.ResumeTiming();
        Hits = W.Edit.ReplaceAll("p", "\x82\x90", 0, stMatchCase);  // ｐ
        Application->ProcessMessages();
    }
    State.counters["hits"] = Hits;
    State.counters["undo"] = W.Edit.CanUndo();
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text16().size()));
}

void BM_RichEdit_Text(benchmark::State& State) {
    if (Skip(State)) return;
    TEditorWindow W;
    W.Edit.SetText(Text16());
    Application->ProcessMessages();
    for (auto _ : State) {
        W.Edit.SetSelStart(0);
        W.Edit.SetSelText("");  // a change, so the text is read anew
        benchmark::DoNotOptimize(W.Edit.Text());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text16().size()));
}

// From the show to the painted viewer, its text taken from the clipboard:
// what the user waits for. The rest of a long text goes on filling in.
void BM_FormView_Show(benchmark::State& State) {
    if (Skip(State)) return;
    Clipboard().SetAsText(Text16());
    for (auto _ : State) {
        Tarnwell::TFormView View(Application);
        View.Show();
        Application->ProcessMessages();
        State.PauseTiming();
        View.Hide();
        State.ResumeTiming();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text16().size()));
}

// From the show until the whole text is in the viewer's editor, the
// window painting between the pieces.
void BM_FormView_Fill(benchmark::State& State) {
    if (Skip(State)) return;
    Clipboard().SetAsText(Text16());
    for (auto _ : State) {
        Tarnwell::TFormView View(Application);
        View.Show();
        do Application->ProcessMessages();
        while (View.RichEditView.Filling());
        State.PauseTiming();
        View.Hide();
        State.ResumeTiming();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text16().size()));
}

BENCHMARK(BM_RichEdit_SetText)->Unit(benchmark::kMillisecond)->Iterations(3);
// Empty lines, short lines and longer ones: 1 Mi and 4 Mi line feeds.
BENCHMARK(BM_RichEdit_SetLines)
    ->Args({1 << 20, 0})
    ->Args({4 << 20, 0})
    ->Args({1 << 20, 10})
    ->Args({1 << 18, 100})
    ->Args({1 << 16, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_RichEdit_Page)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RichEdit_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RichEdit_Text)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FormView_Show)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FormView_Fill)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    TApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
