/*
 * Runs the main window's Start Reducing action. It takes a snapshot of the job list and the chosen
 * method, creates a fresh ReductionService, and places the converter in the temporary folder. The
 * service's progress signals are routed to the main window's bar and its row signals to the
 * results window, and the run is then started. The results window is created lazily on first use
 * and kept for later runs. When the service reports finished, runFinished clears the busy state,
 * shows the results and hides the main window. Destroying this object or closing the main window
 * cancels a run that is still going.
 */
#include "ui/results/StartReducing.h"

#include "engine/MethodTable.h"
#include "engine/ReductionService.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/results/Form2.h"
#include "ui/results/MainWindowPort.h"

StartReducing::StartReducing(MainWindowPort& mainWindow, Services& services,
    std::function<QByteArray()> converterImage, const QString& messageTitle)
    : m_main(mainWindow)
    , m_services(services)
    , m_converterImage(std::move(converterImage))
    , m_messageTitle(messageTitle)
{
}

// A run still going is cancelled before the unique_ptr destroys the service.
StartReducing::~StartReducing()
{
    if (isRunning())
        m_service->cancel();
}

bool StartReducing::isRunning() const
{
    return m_service && m_service->isRunning();
}

// Creates the results window on first call and keeps it for later runs, wiring in the main window
// and the message title only at creation.
Form2& StartReducing::results()
{
    if (!m_results) {
        m_results = std::make_unique<Form2>(m_services);
        m_results->setMainWindow(m_main.window());
        m_results->setMessageTitle(m_messageTitle);
    }
    return *m_results;
}

void StartReducing::PushButton2_Click()
{
    if (isRunning())
        return;
    QWidget* window = m_main.window();
    ErrorTrap trap(m_services.dialogs, window, QStringLiteral("Form1.PushButton2_Click"));
    // The method is taken from the list position chosen at click time; later changes in the main
    // window do not affect this run.
    QStringList snapshot;
    int method = 0;
    trap.step([&] {
        snapshot = m_main.jobEntries();
        method = MethodTable::numberForPosition(m_main.selectedMethodPosition());
        if (snapshot.isEmpty())
            m_services.dialogs.message(window, m_messageTitle, QStringLiteral("No files added."));
    });
    // Also returns when the trapped step did not complete and left the snapshot empty, so no
    // service is created without files.
    if (snapshot.isEmpty())
        return;
    trap.step([&] { results().clearResults(); });
    // Replaces any earlier, finished service; destroying it also drops its connections, because
    // the service is the context object of each one.
    m_service = std::make_unique<ReductionService>();
    connectService();
    trap.step([&] { m_service->deployConverter(m_services.folders.tempFolder(), m_converterImage()); });
    // The results window is told the run folder before start is called, so rows arriving from the
    // run find the results already begun.
    results().beginResults(m_service->runFolder());
    m_service->start(snapshot, method);
    m_main.setBusy(true);
}

// Each connection uses the service as its context, so the lambdas stop being called once the
// service is destroyed. rowAdded ignores the index because appendRow puts rows in arrival order.
void StartReducing::connectService()
{
    ReductionService* service = m_service.get();
    QObject::connect(service, &ReductionService::progressValueChanged, service,
        [this](int value) { m_main.setProgressValue(value); });
    QObject::connect(service, &ReductionService::progressTextChanged, service,
        [this](const QString& text) { m_main.setProgressText(text); });
    QObject::connect(service, &ReductionService::rowAdded, service,
        [this](int, const ResultRow& row) { results().appendRow(row); });
    QObject::connect(service, &ReductionService::rowUpdated, service,
        [this](int index, const ResultRow& row) { results().updateRow(index, row); });
    QObject::connect(service, &ReductionService::finished, service, [this] { runFinished(); });
}

// Uses the same trap name as the click, so errors at the end of the run are reported under the
// Start Reducing action.
void StartReducing::runFinished()
{
    ErrorTrap trap(m_services.dialogs, m_main.window(), QStringLiteral("Form1.PushButton2_Click"));
    trap.step([&] { m_main.setBusy(false); });
    trap.step([&] { results().show(); });
    trap.step([&] { m_main.window()->hide(); });
}

// Only cancels; the service object is kept until this object is destroyed or the next run replaces
// it.
void StartReducing::mainWindowClosing()
{
    if (isRunning())
        m_service->cancel();
}
