#include "FifoGuard.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoGuard::FifoGuard(const QString& path, std::chrono::milliseconds patience) : FPath(path)
{
    const QByteArray native = QFile::encodeName(path);
    FMade = ::mkfifo(native.constData(), 0600) == 0;
    if (!FMade)
        return;
    FWatch = std::thread([this, native, patience] {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (!FStop.load()) {
            // Opening for writing lets a waiting reader go (it then reads the end of the pipe);
            // it succeeds only while a reader has the pipe open or waits to.
            if (std::chrono::steady_clock::now() >= until) {
                const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    FReleased = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

FifoGuard::~FifoGuard()
{
    FStop = true;
    if (FWatch.joinable())
        FWatch.join();
    if (FMade)
        QFile::remove(FPath);
}
