#pragma once
// The tree bar's colour buttons for the selected title, held by the main window.
class TColorButton;

struct TTitleBar {
    TColorButton* TreeFontColor = nullptr;
    TColorButton* TreeFontBackColor = nullptr;
};
