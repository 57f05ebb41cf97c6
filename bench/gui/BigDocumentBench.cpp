// Large documents in the editor's widget, offscreen: putting 16 MiB of
// Japanese prose into a shown, word-wrapping TRichEdit until the window
// has painted (the editor's open without the file read), Replace All of
// "p" by "ｐ" in it (179,148 hits, one edit), the whole text back out, and
// the Tarnwell viewer showing a 16 MiB clipboard text (to its first paint,
// and until the whole text is in). Needs
// QUILLET_BENCH_TEXT (bench/text/ProseText.h); run with
// QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include "bench/text/ProseText.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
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

void BM_RichEdit_SetText(benchmark::State& State) {
    if (Skip(State)) return;
    TEditorWindow W;
    for (auto _ : State) {
        W.Edit.SetText(Text16());
        Application->ProcessMessages();
        State.PauseTiming();
        W.Edit.Clear();
        Application->ProcessMessages();
        State.ResumeTiming();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text16().size()));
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
