#pragma once

#include "batch/BatchOptions.h"

#include <QList>
#include <QString>

// One input file and where its result goes.
struct WorkItem {
    QString inputPath; // absolute and clean; the path the report names
    QString destination;
    qint64 bytes = -1;
    QString problem; // set when the input cannot be converted at all (it fails at once)
};

struct InputList {
    QList<WorkItem> items; // each input once, in the order found
    QString error; // a reason the run cannot start (two inputs with one destination)
};

// The files named by the PATHs and found in their folders (with subfolders;
// symbolic links to folders are not followed), each with its destination by
// the placement. A file given by name is taken whatever its extension; in
// folders only the wanted extensions count. Beside the originals, files that
// are results of an earlier run (NAME-reduced.EXT next to NAME.EXT) are left
// out, and with --into the output folder is never scanned.
InputList collectInputs(const BatchOptions& options);

// The path as the report names it: absolute against the working folder, clean.
QString absoluteClean(const QString& path);
