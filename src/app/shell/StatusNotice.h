#pragma once
// A notice in the activity panel that outlasts the idle pass's "Ready": it stays until the next
// command starts or a few seconds have passed.
#include <QString>

class QTimer;

struct TStatusNotice {
    QString Text;              // empty: none; the idle pass shows "Ready"
    QTimer* Timer = nullptr;   // clears Text when it runs out
};
