/*
 * Makes the form built by buildForm2Widgets follow its window's size. A name-column fitter goes on
 * the result list, then an anchored layout of the designed size is given the list, frames, folder
 * field and buttons, each with one of the fixed anchor sets below.
 */
#include "ui/results/Form2Anchors.h"

#include "ui/look/AnchoredLayout.h"
#include "ui/look/NameColumnFit.h"
#include "ui/results/Form2Widgets.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// The pixel size is the twips size at 15 twips per pixel, as px() computes it: 8040 / 15 = 536 and
// 6855 / 15 = 457.
constexpr QSize kDesignedSize(536, 457); // 8040 x 6855 twips
constexpr EdgeAnchors kAcross { 0, 0, 1, 0 };
constexpr EdgeAnchors kAtRight { 1, 0, 1, 0 };
constexpr EdgeAnchors kGrowing { 0, 0, 1, 1 };
constexpr EdgeAnchors kAcrossBelow { 0, 1, 1, 1 };
constexpr EdgeAnchors kLeftHalfBelow { 0, 1, 0.5, 1 };
constexpr EdgeAnchors kRightHalfBelow { 0.5, 1, 1, 1 };
} // namespace

AnchoredLayout* anchorForm2Widgets(QWidget* window, const Form2Widgets& w)
{
    // Reads the list's first-column width and list width as built (333 and 520 px), before the
    // layout is made.
    new NameColumnFit(w.ListView1, w.ListView1->columnWidth(0), w.ListView1->width(), true);
    auto* layout = new AnchoredLayout(window, kDesignedSize);
    layout->anchor(w.ListView1, kGrowing);
    layout->anchor(w.Frame3, kAcrossBelow);
    layout->anchor(w.Frame5, kAcrossBelow);
    layout->anchor(w.Frame1, kAcross);
    layout->anchor(w.Text1, kAcross);
    layout->anchor(w.PushButton7, kAtRight);
    layout->anchor(w.PushButton8, kLeftHalfBelow);
    layout->anchor(w.PushButton6, kRightHalfBelow);
    return layout;
}
