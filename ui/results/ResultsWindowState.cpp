// The results window as a window: its size kept between uses, and no closing
// that silently drops results nobody saved.
#include "engine/settings/AppSettings.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "ui/look/AnchoredLayout.h"
#include "ui/results/ResultsWindow.h"
#include "ui/results/ResultsWindowAnchors.h"

#include <algorithm>

namespace {
// The discard question shown by mayDiscardResults when closing would drop reduced files that were
// never saved.
const char* const kDiscardQuestion = "The reduced files have not been saved. If you close now, they are "
                                     "deleted.\r\rClose anyway?";
} // namespace

// Builds the window's anchors, then applies the size stored in the settings before installing the
// size keeper, so the keeper writes back only the sizes that come after the restore.
void ResultsWindow::rememberWindowSize()
{
    AnchoredLayout* layout = anchorResultsWindowWidgets(this, m_ui);
    layout->restoreSize(AppSettings(m_services.settings).resultsWindowSize());
    layout->setSizeKeeper(
        [this](const QSize& size) { AppSettings(m_services.settings).setResultsWindowSize(size); });
}

// True means closing may go ahead: at once when the results were saved or no row holds a reduced
// file, otherwise only when the user answers yes to the discard question.
bool ResultsWindow::mayDiscardResults()
{
    const bool anyReduced
        = std::any_of(rows().cbegin(), rows().cend(), [](const ResultRow& row) { return row.reduced(); });
    if (m_saved || !anyReduced)
        return true;
    return m_services.dialogs.askYesNoDefaultNo(this, m_messageTitle, QString::fromLatin1(kDiscardQuestion));
}
