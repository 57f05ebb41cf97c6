/*
 * Reads a whole file's raw bytes (empty when it cannot be opened) and tests whether a native path
 * exists.
 */
#include "tests/common/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

std::string ReadFileOrEmpty(const std::string& Native) {
    std::ifstream In(Native, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

bool NativeFileExists(const std::string& Native) {
    return std::filesystem::exists(Native);
}
