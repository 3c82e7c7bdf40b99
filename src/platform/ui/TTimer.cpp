/*
 * Drives a QTimer from two settings: both setters end in Apply, which runs it only while enabled
 * with a nonzero interval and otherwise stops it.
 */
#include "platform/ui/TTimer.h"

TTimer::TTimer(QObject* parent) : QObject(parent)
{
    FTimer.setTimerType(Qt::CoarseTimer);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        if (OnTimer)
            OnTimer();
    });
}

void TTimer::SetInterval(int milliseconds)
{
    // Negative values count as 0, so Apply only has to test for zero.
    if (milliseconds < 0)
        milliseconds = 0;
    if (milliseconds == FInterval)
        return;
    FInterval = milliseconds;
    Apply(true);
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    Apply(true);
}

void TTimer::Apply(bool restart)
{
    if (!FEnabled || FInterval == 0) {
        FTimer.stop();
        return;
    }
    if (restart || !FTimer.isActive())
        FTimer.start(FInterval);
}
