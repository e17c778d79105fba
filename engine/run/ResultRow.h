#pragma once

#include "fs/FileIdentity.h"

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
    QString sizeBefore; // size text of the input, measured before the conversion
    // size text of the reduced file, "Fail to reduce", "Stopped", "Not started" or "Skipped"
    QString sizeAfter;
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

inline constexpr const char* kFailToReduce = "Fail to reduce";
inline constexpr const char* kStoppedSize = "Stopped";
inline constexpr const char* kNotStartedSize = "Not started";

// The row's tool tip: the share saved ("−86 %"), "larger than the original
// (+18 %)", or why the converter wrote nothing.
QString resultToolTip(const ResultRow& row);
// The converter's reason for writing nothing, or "the converter wrote no file".
QString converterFailureText(const ResultRow& row);
// What became of the file, in words for the list's result column: the
// tool tip's share for a reduced file, else "failed: REASON", "stopped before
// it was done", "not started: the run was stopped" or "skipped: REASON";
// empty while converting.
QString resultText(const ResultRow& row);
// The reduced file is larger than its input.
bool resultGrew(const ResultRow& row);

Q_DECLARE_METATYPE(ResultRow)
