/*
 * Makes the results window's controls follow its size. A name-column fitter goes on the result
 * list, then an anchored layout of the designed size is given the list, summary and detail lines,
 * frames, folder field and buttons, each with an anchor set from the Anchor namespace.
 */
#include "ui/results/ResultsWindowAnchors.h"

#include "ui/look/AnchoredLayout.h"
#include "ui/look/NameColumnFit.h"
#include "ui/results/ResultsWindowWidgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// The same 15-twips-per-pixel conversion: 8040 / 15 = 536 and 6855 / 15 = 457.
constexpr QSize kDesignedSize(536, 457); // 8040 x 6855 twips
using namespace Anchor;
} // namespace

AnchoredLayout* anchorResultsWindowWidgets(QWidget* window, const ResultsWindowWidgets& w)
{
    new NameColumnFit(w.resultList, w.resultList->columnWidth(0), w.resultList->width(), true);
    auto* layout = new AnchoredLayout(window, kDesignedSize);
    layout->anchor(w.resultList, kGrowing);
    layout->anchor(w.runSummary, kAcrossBelow);
    layout->anchor(w.namingFrame, kAcrossBelow);
    layout->anchor(w.runDetails, kAcrossTop);
    layout->anchor(w.destinationFrame, kAcrossBelow);
    layout->anchor(w.outputFolderFrame, kAcrossTop);
    layout->anchor(w.outputFolderText, kAcrossTop);
    layout->anchor(w.browseButton, kAtRight);
    layout->anchor(w.openFolderButton, kAtRight);
    layout->anchor(w.backButton, kLeftHalfBelow);
    layout->anchor(w.saveResultsButton, kRightHalfBelow);
    return layout;
}
