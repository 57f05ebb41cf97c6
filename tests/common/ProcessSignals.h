// What another process does with signals, read from /proc: a test that
// starts a program waits with this until the program's handlers are in
// place before it sends one. Header only.
#pragma once

#include <fstream>
#include <initializer_list>
#include <string>

// True once process Pid catches each of Signals; false while it does not,
// or when the process is gone.
inline bool CatchesSignals(long long Pid, std::initializer_list<int> Signals) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    while (std::getline(In, Line)) {
        if (Line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long Mask = std::stoull(Line.substr(7), nullptr, 16);
        for (const int Signal : Signals)
            if ((Mask & (1ull << (Signal - 1))) == 0) return false;
        return true;
    }
    return false;
}
