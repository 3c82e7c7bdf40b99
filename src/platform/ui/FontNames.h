#pragma once
// The names of the fonts installed here, as the font-name boxes list them.
#include <QStringList>

// Family names without their foundry ("Name [Foundry]" becomes "Name"), each once, in
// alphabetical order regardless of case; fonts the system keeps for itself are left out.
QStringList ScreenFontNames();
