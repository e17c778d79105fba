#pragma once

#include "batch/BatchOptions.h"
#include "batch/FileOutcome.h"
#include "batch/InputList.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <memory>
#include <optional>

class BatchProgress;
class BatchReport;
class ConverterJob;
class RunFolder;
struct ConversionOutcome;

// Drives the run: up to --jobs converters at once, each a ConverterJob on the
// converter deployed into a private RunFolder; every result goes through the
// same per-file save step as the windows' save (write beside, flush, rename;
// never over a file that is not the original being replaced), then into the
// report and the progress.
class BatchRunner : public QObject {
    Q_OBJECT
public:
    BatchRunner(const BatchOptions& options, QList<WorkItem> items, BatchReport& report,
        BatchProgress& progress, QObject* parent = nullptr);
    ~BatchRunner() override;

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
    struct Running {
        ConverterJob* job;
        int item;
    };

    void startMore();
    void startItem(int index);
    void converterDone(ConverterJob* job, const ConversionOutcome& conversion);
    FileOutcome placeResult(const WorkItem& item, const ConversionOutcome& conversion) const;
    std::optional<FileOutcome> outcomeWithoutConverting(const WorkItem& item) const;
    void record(const FileOutcome& outcome);
    void finish();

    BatchOptions m_options;
    QList<WorkItem> m_items;
    BatchReport& m_report;
    BatchProgress& m_progress;
    std::unique_ptr<RunFolder> m_folder;
    QList<Running> m_running;
    int m_next = 0;
    int m_failed = 0;
    int m_stopSignal = 0;
    bool m_reportBroken = false;
    bool m_finished = false;
};
