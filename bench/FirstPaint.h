#pragma once
// For the start-up benchmark's child processes: prints the monotonic clock once the window's
// first paint is done, then ends the process (after `linger` ms, so work queued behind the paint
// can finish and leave the home warm for the next start).
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

inline long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

class TFirstPaintReporter : public QObject {
public:
    explicit TFirstPaintReporter(int lingerMs) : FLinger(lingerMs) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            // Queued before anything the paint itself queues: runs once this paint is flushed.
            QMetaObject::invokeMethod(this, [this] {
                std::printf("%lld\n", MonotonicNs());
                std::fflush(stdout);
                QTimer::singleShot(FLinger, [] { std::_Exit(0); });
            }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(o, e);
    }

private:
    int FLinger;
    bool FSeen = false;
};
