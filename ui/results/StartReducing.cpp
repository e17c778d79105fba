#include "ui/results/StartReducing.h"

#include "engine/ReductionRun.h"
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

StartReducing::~StartReducing() = default;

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
    if (m_run)
        return; // a run is already going
    QWidget* window = m_main.window();
    ErrorTrap trap(m_services.dialogs, window, QStringLiteral("Form1.PushButton2_Click"));
    QStringList snapshot;
    trap.step([&] {
        snapshot = m_main.jobEntries();
        if (snapshot.isEmpty())
            m_services.dialogs.message(window, m_messageTitle, QStringLiteral("No files added."));
    });
    if (snapshot.isEmpty())
        return;
    trap.step([&] { results().clearResults(); });
    ReductionRun run(m_main, results(), m_services.pump);
    run.setInputs(snapshot);
    m_run = &run;
    trap.step([&] { run.deployConverter(m_services.folders.tempFolder(), m_converterImage()); });
    trap.step([&] { run.convertAll(); });
    if (run.wasAborted()) {
        m_run = nullptr;
        return; // the program is ending
    }
    trap.step([&] { run.finish(); });
    m_run = nullptr;
    trap.step([&] { results().show(); });
    trap.step([&] { window->hide(); });
}

void StartReducing::mainWindowClosing()
{
    if (m_run)
        m_run->abort();
}
