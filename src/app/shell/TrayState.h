#pragma once
// The tray icon of the main window, made on first use.
class QTimer;
class TTrayHost;

struct TTray {
    TTrayHost* Icon = nullptr;
    // While the window is hidden into the tray: whether the tray is still there to bring it back.
    QTimer* Watch = nullptr;
};
