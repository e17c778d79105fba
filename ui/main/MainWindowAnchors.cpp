#include "ui/main/MainWindowAnchors.h"

#include "ui/look/AnchoredLayout.h"
#include "ui/look/NameColumnFit.h"
#include "ui/main/JobListView.h"
#include "ui/main/MainWindowLayout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
constexpr EdgeAnchors kAcrossTop { 0, 0, 1, 0 };
constexpr EdgeAnchors kGrowing { 0, 0, 1, 1 };
constexpr EdgeAnchors kAcrossBelow { 0, 1, 1, 1 };
constexpr EdgeAnchors kLeftHalfBelow { 0, 1, 0.5, 1 };
constexpr EdgeAnchors kRightHalfBelow { 0.5, 1, 1, 1 };
} // namespace

AnchoredLayout* anchorMainWindowLayout(QWidget* form, const MainWindowControls& c)
{
    new NameColumnFit(c.jobListView, kJobColumnWidth, c.jobListView->width(), false);
    auto* layout = new AnchoredLayout(form, QSize(kMainWindowWidth, kMainWindowHeight));
    layout->anchor(c.helpButton, kAcrossTop);
    layout->anchor(c.jobListView, kGrowing);
    layout->anchor(c.addFilesButton, kLeftHalfBelow);
    layout->anchor(c.addAllInFolderButton, kRightHalfBelow);
    layout->anchor(c.clearListButton, kLeftHalfBelow);
    layout->anchor(c.loadSamplesButton, kRightHalfBelow);
    layout->anchor(c.methodFrame, kAcrossBelow);
    layout->anchor(c.methodList, kAcrossTop);
    layout->anchor(c.methodWrites, kAcrossTop);
    layout->anchor(c.startReducingButton, kAcrossBelow);
    layout->anchor(c.progressBar, kAcrossBelow);
    return layout;
}
