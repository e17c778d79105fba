#pragma once

#include "engine/place/PlaceOutcome.h"
#include "engine/place/PlacementPolicy.h"
#include "engine/run/ResultRow.h"

#include <QList>
#include <QString>
#include <QStringList>

// What placing one file will do, decided before anything is written.
enum class PlaceAction {
    Settled, // nothing to write: the outcome is known already (see PlannedSave::settled)
    WriteNew, // the destination is free
    ReplaceOriginal, // the destination is the file's own original, and the result is smaller
    ExistingFile, // another file is at the destination
};

struct PlannedSave {
    int row = -1;
    QString inputPath;
    QString source; // the reduced file (or the original, when the policy copies it instead)
    QString destination;
    PlaceAction action = PlaceAction::Settled;
    bool numbered = false; // renamed because an earlier file of this save has the same destination
    bool replaceExisting = false; // ExistingFile: the policy (or the user's answer) replaces it
    bool copiesOriginal = false; // the result was not smaller: the original is written instead
    qint64 bytesBefore = -1; // the input file, measured now
    qint64 bytesAfter = -1; // the reduced file, measured now
    FileIdentity inputIdentity; // the input as its converter read it
    QString root; // nothing below it is written through a link (see SafeWriteRequest::root)
    bool keepTimes = false; // the written file gets the input's access and modification times
    bool folderSyncedByCaller = false; // see SafeWriteRequest::syncFolder
    QString encodings; // method 9: the encodings the pages got
    PlaceOutcome settled; // Settled: what became of the file
    // A result written as a new file that is not smaller than its original.
    bool isLargerNewCopy() const;
};

struct SavePlan {
    bool folderMissing = false; // the chosen folder does not exist: nothing is planned
    QList<PlannedSave> items; // one per result row, in row order
    int count(PlaceAction action) const;
    // The inputs whose results are larger new copies, and the destinations already taken.
    QStringList largerNewCopies() const;
    QStringList existingDestinations() const;
    int originalsReplaced() const { return count(PlaceAction::ReplaceOriginal); }
};

// The outcome of a row that has no reduced file, by its state.
PlaceOutcome outcomeOfUnreduced(const ResultRow& row);

// One file's placement at `destination` by the policy: the sizes measured now, its own original
// replaced only when the policy allows it and the result is smaller, never through a link or a file
// with other names, and the policy's decisions for larger results and taken destinations applied.
PlannedSave planOne(const ResultRow& row, const QString& destination, const PlacementPolicy& policy);

// The decisions of the policy (now that the window's questions are answered) applied to a plan.
void applyDecisions(PlannedSave& item, const PlacementPolicy& policy);

// Destinations for every row by the policy. Two rows never share a
// destination: later ones get a free numbered name ("scan-reduced (2).tif").
// Rows whose destination is their own original claim it first.
SavePlan planSave(const QList<ResultRow>& rows, const PlacementPolicy& policy);

// "scan-reduced.tif" with number 2 -> "scan-reduced (2).tif"; a name without a
// dot gets the number at its end.
QString numberedPath(const QString& path, int number);
