// Lowers the process's file size limit (RLIMIT_FSIZE) for the life of a
// test object: a write that would take a file beyond Bytes fails (EFBIG),
// as a write to a full disk does (ENOSPC), and root is held to it too, so
// it stands in for a full temporary folder without mounting one. SIGXFSZ,
// which would end the process, is ignored meanwhile. Both are put back
// afterwards.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class TScopedFileSizeLimit {
public:
    explicit TScopedFileSizeLimit(rlim_t Bytes) {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit Lower = FOld;
        Lower.rlim_cur = Bytes;
        ::setrlimit(RLIMIT_FSIZE, &Lower);
    }
    ~TScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        ::signal(SIGXFSZ, FOldHandler);
    }
    TScopedFileSizeLimit(const TScopedFileSizeLimit&) = delete;
    TScopedFileSizeLimit& operator=(const TScopedFileSizeLimit&) = delete;

private:
    rlimit FOld{};
    sighandler_t FOldHandler;
};
