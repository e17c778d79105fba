/*
 * Works out where an anchored control goes as its window grows, and how wide a list's name column
 * may be.
 */
#include "ui/look/EdgeAnchors.h"

#include <algorithm>
#include <cmath>

namespace {

int share(double anchor, int growth)
{
    // lround rounds halves away from zero, so an anchor of 0.5 on a growth of 101 moves an edge by
    // 51.
    return static_cast<int>(std::lround(anchor * growth));
}

} // namespace

QRect anchoredRect(const QRect& designed, const EdgeAnchors& anchors, const QSize& growth)
{
    const int dx = std::max(0, growth.width());
    const int dy = std::max(0, growth.height());
    return QRect(QPoint(designed.left() + share(anchors.left, dx), designed.top() + share(anchors.top, dy)),
        QPoint(designed.right() + share(anchors.right, dx), designed.bottom() + share(anchors.bottom, dy)));
}

int nameColumnWidth(int designed, int listGrowth, int viewportWidth, int otherColumns, int minimum)
{
    const int wanted = designed + std::max(0, listGrowth);
    // minimum is applied last, so it wins even when the other columns leave less room. Worked:
    // designed 200, growth 50, viewport 300 and others 120 give min(250, 180) = 180.
    return std::max(minimum, std::min(wanted, viewportWidth - otherColumns));
}
