#include "ui/text/RunProgressText.h"

#include "engine/run/Reduction.h"
#include "fs/PathHelpers.h"
#include "ui/text/TickSource.h"
#include "ui/text/WaitTicks.h"

RunProgressText::RunProgressText(const Reduction& run, TickSource* ticks, QObject* parent)
    : QObject(parent)
    , m_ticker(ticks ? ticks : new TimerTicks(WaitTicks::kTickMilliseconds, this))
{
    connect(m_ticker, &TickSource::tick, this, &RunProgressText::showTick);
    connect(&run, &Reduction::fileBegun, this, &RunProgressText::fileBegun);
    connect(&run, &Reduction::converterStarted, this, [this] { converterStarted(); });
    connect(&run, &Reduction::converterEnded, this,
        [this](int, bool ran, int stillRunning) { converterEnded(ran, stillRunning); });
    connect(&run, &Reduction::finished, this, &RunProgressText::runFinished);
}

// Besides stopping the clock, disconnects its ticks so a pending tick cannot still change the
// text; the run's own signals stay connected.
void RunProgressText::stop()
{
    m_ticker->stop();
    disconnect(m_ticker, nullptr, this, nullptr);
}

void RunProgressText::fileBegun(int index, int count, const QString& inputPath)
{
    m_fileCount = count;
    // The bar shows the share up to and including this file. For example, index 0 of 4 gives 25,
    // index 2 of 4 gives 75, and index 0 of 3 gives 33.33, rounded to 33.
    m_baseValue = WaitTicks::roundHalfEven((index + 1) * 100.0 / count);
    m_baseText = QStringLiteral("Processing: ") + namePart(inputPath);
    emit progressValueChanged(m_baseValue);
    emit progressTextChanged(m_baseText);
}

void RunProgressText::converterStarted()
{
    m_tick = 0;
    m_ticker->start();
}

// The clock stops only when no converter is still running. The text returns to the file's base
// text only if the converter actually ran.
void RunProgressText::converterEnded(bool ran, int stillRunning)
{
    if (stillRunning == 0)
        m_ticker->stop();
    if (ran)
        emit progressTextChanged(WaitTicks::textAfterWait(m_baseText));
}

// The tick count starts again at zero with each converter start. Text and value are emitted only
// when displayAtTick sets them, so ticks before the counter starts change nothing.
void RunProgressText::showTick()
{
    const WaitTicks::TickDisplay display
        = WaitTicks::displayAtTick(++m_tick, m_baseText, m_baseValue, m_fileCount);
    if (display.text)
        emit progressTextChanged(*display.text);
    if (display.value)
        emit progressValueChanged(*display.value);
}

// Resets the bar to 0 with the fixed "Progress Bar" caption, the same text textAfterWait gives
// when there is no base text.
void RunProgressText::runFinished()
{
    m_ticker->stop();
    emit progressValueChanged(0);
    emit progressTextChanged(QStringLiteral("Progress Bar"));
}
