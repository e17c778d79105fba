#pragma once

#include "engine/run/FirstNames.h"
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
class RunFolder;
struct ConversionOutcome;

// One reduction run, for the window and the command line alike: the inputs and
// the method are fixed when it starts; the converter is written into a private
// run folder and started once per input, with at most `maxConverters` running
// at once (1 in the window: one file at a time). It owns the rows (one
// RunRows list) and the run folder. Everything is reported through signals, as
// numbers and states (the windows put them into words): which file of how many
// has begun, when its converter starts and ends, each row as it is added and
// changes, one fileFinished() per file that ends, and the end of the run.
class Reduction : public QObject {
    Q_OBJECT
public:
    // Asked before a file's converter starts: a reason to leave the file
    // unconverted (its row ends as Skipped), or nothing to convert it.
    using Admission = std::function<std::optional<QString>(int index, const ResultRow& row)>;

    explicit Reduction(int maxConverters = 1, QObject* parent = nullptr);
    ~Reduction() override;

    // Creates the run folder and writes the converter into it; throws AppError
    // when either fails. A run started after such a failure still goes through
    // every input, each ending as "Fail to reduce" with the reason.
    void deployConverter(const QString& tempFolder, const QByteArray& converterImage);
    // Takes a run folder with the converter already in it (RunFolder::createWithConverter,
    // which the window calls on Qt's thread pool); nullptr when that failed.
    void useRunFolder(std::shared_ptr<RunFolder> folder) { m_folder = std::move(folder); }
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
    // File `index` of `count` (counted from 0) is admitted and about to get its row.
    void fileBegun(int index, int count, const QString& inputPath);
    // The converter of file `index` was started.
    void converterStarted(int index);
    // The converter of file `index` has ended (`ran`: its process had started;
    // false when it could not be started or there was none); `stillRunning`
    // converters of the run go on.
    void converterEnded(int index, bool ran, int stillRunning);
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

    // What is measured of an input before its converter starts, on Qt's thread pool.
    struct Preparation {
        qint64 bytesBefore = -1;
        FileIdentity identity;
        bool folderReady = false;
        QString reducedPath;
    };

    void startMore();
    void prepareFile(int index);
    void prepared(int index, const Preparation& preparation);
    void startFile(int index, ResultRow row, const Preparation& preparation);
    std::optional<QString> earlierName(const ResultRow& row);
    bool admitted(int index, ResultRow& row);
    void converterDone(int index, const ConversionOutcome& outcome);
    void finish();
    void announceFinished();
    void killRunning();
    void addNotStartedRows();

    const int m_maxConverters;
    std::shared_ptr<RunFolder> m_folder;
    Admission m_admission;
    QStringList m_inputs;
    std::shared_ptr<RunRows> m_rows;
    FirstNames m_namesTaken;
    QList<Running> m_runningFiles;
    int m_method = 0;
    int m_next = 0;
    bool m_running = false;
    bool m_draining = false;
    bool m_oneRowPerFile = false;
    bool m_preparing = false; // the next input is being measured; its row follows
    int m_generation = 0; // changes when a run ends or starts: late answers of workers are dropped
};
