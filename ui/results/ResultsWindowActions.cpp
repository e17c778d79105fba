/*
 * Handles the results window's buttons and its closing. A save runs as a SaveJob parented to the
 * window, with its questions answered by a DialogSaveQuestions. While m_saveJob is set, "Save
 * Results" and "< Back" are disabled and both handlers return early. saveFinished drops the job
 * and records where files went. It then either offers to create a missing output folder, which
 * restarts the save once the thread pool has made it, or shows the save's message. "< Back" and
 * closing delete the reduced files. Closing cancels a running save first and then runs
 * m_endProgram.
 */
#include "engine/place/OutcomeWords.h"
#include "engine/place/SaveJob.h"
#include "engine/place/SavedFolder.h"
#include "engine/run/RunFolder.h"
#include "engine/settings/AppSettings.h"
#include "fs/PathHelpers.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "ui/look/DesktopOpening.h"
#include "ui/look/ErrorLocations.h"
#include "ui/results/DialogSaveQuestions.h"
#include "ui/results/ResultsWindow.h"

#include <QCloseEvent>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>

// The results window's buttons and its closing: saving, browsing for the
// output folder, going back and ending the program.

namespace {

QString withTrailingSeparator(const QString& folder)
{
    // Only '/' is checked: "/out" becomes "/out/", and "/out/" is left as it is.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

void ResultsWindow::saveResultsClicked()
{
    if (m_saveJob)
        return; // the button is disabled while a save runs
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::saveResultsLocation));
    // A fresh questions object is made for each save and shared so the job can keep using it.
    m_saveQuestions = std::make_shared<DialogSaveQuestions>(m_services.dialogs, this, m_messageTitle);
    // The policy is read from the controls at the press.
    m_saveJob = new SaveJob(rows(), savePolicy(), this);
    answerQuestionsWith(*m_saveJob, *m_saveQuestions);
    connect(m_saveJob, &SaveJob::finished, this, &ResultsWindow::saveFinished);
    // Disabled before the start, so a second press cannot begin another job.
    setSaveRunning(true);
    trap.step([&] { m_saveJob->start(); });
}

void ResultsWindow::saveFinished(const SaveReport& report)
{
    // deleteLater, because this handler runs from the job's own finished signal and deleting the
    // sender during that emission is not allowed.
    m_saveJob->deleteLater();
    m_saveJob = nullptr;
    setSaveRunning(false);
    // Only a written save that stored at least one file marks the rows saved and shows the folder
    // button. Other ends leave both as they were.
    if (report.end == SaveReport::End::Written && report.savedCount() > 0) {
        m_saved = true;
        offerSavedFolder(savedFolder(report));
    }
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::saveResultsLocation));
    trap.step([&] {
        // A missing folder leads to the create offer, and a written save shows its message. Any
        // other end shows nothing here.
        if (report.end == SaveReport::End::FolderMissing)
            offerToCreateFolder(savePolicy().outputFolder);
        else if (report.end == SaveReport::End::Written)
            m_services.dialogs.message(this, m_messageTitle, report.messageText());
    });
    emit saveEnded();
}

// The missing folder is named; Yes makes it and saves again, No (the default) leaves it to the user.
void ResultsWindow::offerToCreateFolder(const QString& folder)
{
    const QString question = QStringLiteral("Folder does not exist. Please select another folder.\n\n%1\n\n"
                                            "Create this folder and save into it?")
                                 .arg(folder);
    if (!m_services.dialogs.askYesNoDefaultNo(this, m_messageTitle, question))
        return;
    // Made on the pool; the save starts again once the folder is there.
    auto* making = new QFutureWatcher<int>(this);
    connect(making, &QFutureWatcher<int>::finished, this, [this, making, folder] {
        making->deleteLater();
        // createOutputFolder reports an errno-style code, with 0 for success.
        const int error = making->result();
        if (error == 0) {
            // The retry reads savePolicy again and finds the folder now in place.
            saveResultsClicked();
            return;
        }
        const QString reason
            = error == ENOTDIR ? QStringLiteral("a file is in the way") : OutcomeWords::systemReason(error);
        m_services.dialogs.message(
            this, m_messageTitle, QStringLiteral("cannot create the folder %1: %2").arg(folder, reason));
    });
    making->setFuture(QtConcurrent::run([folder] { return SaveRules::createOutputFolder(folder); }));
}

void ResultsWindow::offerSavedFolder(const QString& folder)
{
    m_savedFolder = folder;
    // The tooltip shows the full folder path.
    m_ui.openFolderButton->setVisible(!folder.isEmpty());
    m_ui.openFolderButton->setToolTip(folder);
}

void ResultsWindow::openFolderClicked()
{
    if (!m_savedFolder.isEmpty())
        openFolderOrTell(m_services, this, m_messageTitle, withTrailingSeparator(m_savedFolder));
}

void ResultsWindow::setSaveRunning(bool running)
{
    m_ui.saveResultsButton->setEnabled(!running);
    m_ui.backButton->setEnabled(!running);
}

void ResultsWindow::browseOutputFolderClicked()
{
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::browseOutputFolderLocation));
    AppSettings settings(m_services.settings);
    QString picked;
    trap.step([&] {
        picked = m_services.dialogs.pickFolder(
            this, QStringLiteral("Please select folder:"), settings.lastFolderDot());
    });
    // An empty pick ends here with the settings and the field unchanged.
    if (picked.isEmpty())
        return;
    trap.step([&] { settings.setLastFolderDot(picked); });
    // Setting the text also stores it in the settings through the textChanged handler.
    trap.step([&] { m_ui.outputFolderText->setText(withTrailingSeparator(picked)); });
}

void ResultsWindow::backClicked()
{
    if (m_saveJob)
        return; // the save still needs the reduced files
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::backLocation));
    // Files are deleted first, then the main window is shown, then this window is hidden. Each
    // step is trapped on its own.
    trap.step([&] { deleteReducedFiles(); });
    trap.step([&] {
        if (m_mainWindow)
            m_mainWindow->show();
    });
    trap.step([&] { hide(); });
}

void ResultsWindow::closeEvent(QCloseEvent* event)
{
    // A refusal keeps the window open with nothing deleted.
    if (!mayDiscardResults()) {
        event->ignore();
        return;
    }
    if (m_saveJob) {
        // Leaving ends the save after the file being written; each file is
        // whole or not there.
        m_saveJob->cancel();
        m_saveJob->deleteLater();
        m_saveJob = nullptr;
        setSaveRunning(false);
    }
    ErrorTrap trap(m_services.dialogs, this, QString::fromLatin1(legacy::resultsWindowCloseLocation));
    trap.step([&] { deleteReducedFiles(); });
    event->accept();
    // An empty handler set through setEndProgramHandler is skipped.
    if (m_endProgram)
        m_endProgram();
}
