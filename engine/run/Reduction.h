#pragma once

#include "engine/run/ResultRow.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class ConverterJob;
class RunRows;
class TickSource;
class RunFolder;
struct ConversionOutcome;

// One reduction run, for the window and the command line alike: the inputs and
// the method are fixed when it starts; the converter is written into a private
// run folder and started once per input, with at most `maxConverters` running
// at once (1 in the window: one file at a time). It owns the rows (one
// RunRows list) and the run folder. Everything is reported through signals: the bar's value and text
// (with the "Please wait.. " counter), each row as it is added and changes,
// one fileFinished() per file that ends, and the end of the run.
class Reduction : public QObject {
    Q_OBJECT
public:
    // Asked before a file's converter starts: a reason to leave the file
    // unconverted (its row ends as Skipped), or nothing to convert it.
    using Admission = std::function<std::optional<QString>(int index, const ResultRow& row)>;

    // `ticks` drives the wait counter (a 100 ms timer when none is given).
    explicit Reduction(int maxConverters = 1, TickSource* ticks = nullptr, QObject* parent = nullptr);
    ~Reduction() override;

    // Creates the run folder and writes the converter into it; throws AppError
    // when either fails. A run started after such a failure still goes through
    // every input, each ending as "Fail to reduce" with the reason.
    void deployConverter(const QString& tempFolder, const QByteArray& converterImage);
    std::shared_ptr<RunFolder> runFolder() const { return m_folder; }
    void setAdmission(Admission admission) { m_admission = std::move(admission); }
    // Each file (device and inode) is converted once: a later name of a file
    // the run has already ends as Skipped, "the same file as NAME". Off by
    // default: the window converts every entry of its job list.
    void setOneRowPerFile(bool once) { m_oneRowPerFile = once; }

    // Starts converting `inputs` with the converter's method number; returns
    // at once. Does nothing while a run is going.
    void start(const QStringList& inputs, int methodNumber);
    // Kills the running converters and removes the run folder; no further signal.
    void cancel();
    // Ends the run early and keeps what it made: the running converters are
    // killed, their unfinished files removed, their rows end as Stopped, no
    // further input is started (each gets a NotStarted row, told by
    // rowAdded() without fileFinished()), and the run ends as usual with finished().
    void stop();
    // Starts no further input; the run ends when the running files are done.
    void drain();

    bool isRunning() const { return m_running; }
    const QList<ResultRow>& rows() const;
    // The rows as one shared list: the results window shows them and its
    // save reads them, after this run is gone too.
    std::shared_ptr<const RunRows> rowList() const { return m_rows; }

signals:
    void progressValueChanged(int value);
    void progressTextChanged(const QString& text);
    void rowAdded(int index, const ResultRow& row);
    void rowUpdated(int index, const ResultRow& row);
    // A file's row is final (Reduced, Failed or Skipped).
    void fileFinished(int index, const ResultRow& row);
    // Every started input has its row; the converter is removed and the bar reset.
    void finished();

private:
    struct Running {
        ConverterJob* job; // null when no converter could be started
        int index;
    };

    void startMore();
    void startFile(int index);
    std::optional<QString> earlierName(const ResultRow& row);
    bool admitted(int index, ResultRow& row);
    void showProgressFor(int index);
    void converterDone(int index, const ConversionOutcome& outcome);
    void showTick();
    void finish();
    void killRunning();
    void addNotStartedRows();

    const int m_maxConverters;
    std::shared_ptr<RunFolder> m_folder;
    Admission m_admission;
    QStringList m_inputs;
    std::shared_ptr<RunRows> m_rows;
    QHash<QPair<quint64, quint64>, QString> m_namesTaken; // device and inode -> the first name
    QList<Running> m_runningFiles;
    int m_method = 0;
    int m_next = 0;
    bool m_running = false;
    bool m_draining = false;
    bool m_oneRowPerFile = false;
    TickSource* m_ticker;
    int m_tick = 0;
    QString m_baseText;
    int m_baseValue = 0;
};
