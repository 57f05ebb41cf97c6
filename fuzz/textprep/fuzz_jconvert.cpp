// Random bytes through the code detection, every conversion target, the
// two-byte substring search and the integer test. Nothing may crash or read
// outside its text; a few properties that hold for every input are checked,
// and every vector path this processor has must give the plain code's
// answers byte for byte.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textprep/IsInteger.h"
#include "textprep/jString.h"
#include "textprep/jconvert.h"

namespace {

// What every converter and the code scan make of S (the JIS readers also
// in kanji mode from the first byte).
struct TAnswers {
    TJapaneseCode Code;
    std::array<std::string, 8> Texts;
    bool operator==(const TAnswers&) const = default;
};

TAnswers AnswersOf(std::string_view S) {
    const std::string Kanji = "\x1B$B" + std::string(S);
    return {DetectCode(S),
            {JisToSjis(S), JisToEuc(S), EucToSjis(S), SjisToEuc(S), EucToJis(S), SjisToJis(S),
             JisToSjis(Kanji), JisToEuc(Kanji)}};
}

// Each vector path against the plain code; the widest is left in force.
void CompareThePaths(std::string_view S) {
    const TJconvertPath Widest = JconvertWidestPath();
    SetJconvertPathLimit(TJconvertPath::Scalar);
    const TAnswers Plain = AnswersOf(S);
    for (int P = static_cast<int>(TJconvertPath::Scalar) + 1; P <= static_cast<int>(Widest); ++P) {
        SetJconvertPathLimit(static_cast<TJconvertPath>(P));
        if (!(AnswersOf(S) == Plain)) std::abort();
    }
    SetJconvertPathLimit(Widest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string_view S(reinterpret_cast<const char*>(Data), Size);
    const TJapaneseCode Code = DetectCode(S);
    if (Code < jcAscii || Code > jcEucOrSjis) std::abort();
    for (TJapaneseCode Target = jcAscii; Target <= jcEucOrSjis; ++Target) {
        const std::string Out = ConvertCode(S, Target);
        if ((Code <= jcBinary || Code == jcEucOrSjis) && Out != S)
            std::abort();  // undecided texts are left alone
    }
    // The converters on any bytes, whatever their code, on every path.
    CompareThePaths(S);
    // MBPos with the input split at its first 0x01 into Sub and text.
    const size_t Cut = S.find('\x01');
    const std::string Sub(S.substr(0, Cut == std::string_view::npos ? Size / 2 : Cut));
    const std::string Text(S.substr(Cut == std::string_view::npos ? Size / 2 : Cut + 1));
    const int Pos = MBPos(Sub, Text);
    if (Pos < 0 || static_cast<size_t>(Pos) > Text.size()) std::abort();

    int32_t Value = 0;
    (void)IsInteger(S.substr(0, 40), Value);
    return 0;
}
