#pragma once
// Records what would have been handed to the desktop, in place of the desktop call.
#include "platform/shell/LinkOpener.h"
#include <QList>
#include <QUrl>

struct OpenerRecorder {
    QList<QUrl> Opened;
    TDesktopOpener Previous;
    OpenerRecorder()
    {
        Previous = SetDesktopOpener([this](const QUrl& u) {
            Opened << u;
            return true;
        });
    }
    ~OpenerRecorder() { SetDesktopOpener(Previous); }
    OpenerRecorder(const OpenerRecorder&) = delete;
    OpenerRecorder& operator=(const OpenerRecorder&) = delete;
};
