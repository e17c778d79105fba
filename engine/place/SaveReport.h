#pragma once

#include "engine/place/PlaceOutcome.h"

#include <QList>
#include <QMetaType>
#include <QString>

struct SaveReport {
    enum class End {
        Written, // the rows were gone through (each with its outcome)
        FolderMissing, // the chosen folder does not exist: nothing written
        Declined, // a question was answered No or Cancel: nothing written
    };
    End end = End::Written;
    QList<PlaceOutcome> rows;

    int savedCount() const;
    // Every row was saved, those without a reduced file too.
    bool allSaved() const;
    // "Done." when every row was saved and none larger than its original;
    // otherwise how many of the rows were saved ("Saved 2 of 3 files."), each
    // row not saved under the heading of its kind of reason (at most 20 names a
    // group), and the rows saved larger than their originals. Rows saved
    // under a numbered name are named.
    QString messageText() const;
};

Q_DECLARE_METATYPE(SaveReport)
