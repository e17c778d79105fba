#pragma once

#include "engine/run/ResultRow.h"
#include "engine/save/SaveRules.h"

#include <QList>
#include <QString>
#include <QStringList>

// What one save will do with one result row, decided before anything is written.
enum class SaveAction {
    NotReduced, // no reduced file (failed, stopped, not started, skipped or gone): reported with its reason
    WriteNew, // the destination is free
    ReplaceOriginal, // the destination is the row's own input file, and the result is smaller
    KeepLarger, // the destination is the row's own input file, and the result is not smaller
    ExistingFile, // another file is already at the destination
};

struct PlannedSave {
    int row = -1;
    QString inputPath;
    QString source; // the reduced file
    QString destination;
    SaveAction action = SaveAction::NotReduced;
    bool numbered = false; // renamed because an earlier row of this save has the same destination
    qint64 bytesBefore = -1; // the input file, measured now
    qint64 bytesAfter = -1; // the reduced file, measured now
    FileIdentity inputIdentity; // the input as its converter read it
    QString root; // nothing below it is written through a link (see SafeWriteRequest::root)
    bool keepTimes = false; // the written file gets the input's access and modification times
    QString reason; // NotReduced: why there is nothing to save
    QString group; // NotReduced: the kind of reason (empty: the reason)
};

// Whether a save may write over the row's own input file.
enum class OverInput {
    ReplaceWhenSmaller, // the window's save, and the command line's --replace
    Refuse, // a destination that turns out to be the input counts as a file already there
};

struct SavePlan {
    bool folderMissing = false; // the chosen folder does not exist: nothing is planned
    QList<PlannedSave> items; // one per result row, in row order
    int count(SaveAction action) const;
};

// One row's save to a destination the caller chose: the sizes measured now
// and the action. Nothing is planned for a row without its reduced file.
PlannedSave planOne(const ResultRow& row, const QString& destination, OverInput overInput);

// Destinations for every row by the save rules. Two rows never share a
// destination: later ones get a free numbered name ("scan-reduced (2).tif").
// A destination that is the row's own input file is replaced only by a
// smaller result.
SavePlan planSave(const QList<ResultRow>& rows, const SaveOptions& options);

// The same for destinations chosen by the caller, one per row (for example a
// folder tree mirrored under another folder).
SavePlan planSaveTo(const QList<ResultRow>& rows, const QStringList& destinations);

// "scan-reduced.tif" with number 2 -> "scan-reduced (2).tif"; a name without a
// dot gets the number at its end.
QString numberedPath(const QString& path, int number);

// True when both paths name one existing file (the same inode on one device).
bool isSameFile(const QString& first, const QString& second);
