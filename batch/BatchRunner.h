#pragma once

#include "batch/BatchOptions.h"
#include "batch/InputList.h"
#include "engine/run/Reduction.h"
#include "engine/save/SaveReport.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <optional>

class BatchProgress;
class BatchReport;

// The command line's run as wiring over the one Reduction (up to --jobs
// converters at once): each file that ends goes through one save-placement
// call (planOne and carryOut, as the window's save: write beside, flush,
// rename; never over a file that is not the original being replaced), then
// into the report and the progress. A new file that would not be smaller than
// its original is kept out, written, or replaced by a copy of the original, as
// BatchOptions::largerResult says.
class BatchRunner : public QObject {
    Q_OBJECT
public:
    BatchRunner(const BatchOptions& options, InputList inputs, BatchReport& report, BatchProgress& progress,
        QObject* parent = nullptr);

    // Creates the run folder under `tempFolder` and writes the converter into it.
    bool prepare(const QString& tempFolder, const QByteArray& converterImage, QString& error);
    // Starts the run; returns at once. finished() reports its end.
    // `alreadyDone`: inputs left out because the report lists them as done.
    void start(int alreadyDone);
    // Ends the running converters (their partial output goes with the run
    // folder), starts nothing more, and finishes with 128 + the signal number.
    void stop(int signalNumber);

signals:
    void finished(int exitCode);

private:
    std::optional<QString> refusal(const ResultRow& row);
    void fileFinished(const ResultRow& row);
    RowSaveOutcome placed(const ResultRow& row) const;
    void record(const RowSaveOutcome& outcome);
    void runFinished();

    BatchOptions m_options;
    InputList m_inputs;
    BatchReport& m_report;
    BatchProgress& m_progress;
    Reduction m_reduction;
    QHash<QString, RowSaveOutcome> m_refused; // the outcome of each file left unconverted
    int m_failed = 0;
    int m_stopSignal = 0;
    bool m_reportBroken = false;
    bool m_finished = false;
};
