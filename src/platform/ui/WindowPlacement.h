#pragma once
// Where a restored window goes: where the settings put it, unless that is off every screen.
#include <QList>
#include <QRect>

// wanted: the stored frame position and size. screens: the available area of each screen;
// primary: the primary screen's. A window whose title strip shows on no screen moves onto the
// primary screen (cut down to it); a size larger than every screen is cut down, and one below minimum
// grows to it.
QRect PlaceOnScreens(const QRect& wanted, const QList<QRect>& screens, const QRect& primary,
                     const QSize& minimum = QSize(200, 150));
