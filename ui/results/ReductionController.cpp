#include "ui/results/ReductionController.h"

#include "engine/LegacyNames.h"
#include "engine/run/MethodTable.h"
#include "engine/run/Reduction.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/results/ResultsWindow.h"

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
        m_results->setMainWindow(&m_main);
        m_results->setMessageTitle(m_messageTitle);
    }
    return *m_results;
}

void ReductionController::stop()
{
    if (isRunning())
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
    trap.step([&] {
        snapshot = entries;
        method = MethodTable::numberForPosition(methodPosition);
        if (snapshot.isEmpty())
            m_services.dialogs.message(window, m_messageTitle, QStringLiteral("No files added."));
    });
    if (snapshot.isEmpty())
        return;
    trap.step([&] { results().clearResults(); });
    m_reduction = std::make_unique<Reduction>();
    connectReduction();
    trap.step([&] { m_reduction->deployConverter(m_services.folders.tempFolder(), m_converterImage()); });
    results().setMethodPosition(methodPosition);
    results().beginResults(m_reduction->rowList(), m_reduction->runFolder());
    m_reduction->start(snapshot, method);
    emit runningChanged(true);
}

void ReductionController::connectReduction()
{
    Reduction* reduction = m_reduction.get();
    connect(reduction, &Reduction::progressValueChanged, this, &ReductionController::progressValueChanged);
    connect(reduction, &Reduction::progressTextChanged, this, &ReductionController::progressTextChanged);
    connect(reduction, &Reduction::finished, this, [this] { runFinished(); });
}

void ReductionController::runFinished()
{
    ErrorTrap trap(m_services.dialogs, &m_main, QString::fromLatin1(legacy::startReducingLocation));
    trap.step([&] { emit runningChanged(false); });
    trap.step([&] { results().show(); });
    trap.step([&] { m_main.hide(); });
}

void ReductionController::mainWindowClosing()
{
    if (isRunning())
        m_reduction->cancel();
}
