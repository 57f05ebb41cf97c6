// Replays saved fuzzer inputs: every file named on the command line, or
// every file inside a folder named there, is fed once to the fuzz entry
// point. A crash or sanitizer report fails the run.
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
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path P(argv[i]);
        if (std::filesystem::is_directory(P)) {
            for (const auto& E : std::filesystem::recursive_directory_iterator(P))
                if (E.is_regular_file()) { RunFile(E.path()); ++Count; }
        } else if (std::filesystem::exists(P)) {
            RunFile(P);
            ++Count;
        }
    }
    std::printf("replayed %zu inputs\n", Count);
    return 0;
}
