/*
 * Attaches the main window's controls to an anchored layout that starts from the fixed design
 * size. Growing the window then stretches the job list and widens the controls, and a column
 * fitter keeps the job column in step with the list.
 */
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

AnchoredLayout* anchorMainWindowLayout(QWidget* form, const MainWindowControls& c)
{
    // The fitter starts from the designed column width and the list's current width, which is its
    // built width of 520 when this runs right after buildMainWindowLayout.
    new NameColumnFit(c.jobListView, kJobColumnWidth, c.jobListView->width(), false);
    auto* layout = new AnchoredLayout(form, QSize(kMainWindowWidth, kMainWindowHeight));
    layout->anchor(c.helpButton, Anchor::kAcrossTop);
    layout->anchor(c.jobListView, Anchor::kGrowing);
    layout->anchor(c.addFilesButton, Anchor::kLeftHalfBelow);
    layout->anchor(c.addAllInFolderButton, Anchor::kRightHalfBelow);
    layout->anchor(c.clearListButton, Anchor::kLeftHalfBelow);
    layout->anchor(c.loadSamplesButton, Anchor::kRightHalfBelow);
    layout->anchor(c.methodFrame, Anchor::kAcrossBelow);
    layout->anchor(c.methodList, Anchor::kAcrossTop);
    layout->anchor(c.methodWrites, Anchor::kAcrossTop);
    layout->anchor(c.startReducingButton, Anchor::kAcrossBelow);
    layout->anchor(c.progressBar, Anchor::kAcrossBelow);
    return layout;
}
