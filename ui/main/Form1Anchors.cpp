/*
 * Sets up how the main window's controls follow the form when it is resized. A NameColumnFit is
 * attached to the job list with kJobColumnWidth, then an AnchoredLayout built for the designed
 * kForm1Width by kForm1Height size gets one EdgeAnchors value per control. Buttons that sit side
 * by side share the left-half and right-half anchors.
 */
#include "ui/main/Form1Anchors.h"

#include "ui/look/AnchoredLayout.h"
#include "ui/look/NameColumnFit.h"
#include "ui/main/Form1Layout.h"
#include "ui/main/JobListView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

namespace {
constexpr EdgeAnchors kAcrossTop { 0, 0, 1, 0 };
constexpr EdgeAnchors kGrowing { 0, 0, 1, 1 };
constexpr EdgeAnchors kAcrossBelow { 0, 1, 1, 1 };
constexpr EdgeAnchors kLeftHalfBelow { 0, 1, 0.5, 1 };
constexpr EdgeAnchors kRightHalfBelow { 0.5, 1, 1, 1 };
} // namespace

AnchoredLayout* anchorForm1Layout(QWidget* form, const Form1Controls& c)
{
    // The list's width is read at this call, so buildForm1Layout must already have run and given
    // it 520.
    new NameColumnFit(c.listView1, kJobColumnWidth, c.listView1->width(), false);
    auto* layout = new AnchoredLayout(form, QSize(kForm1Width, kForm1Height));
    layout->anchor(c.pushButton5, kAcrossTop);
    layout->anchor(c.listView1, kGrowing);
    layout->anchor(c.pushButton1, kLeftHalfBelow);
    layout->anchor(c.pushButton3, kRightHalfBelow);
    layout->anchor(c.pushButton7, kLeftHalfBelow);
    layout->anchor(c.pushButton8, kRightHalfBelow);
    layout->anchor(c.frame1, kAcrossBelow);
    layout->anchor(c.combo1, kAcrossTop);
    layout->anchor(c.pushButton2, kAcrossBelow);
    layout->anchor(c.progressBar1, kAcrossBelow);
    return layout;
}
