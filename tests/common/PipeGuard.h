// Keeps a read that waits on a named pipe (the fault these tests look
// for) from hanging the test: once the deadline has passed, a writer opens
// and closes the pipe over and over, which ends an open that waits for
// one (the read then sees the pipe's end). Released() tells the test that
// the guard had to do so; a sound read never lets it. Header only, for the
// tests of every subsystem.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class TPipeGuard {
public:
    // Path: where the pipe is (or will be) when the read opens it, native.
    explicit TPipeGuard(std::string Path, std::chrono::milliseconds Deadline = std::chrono::seconds(5))
        : FPath(std::move(Path)), FThread([this, Deadline] { Watch(Deadline); }) {}
    ~TPipeGuard() {
        FStop = true;
        FThread.join();
    }
    TPipeGuard(const TPipeGuard&) = delete;
    TPipeGuard& operator=(const TPipeGuard&) = delete;

    bool Released() const { return FReleased; }

private:
    void Watch(std::chrono::milliseconds Deadline) {
        const auto Until = std::chrono::steady_clock::now() + Deadline;
        while (!FStop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (std::chrono::steady_clock::now() < Until) continue;
            // Opens only while a reader holds the pipe open (or waits in
            // its open); ENXIO otherwise.
            const int Fd = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (Fd >= 0) {
                FReleased = true;
                ::close(Fd);
            }
        }
    }

    std::string FPath;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FReleased{false};
    std::thread FThread;
};
