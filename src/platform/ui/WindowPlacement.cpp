#include "platform/ui/WindowPlacement.h"

#include <algorithm>

namespace {
// Enough of the title strip to grab the window with the mouse.
bool Reachable(const QRect& window, const QList<QRect>& screens)
{
    const QRect title(window.left(), window.top(), window.width(), std::min(window.height(), 24));
    for (const QRect& s : screens) {
        const QRect seen = s.intersected(title);
        if (seen.width() >= std::min(48, window.width()) && seen.height() >= std::min(8, title.height()))
            return true;
    }
    return false;
}
}

QRect PlaceOnScreens(const QPoint& position, const QSize& size, const QList<QRect>& screens, const QRect& primary,
                     const QSize& minimum)
{
    // Sizes are checked one by one, so a huge or negative value cannot overflow the sums below.
    const auto clampSize = [](int v, int lo, int hi) { return std::max(lo, std::min(v, std::max(lo, hi))); };
    int maxWidth = primary.isValid() ? primary.width() : 0;
    int maxHeight = primary.isValid() ? primary.height() : 0;
    for (const QRect& s : screens) {
        maxWidth = std::max(maxWidth, s.width());
        maxHeight = std::max(maxHeight, s.height());
    }
    if (maxWidth <= 0 || maxHeight <= 0) {
        // No screen to go by: only what no window can be is mended.
        maxWidth = std::max(maxWidth, 100000);
        maxHeight = std::max(maxHeight, 100000);
    }
    QRect r(QPoint(0, 0), QSize(clampSize(size.width(), minimum.width(), maxWidth),
                                clampSize(size.height(), minimum.height(), maxHeight)));
    const int x = position.x(), y = position.y();
    const bool inRange = x > -100000 && x < 100000 && y > -100000 && y < 100000;
    if (!primary.isValid() || screens.isEmpty()) {
        if (inRange)
            r.moveTopLeft(position);
        return r;
    }
    if (inRange && Reachable(QRect(QPoint(x, y), r.size()), screens)) {
        r.moveTopLeft(position);
        return r;
    }
    // Off every screen: onto the primary one, cut down to it.
    r.setSize(r.size().boundedTo(primary.size()).expandedTo(minimum));
    r.moveTopLeft(primary.topLeft() + QPoint(10, 10));
    if (r.right() > primary.right())
        r.moveLeft(primary.left());
    if (r.bottom() > primary.bottom())
        r.moveTop(primary.top());
    return r;
}

int SplitterSideWithin(int stored, int total, int otherMinimum)
{
    const int room = std::max(0, total - std::max(0, otherMinimum));
    return std::clamp(stored, 0, room);
}
