#include "ui/results/ReductionController.h"

#include "engine/LegacyNames.h"
#include "engine/run/MethodTable.h"
#include "engine/run/Reduction.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/results/MainWindowPort.h"
#include "ui/results/ResultsWindow.h"

ReductionController::ReductionController(MainWindowPort& mainWindow, Services& services,
    std::function<QByteArray()> converterImage, const QString& messageTitle)
    : m_main(mainWindow)
    , m_services(services)
    , m_converterImage(std::move(converterImage))
    , m_messageTitle(messageTitle)
{
}

ReductionController::~ReductionController()
{
    if (isRunning())
        m_reduction->cancel();
}

bool ReductionController::isRunning() const
{
    return m_reduction && m_reduction->isRunning();
}

ResultsWindow& ReductionController::results()
{
    if (!m_results) {
        m_results = std::make_unique<ResultsWindow>(m_services);
        m_results->setMainWindow(m_main.window());
        m_results->setMessageTitle(m_messageTitle);
    }
    return *m_results;
}

void ReductionController::stop()
{
    if (isRunning())
        m_reduction->stop();
}

void ReductionController::startReducingClicked()
{
    if (isRunning()) {
        stop();
        return;
    }
    QWidget* window = m_main.window();
    ErrorTrap trap(m_services.dialogs, window, QString::fromLatin1(legacy::startReducingLocation));
    QStringList snapshot;
    int method = 0;
    trap.step([&] {
        snapshot = m_main.jobEntries();
        method = MethodTable::numberForPosition(m_main.selectedMethodPosition());
        if (snapshot.isEmpty())
            m_services.dialogs.message(window, m_messageTitle, QStringLiteral("No files added."));
    });
    if (snapshot.isEmpty())
        return;
    trap.step([&] { results().clearResults(); });
    m_reduction = std::make_unique<Reduction>();
    connectReduction();
    trap.step([&] { m_reduction->deployConverter(m_services.folders.tempFolder(), m_converterImage()); });
    results().beginResults(m_reduction->rowList(), m_reduction->runFolder());
    m_reduction->start(snapshot, method);
    m_main.setBusy(true);
    m_main.showRunning(true);
}

void ReductionController::connectReduction()
{
    Reduction* reduction = m_reduction.get();
    QObject::connect(reduction, &Reduction::progressValueChanged, reduction,
        [this](int value) { m_main.setProgressValue(value); });
    QObject::connect(reduction, &Reduction::progressTextChanged, reduction,
        [this](const QString& text) { m_main.setProgressText(text); });
    QObject::connect(reduction, &Reduction::finished, reduction, [this] { runFinished(); });
}

void ReductionController::runFinished()
{
    ErrorTrap trap(m_services.dialogs, m_main.window(), QString::fromLatin1(legacy::startReducingLocation));
    trap.step([&] { m_main.setBusy(false); });
    trap.step([&] { m_main.showRunning(false); });
    trap.step([&] { results().show(); });
    trap.step([&] { m_main.window()->hide(); });
}

void ReductionController::mainWindowClosing()
{
    if (isRunning())
        m_reduction->cancel();
}
