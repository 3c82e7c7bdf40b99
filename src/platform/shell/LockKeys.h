#pragma once
// The Caps Lock and Num Lock states, read from the X server's keyboard indicators. Without an X
// display (Wayland without XWayland, offscreen) both read as off.
struct TLockKeys {
    bool CapsLock = false;
    bool NumLock = false;
    bool Known = false;   // false: no X display to ask
};

TLockKeys ReadLockKeys();
