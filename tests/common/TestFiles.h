// Small file helpers of the program tests (native paths).
#pragma once

#include <string>

// The whole file, or empty text when it cannot be read.
std::string ReadFileOrEmpty(const std::string& Native);
bool NativeFileExists(const std::string& Native);
