#pragma once

#include "engine/place/SaveReport.h"

#include <QSet>
#include <QString>

// The CSV report of a run: one row per file, appended and handed to the system
// as each file ends, so a run cut short leaves a true report. An existing
// report is read first: the files it lists as done are the ones a resumed run
// skips. The report stays locked (flock) from open until close, so only one
// run at a time writes it.
class BatchReport {
public:
    BatchReport() = default;
    ~BatchReport();
    BatchReport(const BatchReport&) = delete;
    BatchReport& operator=(const BatchReport&) = delete;

    // Opens and locks `path` for appending, writing the header into a new or
    // empty file. False with the reason in `error` when it cannot be read or
    // written, when another run holds it, or when an existing file is not such
    // a report; an existing file is then left as it was.
    bool open(const QString& path, QString& error);
    // Only reads `path` for its done rows (--dry-run): a missing file lists none and is not made.
    bool read(const QString& path, QString& error);
    const QSet<QString>& donePaths() const { return m_done; }

    // False when the row could not be written.
    bool append(const PlaceOutcome& outcome);
    // Flushes everything to disk.
    void close();

    static QByteArray header();

private:
    bool lock(const QString& path, QString& error);
    bool readRows(const QByteArray& text, const QString& path, QString& error);
    void dropWithoutWriting();

    int m_fd = -1;
    QSet<QString> m_done;
    qsizetype m_completeBytes = -1; // where the last complete row of an existing report ends
};

// A file with this status needs no further run (a later run skips it).
bool isDoneStatus(const QString& text);
