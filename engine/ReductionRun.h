#pragma once

#include "engine/ConverterWait.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

class EventPump;
class ResultSink;
class RunFolder;
class RunHost;
struct ResultRow;

// One reduction run over a fixed list of input paths: the converter is written
// into a private run folder, started once per file, and every file ends as a
// result row with its sizes or "Fail to reduce".
class ReductionRun {
public:
    ReductionRun(RunHost& host, ResultSink& results, EventPump& pump);

    // The paths as they were when the run started; later changes of the job
    // list do not reach the run.
    void setInputs(const QStringList& snapshot) { m_inputs = snapshot; }
    const QStringList& inputs() const { return m_inputs; }

    // Creates the run folder, hands it to the results and writes the converter
    // into it; throws AppError when either fails.
    void deployConverter(const QString& tempFolder, const QByteArray& converterImage);
    // Converts every input in order; returns early when the run was aborted.
    void convertAll();
    // Removes the converter, ends the busy state and resets the bar.
    void finish();

    // Kills a running converter and removes the run folder (the program is ending).
    void abort();
    bool wasAborted() const { return m_aborted; }

    QString converterPath() const;

private:
    void convertOne(int index);
    void measureResult(ResultRow& row, const WaitOutcome& outcome) const;

    RunHost& m_host;
    ResultSink& m_results;
    EventPump& m_pump;
    QStringList m_inputs;
    std::shared_ptr<RunFolder> m_folder;
    ConverterWait m_wait;
    bool m_aborted = false;
};
