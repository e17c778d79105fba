#pragma once

#include "batch/BatchOptions.h"
#include "batch/InputList.h"
#include "engine/place/PlaceJob.h"
#include "engine/run/Reduction.h"

#include <QByteArray>
#include <QObject>
#include <optional>

class BatchProgress;
class BatchReport;

// The command line's run as wiring: the options become one placement policy; each input is admitted
// by the engine before its converter starts (Reduction, up to --jobs converters at once); each file
// that converts goes to the one PlaceJob (planned and written on the thread pool, up to --jobs at
// once, as the window's save writes); every outcome goes to the report and the progress.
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
    std::optional<QString> admission(int index);
    void fileFinished(int index, const ResultRow& row);
    void record(const PlaceOutcome& outcome);
    void conversionsDone();
    void runFinished();

    BatchOptions m_options;
    PlacementPolicy m_policy;
    InputList m_inputs;
    QList<std::optional<PlaceOutcome>> m_refusals; // by input: the engine's refusal before converting
    BatchReport& m_report;
    BatchProgress& m_progress;
    Reduction m_reduction;
    PlaceJob m_placing;
    int m_failed = 0;
    int m_stopSignal = 0;
    bool m_reportBroken = false;
    bool m_finished = false;
};
