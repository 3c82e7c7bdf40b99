#pragma once
// The tray icon of the main window, made on first use.
class TTrayHost;

struct TTray {
    TTrayHost* Icon = nullptr;
};
