#pragma once

#include <QRect>
#include <QSize>

// How a control follows its window as the window grows past its designed
// size: each edge moves by its share (0 to 1) of the growth in its direction.
// A control stretched across the window has left 0 and right 1; the right one
// of two side-by-side halves has left 0.5 and right 1; a control below a
// growing list has top 1 and bottom 1.
struct EdgeAnchors {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The anchors the windows use.
namespace Anchor {
inline constexpr EdgeAnchors kAcrossTop { 0, 0, 1, 0 }; // stretched across, stays at the top
inline constexpr EdgeAnchors kAtRight { 1, 0, 1, 0 }; // follows the right edge
inline constexpr EdgeAnchors kGrowing { 0, 0, 1, 1 }; // takes all the growth
inline constexpr EdgeAnchors kAcrossBelow { 0, 1, 1, 1 }; // stretched across, below a growing control
inline constexpr EdgeAnchors kLeftHalfBelow { 0, 1, 0.5, 1 };
inline constexpr EdgeAnchors kRightHalfBelow { 0.5, 1, 1, 1 };
} // namespace Anchor

// The control's place when its window is `growth` larger than designed.
QRect anchoredRect(const QRect& designed, const EdgeAnchors& anchors, const QSize& growth);

// Width of a list's name column: the designed width plus what the list grew,
// but never so wide that the columns after it (`otherColumns` wide in all)
// leave the list's `viewportWidth`; never below `minimum`.
int nameColumnWidth(int designed, int listGrowth, int viewportWidth, int otherColumns, int minimum);
