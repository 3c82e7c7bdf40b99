/*
 * Queries the keyboard indicators over the application's own X connection, and returns the
 * defaults, with Known false, when there is no application, no X display or the query fails.
 */
#include "platform/shell/LockKeys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

TLockKeys ReadLockKeys()
{
    TLockKeys keys;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return keys;
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success)
        return keys;
    // The core keyboard's indicators: bit 0 is Caps Lock, bit 1 Num Lock.
    keys.CapsLock = state & 0x01;
    keys.NumLock = state & 0x02;
    keys.Known = true;
    return keys;
}
