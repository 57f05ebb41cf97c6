// TPeakMemory: the growth of the process's resident memory, for the
// tests' generous resource bounds and the benchmarks' memory figures.
// Linux only. Header only: the net and editor tests and bench_gui use it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The growth of the process's peak resident memory since construction:
// the peak is reset then (Linux's clear_refs), and read from
// /proc/self/status (VmHWM) by GrowthMiB.
class TPeakMemory {
public:
    TPeakMemory() {
        if (FILE* F = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", F);
            std::fclose(F);
        }
        FStart = Read("VmRSS:");
    }
    long GrowthMiB() const { return (Read("VmHWM:") - FStart) / 1024; }
    // What stays resident now, against construction, in KiB; and the
    // peak's growth in KiB.
    long ResidentGrowthKiB() const { return Read("VmRSS:") - FStart; }
    long GrowthKiB() const { return Read("VmHWM:") - FStart; }

private:
    static long Read(const char* Key) {
        FILE* F = std::fopen("/proc/self/status", "r");
        if (!F) return 0;
        char Line[256];
        long KiB = 0;
        while (std::fgets(Line, sizeof Line, F))
            if (std::strncmp(Line, Key, std::strlen(Key)) == 0) KiB = std::atol(Line + std::strlen(Key));
        std::fclose(F);
        return KiB;
    }
    long FStart = 0;
};
