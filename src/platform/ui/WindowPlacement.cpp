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

QRect PlaceOnScreens(const QRect& wanted, const QList<QRect>& screens, const QRect& primary, const QSize& minimum)
{
    QRect r = wanted;
    // Sizes are checked one by one, so a huge or negative value cannot overflow the sums below.
    const auto clampSize = [](int v, int lo, int hi) { return std::max(lo, std::min(v, std::max(lo, hi))); };
    int maxWidth = primary.isValid() ? primary.width() : wanted.width();
    int maxHeight = primary.isValid() ? primary.height() : wanted.height();
    for (const QRect& s : screens) {
        maxWidth = std::max(maxWidth, s.width());
        maxHeight = std::max(maxHeight, s.height());
    }
    r.setSize(QSize(clampSize(wanted.width(), minimum.width(), maxWidth),
                    clampSize(wanted.height(), minimum.height(), maxHeight)));
    if (!primary.isValid() || screens.isEmpty())
        return r;
    const qint64 x = wanted.x(), y = wanted.y();
    const bool inRange = x > -100000 && x < 100000 && y > -100000 && y < 100000;
    if (inRange && Reachable(QRect(int(x), int(y), r.width(), r.height()), screens)) {
        r.moveTopLeft(QPoint(int(x), int(y)));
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
