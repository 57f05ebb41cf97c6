// The benchmarks' Japanese prose: the file QUILLET_BENCH_TEXT names (made by
// bench/text/make-japanese-text.sh, Shift-JIS with CR LF), repeated to the
// size asked for and cut after a line. Empty when the variable is unset
// or the file cannot be read; the benchmark then skips with Why().
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace BenchText {

inline const char* Why() {
    return "set QUILLET_BENCH_TEXT to the file bench/text/make-japanese-text.sh makes";
}

inline const std::string& Prose() {
    static const std::string Text = [] {
        const char* Path = std::getenv("QUILLET_BENCH_TEXT");
        if (!Path) return std::string();
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }();
    return Text;
}

// Prose() repeated to at least Size bytes and cut after the last CR LF
// within Size (so no two-byte character is split); empty without Prose().
inline std::string ProseOf(size_t Size) {
    const std::string& P = Prose();
    if (P.empty()) return std::string();
    std::string T;
    T.reserve(Size + P.size());
    while (T.size() < Size) T += P;
    T.resize(Size);
    const size_t End = T.rfind("\r\n");
    if (End != std::string::npos) T.resize(End + 2);
    return T;
}

}  // namespace BenchText
