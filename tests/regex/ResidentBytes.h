// The resident size of this process, for the tests and benchmarks that
// bound the memory of the pattern cache.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

// Bytes of VmRSS from /proc/self/status, or 0 where it cannot be read.
inline size_t ResidentBytes() {
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind("VmRSS:", 0) == 0) return std::stoul(Line.substr(6)) * 1024;
    return 0;
}
