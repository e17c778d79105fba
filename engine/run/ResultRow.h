#pragma once

#include "fs/FileIdentity.h"

#include <QList>
#include <QMetaType>
#include <QString>

// Where one input file of a run stands.
enum class RowState {
    Converting, // its converter is running
    Reduced, // the converter wrote the reduced file
    Failed, // the converter wrote nothing (the reason says why)
    Stopped, // the run was stopped before this file was done
    NotStarted, // the run was stopped before this file was begun
    Skipped, // not converted: the caller refused it, or it is a file the run has already (the reason says
             // why)
};

// One row of the results: an input file of the run and what became of it.
struct ResultRow {
    QString inputPath;
    QString reducedPath; // the reduced file inside the run folder (exists only when reduced)
    RowState state = RowState::Converting;
    qint64 bytesBefore = -1;
    qint64 bytesAfter = -1;
    int exitCode = 0; // the converter's exit code; -1 when it ended abnormally
    QString failureReason; // the converter's one-line reason when nothing was written
    QString earlierName; // Skipped as a second name of one file: the name the run took it by
    // Method 9: the encoding each page got, "G4, G4, LZW+predictor" (see encodingSummary)
    QString encodings;
    // The input as it was when its converter started: a save goes ahead only
    // while the input is still exactly that file.
    FileIdentity inputIdentity;

    bool reduced() const { return state == RowState::Reduced; }
    bool done() const { return state != RowState::Converting; }
};

// The converter's reason for writing nothing, or "the converter wrote no file".
QString converterFailureText(const ResultRow& row);
// The reduced file is larger than its input.
bool resultGrew(const ResultRow& row);
// The reduced file is smaller than its input: only such a file counts as reduced in the totals.
bool resultShrank(const ResultRow& row);
// Whether the run was stopped before every file was done (a row is Stopped or NotStarted).
bool runWasStopped(const QList<ResultRow>& rows);

Q_DECLARE_METATYPE(ResultRow)
