// Replays saved fuzzer inputs: every file named on the command line, or
// every file inside a folder named there, is fed once to the fuzz entry
// point. A crash or sanitizer report fails the run, and so does a name that
// does not exist or a run that found no input at all: a corpus that went
// missing must not pass as a clean replay.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

static void RunFile(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
}

int main(int argc, char** argv) {
    size_t Count = 0;
    bool Missing = false;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path P(argv[i]);
        if (std::filesystem::is_directory(P)) {
            for (const auto& E : std::filesystem::recursive_directory_iterator(P))
                if (E.is_regular_file()) {
                    RunFile(E.path());
                    ++Count;
                }
        } else if (std::filesystem::is_regular_file(P)) {
            RunFile(P);
            ++Count;
        } else {
            std::fprintf(stderr, "no such input file or folder: %s\n", argv[i]);
            Missing = true;
        }
    }
    std::printf("replayed %zu inputs\n", Count);
    if (Count == 0) std::fprintf(stderr, "no inputs to replay\n");
    return Missing || Count == 0 ? 1 : 0;
}
