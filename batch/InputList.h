#pragma once

#include "batch/BatchOptions.h"
#include "engine/place/Admission.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The inputs of a run, in the order found, and what the run needs to know of each.
struct InputList {
    QList<PlaceTask> tasks; // each input once, with its destination or the problem found with it
    QString error; // a reason the run cannot start (two inputs with one destination)
    bool intoFolderPassed = false; // a walk met the --into folder and left it out

    qint64 totalBytes() const;
    QStringList paths() const;
    // The list without the inputs in `done`; `left` receives how many were left out.
    InputList without(const QSet<QString>& done, int& left) const;
};

// The placement rules the options ask for: beside, --into or --replace, larger results and keep times.
PlacementPolicy placementPolicy(const BatchOptions& options);

// The files named by the PATHs and found in their folders (with subfolders;
// symbolic links to folders are not followed), each with its destination by
// the placement. A file given by name is taken whatever its extension; in
// folders only the wanted extensions count. Beside the originals, files that
// are results of an earlier run (NAME-reduced.EXT next to NAME.EXT) are left
// out, and with --into the output folder is never scanned. A file or folder
// whose name is not valid UTF-8 is listed with a problem, its name escaped by
// displayName.
InputList collectInputs(const BatchOptions& options);

// The path as the report names it: absolute against the working folder, clean.
QString absoluteClean(const QString& path);
