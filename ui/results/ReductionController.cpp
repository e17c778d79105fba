/*
 * Drives one reduction run for the main window's "Start Reducing". It snapshots the job list,
 * prepares the results window, makes the run folder with the converter on Qt's thread pool, and
 * starts the Reduction once back on the GUI thread. Progress reaches the controller's own signals
 * through a RunProgressText. The Reduction's finished signal shows the results window and hides
 * the main window. m_deploying covers the gap between the press and the start, so isRunning is
 * true throughout, and a press while running only stops.
 */
#include "ui/results/ReductionController.h"

#include "engine/run/MethodTable.h"
#include "engine/run/Reduction.h"
#include "engine/run/RunFolder.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/look/ErrorLocations.h"
#include "ui/results/ResultsWindow.h"
#include "ui/text/RunProgressText.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

ReductionController::ReductionController(QWidget& mainWindow, Services& services,
    std::function<QByteArray()> converterImage, const QString& messageTitle)
    : m_main(mainWindow)
    , m_services(services)
    , m_converterImage(std::move(converterImage))
    , m_messageTitle(messageTitle)
{
}

ReductionController::~ReductionController()
{
    mainWindowClosing();
}

bool ReductionController::isRunning() const
{
    return m_deploying || (m_reduction && m_reduction->isRunning());
}

ResultsWindow& ReductionController::results()
{
    // Made on first use and then kept, so every later run fills the same results window.
    if (!m_results) {
        m_results = std::make_unique<ResultsWindow>(m_services);
        m_results->setMainWindow(&m_main);
        m_results->setMessageTitle(m_messageTitle);
    }
    return *m_results;
}

void ReductionController::stop()
{
    if (m_reduction && m_reduction->isRunning())
        m_reduction->stop();
}

void ReductionController::startReducing(const QStringList& entries, int methodPosition)
{
    if (isRunning()) {
        stop();
        return;
    }
    QWidget* window = &m_main;
    ErrorTrap trap(m_services.dialogs, window, QString::fromLatin1(legacy::startReducingLocation));
    QStringList snapshot;
    int method = 0;
    // If the step fails before the copy, snapshot stays empty and the press ends at the check
    // below.
    trap.step([&] {
        snapshot = entries;
        method = MethodTable::numberForPosition(methodPosition);
        if (snapshot.isEmpty())
            m_services.dialogs.message(window, m_messageTitle, QStringLiteral("No files added."));
    });
    if (snapshot.isEmpty())
        return;
    trap.step([&] { results().clearResults(); });
    // The new Reduction replaces any earlier one. It is connected before anything can start it, so
    // no progress or finished signal is missed.
    m_reduction = std::make_unique<Reduction>();
    connectReduction();
    results().setMethodPosition(methodPosition);
    m_deploying = true;
    emit runningChanged(true);
    deployThenStart(snapshot, method, trap.nextLine());
}

// The run folder is made and the converter written into it on Qt's thread
// pool; the run starts when that has ended, a failure shown under the step
// `line` of "Start Reducing" (the run then goes on, each file failing).
void ReductionController::deployThenStart(const QStringList& inputs, int method, int line)
{
    const QString tempFolder = m_services.folders.tempFolder();
    const std::function<QByteArray()> image = m_converterImage;
    Reduction* reduction = m_reduction.get();
    // The worker captures only copies, never this. The converter image is produced on the pool
    // thread, and exceptions are turned into Deployment.failure because they cannot be thrown back
    // to the GUI thread.
    QtConcurrent::run([tempFolder, image] {
        Deployment deployment;
        try {
            deployment.folder = RunFolder::createWithConverter(tempFolder, image());
        } catch (const std::exception& failure) {
            deployment.failure = QString::fromUtf8(failure.what());
        }
        return deployment;
    }).then(reduction, [this, reduction, inputs, method, line](const Deployment& deployment) {
        m_deploying = false;
        if (!deployment.failure.isEmpty()) {
            ErrorTrap trap(m_services.dialogs, &m_main, QString::fromLatin1(legacy::startReducingLocation));
            // The throw is caught by the trap and reported as step `line`. Execution continues
            // below with an empty folder pointer.
            trap.stepAt(line, [&] { throw AppError(deployment.failure.toStdString()); });
        }
        reduction->useRunFolder(deployment.folder);
        results().beginResults(reduction->rowList(), deployment.folder);
        reduction->start(inputs, method);
    });
}

void ReductionController::connectReduction()
{
    Reduction* reduction = m_reduction.get();
    // Parented to reduction, so m_progress is valid only while m_reduction lives.
    m_progress = new RunProgressText(*reduction, nullptr, reduction);
    connect(
        m_progress, &RunProgressText::progressValueChanged, this, &ReductionController::progressValueChanged);
    connect(
        m_progress, &RunProgressText::progressTextChanged, this, &ReductionController::progressTextChanged);
    connect(reduction, &Reduction::finished, this, [this] { runFinished(); });
}

void ReductionController::runFinished()
{
    ErrorTrap trap(m_services.dialogs, &m_main, QString::fromLatin1(legacy::startReducingLocation));
    // Trapped one by one in this order: the running state ends before the results window appears
    // and the main window is hidden.
    trap.step([&] { emit runningChanged(false); });
    trap.step([&] { results().show(); });
    trap.step([&] { m_main.hide(); });
}

void ReductionController::mainWindowClosing()
{
    // When isRunning is true, m_reduction and m_progress exist, because both are made before
    // m_deploying is set.
    if (!isRunning())
        return;
    m_progress->stop();
    m_reduction->cancel();
    m_reduction.reset(); // a deployment still going is dropped with it
    m_deploying = false;
}
