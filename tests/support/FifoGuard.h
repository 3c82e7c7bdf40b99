#pragma once
// A named pipe that nothing writes to, for readers that must refuse it. A reader that opened it
// anyway would wait for ever; after Patience the guard opens it for writing and closes it again,
// so such a reader sees an empty pipe and the test goes on and fails instead of hanging.
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

class FifoGuard {
public:
    explicit FifoGuard(const QString& path, std::chrono::milliseconds patience = std::chrono::seconds(5));
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool Made() const { return FMade; }
    // Whether a reader was found waiting on the pipe and had to be let go.
    bool ReaderWasWaiting() const { return FReleased.load(); }
    const QString& Path() const { return FPath; }

private:
    QString FPath;
    bool FMade = false;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FReleased{false};
    std::thread FWatch;
};
