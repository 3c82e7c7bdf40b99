#pragma once
// Where a restored window goes: where the settings put it, unless that is off every screen.
#include <QList>
#include <QRect>

// position, size: the stored frame position and size, any int values (they never form a rectangle
// before they are checked, so nothing overflows). screens: the available area of each screen;
// primary: the primary screen's. A window whose title strip shows on no screen moves onto the
// primary screen (cut down to it); a size larger than every screen is cut down, and one below minimum
// grows to it.
QRect PlaceOnScreens(const QPoint& position, const QSize& size, const QList<QRect>& screens, const QRect& primary,
                     const QSize& minimum = QSize(200, 150));

// A splitter's first side as stored, cut down so that the other side keeps at least otherMinimum
// of total (or all of it, when total is smaller); never negative.
int SplitterSideWithin(int stored, int total, int otherMinimum);
