#pragma once
// Settings that the window keeps for controls not built yet; read at start, written at close.
struct TSettingsValues {
    int TipIndex = 0;          // "Current Tip Number" + 1: the tip shown next
    bool ShowButtons = true;   // "Show Buttons": the tree's expand and collapse buttons
};
