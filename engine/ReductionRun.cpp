/*
 * Drives one run to its end in a single call chain. deployConverter creates the run folder and
 * hands it to the results before writing the converter. convertAll then converts the snapshot
 * inputs in order, and finish removes the converter and resets the bar. abort sets a flag that is
 * checked after each point where events may run.
 */
#include "engine/ReductionRun.h"

#include "engine/FileSize.h"
#include "engine/MethodTable.h"
#include "engine/ResultRow.h"
#include "engine/RunFolder.h"
#include "engine/RunHost.h"
#include "engine/WaitTicks.h"
#include "fs/PathHelpers.h"
#include "platform/ErrorTrap.h"
#include "platform/EventPump.h"

ReductionRun::ReductionRun(RunHost& host, ResultSink& results, EventPump& pump)
    : m_host(host)
    , m_results(results)
    , m_pump(pump)
{
}

void ReductionRun::deployConverter(const QString& tempFolder, const QByteArray& converterImage)
{
    m_folder = std::make_shared<RunFolder>(tempFolder);
    m_results.beginResults(m_folder);
    m_folder->deployConverter(converterImage);
}

QString ReductionRun::converterPath() const
{
    return m_folder ? m_folder->converterPath() : QString();
}

void ReductionRun::convertAll()
{
    for (int index = 0; index < m_inputs.size() && !m_aborted; ++index)
        convertOne(index);
}

void ReductionRun::convertOne(int index)
{
    const QString input = m_inputs.at(index);
    const int jobCount = static_cast<int>(m_inputs.size());
    // Rounds half to even, so with 8 inputs the first file shows 12.5 as 12, and the last file
    // shows 100.
    const int barValue = WaitTicks::roundHalfEven((index + 1) * 100.0 / jobCount);
    const QString barText = QStringLiteral("Processing: ") + namePart(input);
    m_host.setProgressValue(barValue);
    m_host.setProgressText(barText);
    // Pending events run here so the bar repaints. abort can also run here, hence the check that
    // follows.
    m_pump.processEvents();
    if (m_aborted)
        return;
    m_host.setBusy(true);

    ResultRow row;
    row.inputPath = input;
    row.bytesBefore = FileSize2(input);
    row.sizeBefore = FormatFileSize(row.bytesBefore);
    // The row is updated later by index, which matches its position because each input appends
    // exactly one row, in order.
    m_results.appendRow(row);

    WaitOutcome outcome;
    if (m_folder && m_folder->exists()) {
        row.reducedPath = m_folder->freshReducedPath(input);
        m_results.updateRow(index, row);
        // The method is read again for every file, so a selection changed during the run applies
        // to the files after it.
        const int number = MethodTable::numberForPosition(m_host.selectedMethodPosition());
        outcome = m_wait.runAndWait(m_folder->converterPath(),
            MethodTable::converterArguments(number, row.reducedPath, input), m_host, barText, barValue,
            jobCount);
    } else {
        outcome.reason = QStringLiteral("There is no run folder for the converter.");
    }
    // After an abort, the row keeps its empty after-size and is not updated again.
    if (m_aborted)
        return;
    measureResult(row, outcome);
    m_results.updateRow(index, row);
}

void ReductionRun::measureResult(ResultRow& row, const WaitOutcome& outcome) const
{
    // Success is judged by whether the reduced file exists, not by the converter's exit code.
    row.reduced = !row.reducedPath.isEmpty() && isRegularFile(row.reducedPath);
    if (row.reduced) {
        row.bytesAfter = FileSize2(row.reducedPath);
        row.sizeAfter = FormatFileSize(row.bytesAfter);
        return;
    }
    row.sizeAfter = QString::fromLatin1(kFailToReduce);
    row.failureReason = outcome.reason;
}

void ReductionRun::finish()
{
    if (m_folder)
        m_folder->removeConverter();
    m_host.setBusy(false);
    m_host.setProgressValue(0);
    m_host.setProgressText(QStringLiteral("Progress Bar"));
}

void ReductionRun::abort()
{
    m_aborted = true;
    m_wait.abort();
    if (m_folder)
        m_folder->remove();
}
