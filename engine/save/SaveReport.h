#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// What became of one file in one save: the one status type of the window's
// save and of the command line's report.
enum class SaveStatus {
    NotReduced, // nothing to save (failed, stopped, not started or skipped): reported with its reason
    Saved, // written as a new file, or over a file the user chose to replace
    Replaced, // replaced the row's own input file
    KeptLarger, // the result is not smaller than the input it would replace
    SkippedExisting, // another file is at the destination and the user chose to skip
    Skipped, // deliberately left as it is: a link, a file with other names, a second name of one file
    Failed, // not saved: the converter failed, or the write did not complete (destination unchanged)
};

struct RowSaveOutcome {
    int row = -1;
    QString inputPath;
    SaveStatus status = SaveStatus::NotReduced;
    QString destination;
    QString reason; // in words, for every status that is not a save
    QString group; // what kind of reason it is, shared by files kept for the same cause; empty: the reason
    bool numbered = false;
    qint64 bytesBefore = -1; // the input file; -1 when unknown
    qint64 bytesAfter = -1; // the reduced file; -1 when there is none
};

struct SaveReport {
    enum class End {
        Written, // the rows were gone through (each with its outcome)
        FolderMissing, // the chosen folder does not exist: nothing written
        Declined, // a question was answered No or Cancel: nothing written
    };
    End end = End::Written;
    QList<RowSaveOutcome> rows;

    int savedCount() const;
    // Every row was saved, those without a reduced file too.
    bool allSaved() const;
    // "Done." when every row was saved and none larger than its original;
    // otherwise how many of the rows were saved ("Saved 2 of 3 files."), each
    // row not saved with its reason, grouped by reason (at most 20 names a
    // group), and the rows saved larger than their originals. Rows saved
    // under a numbered name are named.
    QString messageText() const;
};

Q_DECLARE_METATYPE(RowSaveOutcome)
Q_DECLARE_METATYPE(SaveReport)
