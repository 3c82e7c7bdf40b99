#pragma once
// The tree bar's title controls for the selected note, and the colour the title colour dialog
// starts from, held by the main window.
#include "platform/values/TColor.h"

class QComboBox;
class TColorButton;

struct TTitleBar {
    QComboBox* TreeFontName = nullptr;      // the title font box (filled at start-up)
    TColorButton* TreeFontColor = nullptr;
    TColorButton* TreeFontBackColor = nullptr;
    TColor ColorDialogColor = clBlack;      // what was last chosen in the colour dialog
};
