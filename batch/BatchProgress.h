#pragma once

#include "engine/place/SaveReport.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <cstdio>

enum class ProgressStyle {
    Bar, // one line redrawn in place (a terminal)
    Lines, // one line per file (a log)
    Quiet,
};

// What the run tells the person watching it, on the error output: the bar
// with files done, bytes in and out, rate and time left; or a line per file;
// and a summary at the end.
class BatchProgress : public QObject {
    Q_OBJECT
public:
    BatchProgress(ProgressStyle style, std::FILE* out, QObject* parent = nullptr);

    // The style for the error output: a bar on a terminal, else lines.
    static ProgressStyle styleForOutput(bool quiet, int fd);

    void begin(int files, qint64 bytes, int alreadyDone);
    // Names show as shownOutcome makes them.
    void fileDone(const PlaceOutcome& placed);
    // Ends with the counts, then every file not saved, grouped by reason (20
    // names a group at most, then `fullListNote` after "and N more").
    void end(bool stopped);
    void setFullListNote(const QString& note) { m_fullListNote = note; }

private:
    void drawBar();
    QString barLine() const;
    int terminalWidth() const;

    ProgressStyle m_style;
    std::FILE* m_out;
    QTimer m_redraw;
    QElapsedTimer m_clock;
    int m_files = 0;
    int m_done = 0;
    qint64 m_bytesTotal = 0;
    qint64 m_bytesDone = 0; // the inputs of the files done, for the bar
    qint64 m_bytesIn = 0; // the saved files, before
    qint64 m_bytesOut = 0; // the saved files, after
    int m_counts[int(PlaceStatus::Failed) + 1] = {}; // by status; nothing saved counts as failed
    QList<PlaceOutcome> m_notSaved;
    QString m_fullListNote;
};

// "1.2 MiB", "340.0 KiB", "12 B" (powers of 1024, one decimal).
QString sizeText(qint64 bytes);
// "1:05:07", "4:09"
QString durationText(qint64 seconds);
