#pragma once
// How wide a window must be for the window manager to show its whole title.
class QWidget;

// The title in bold, with room for the frame's icon and buttons.
int WholeTitleWidth(const QWidget& window);
