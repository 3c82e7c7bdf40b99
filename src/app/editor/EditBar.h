#pragma once
// The format boxes and colour buttons of the edit bar, and what the editor's commands remember
// between uses.
#include <QString>

class QActionGroup;
class QComboBox;
class TColorButton;
class TFontNameBox;

struct TEditBarControls {
    TFontNameBox* FontName = nullptr;      // filled at start-up
    QComboBox* FontSize = nullptr;         // editable; typed sizes count on Enter or on leaving it
    TColorButton* FontColor = nullptr;
    TColorButton* BackgroundColor = nullptr;
    QActionGroup* AlignItems = nullptr;    // the Format menu's three alignments, one radio group
    QActionGroup* AlignButtons = nullptr;  // the edit bar's three alignment buttons, likewise
    QString FontNameMiss;                  // the last font name the name box does not list
    bool FontSizeTyped = false;            // the size box holds a size typed and not yet taken
    bool FontSizeChecking = false;         // "Wrong font size" is being shown: leaving the box is no exit
};
