#pragma once
// Settings that the window keeps for controls not built yet; read at start, written at close.
#include <QRect>

struct TSettingsValues {
    // The splitters' first widths as last laid out: a splitter never shown (the bookmark bar
    // hidden) has no width of its own to write back.
    int TreeWidth = 180;
    int GroupPanelWidth = 180;
    // The frame's place and the window's size when it was last neither maximised nor minimised.
    QRect NormalFrame;
};
