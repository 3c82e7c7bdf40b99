#pragma once
// The font dialog: Qt's font chooser with a colour row, so the colour that the font commands
// apply is one the user can see and change. OK writes name, size, style and colour into font.
#include "platform/values/TFontValue.h"

class QWidget;

bool ExecFontDialog(TFontValue& font, QWidget* parent);
