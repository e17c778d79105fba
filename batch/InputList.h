#pragma once

#include "batch/BatchOptions.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The inputs of a run, in the order found, and what the run needs to know of each.
struct InputList {
    QStringList paths; // each input once: absolute and clean, the paths the report names
    QHash<QString, QString> destinations; // where the result of each input that can be converted goes
    QHash<QString, QString> problems; // inputs that cannot be converted at all, with the reason
    QHash<QString, qint64> bytes; // the sizes seen during the scan
    QString error; // a reason the run cannot start (two inputs with one destination)
    bool intoFolderPassed = false; // a walk met the --into folder and left it out

    qint64 totalBytes() const;
    // The list without the inputs in `done`; `left` receives how many were left out.
    InputList without(const QSet<QString>& done, int& left) const;
};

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
