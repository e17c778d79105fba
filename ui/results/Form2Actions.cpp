/*
 * Each handler runs its steps through an ErrorTrap labelled with the handler's name. m_saving
 * marks a save in progress. While it is set, a second save and going back are refused, and a close
 * waits until the save ends. Going back and closing both use deleteReducedFiles.
 */
#include "engine/AppSettings.h"
#include "engine/RunFolder.h"
#include "engine/SaveResults.h"
#include "fs/PathHelpers.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/EventPump.h"
#include "platform/Services.h"
#include "ui/results/Form2.h"

#include <QCloseEvent>
#include <QLineEdit>

// The results window's buttons and its closing: saving, browsing for the
// output folder, going back and ending the program.

namespace {

QString withTrailingSeparator(const QString& folder)
{
    // A folder without a final slash gets one; for example, C:/out becomes C:/out/.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

void Form2::PushButton6_Click()
{
    if (m_saving)
        return; // one save at a time
    m_saving = true;
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form2.PushButton6_Click"));
    SaveReport report;
    // The save works on a copy of the rows and reads the options through the lambda whenever it
    // needs them.
    const QList<ResultRow> rows = m_rows;
    trap.step([&] {
        report = saveResults(
            rows, [this] { return saveOptions(); }, m_services.pump);
    });
    trap.step([&] {
        m_services.dialogs.message(this, m_messageTitle,
            report.folderMissing ? QStringLiteral("Folder does not exist. Please select another folder.")
                                 : QStringLiteral("Done."));
    });
    // The flag is cleared only after the message, and then a close that was requested during the
    // save is carried out.
    m_saving = false;
    if (m_closeAfterSave)
        close();
}

void Form2::PushButton7_Click()
{
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form2.PushButton7_Click"));
    AppSettings settings(m_services.settings);
    QString picked;
    trap.step([&] {
        picked = m_services.dialogs.pickFolder(
            this, QStringLiteral("Please select folder:"), settings.lastFolderDot());
    });
    // An empty result, as from cancelling, changes nothing.
    if (picked.isEmpty())
        return;
    // The setting keeps the folder as picked; only the text box gets the trailing separator.
    trap.step([&] { settings.setLastFolderDot(picked); });
    trap.step([&] { m_ui.Text1->setText(withTrailingSeparator(picked)); });
}

void Form2::deleteReducedFiles()
{
    for (const ResultRow& row : std::as_const(m_rows)) {
        // Rows with no reduced file are skipped.
        if (!row.reducedPath.isEmpty())
            quietDelete(row.reducedPath, m_services.pump);
    }
    if (m_folder)
        m_folder->remove();
    m_services.pump.processEvents();
    m_services.pump.processEvents();
}

void Form2::PushButton8_Click()
{
    if (m_saving)
        return; // the save still needs the reduced files
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form2.PushButton8_Click"));
    trap.step([&] { deleteReducedFiles(); });
    trap.step([&] {
        if (m_mainWindow)
            m_mainWindow->show();
    });
    trap.step([&] { hide(); });
}

void Form2::closeEvent(QCloseEvent* event)
{
    if (m_saving) {
        m_closeAfterSave = true; // closes once the save has finished
        event->ignore();
        return;
    }
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form2.Form_QueryUnload"));
    // The reduced files are removed before the close is accepted and the program is ended.
    trap.step([&] { deleteReducedFiles(); });
    event->accept();
    if (m_endProgram)
        m_endProgram();
}
