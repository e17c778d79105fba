#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One statement of the folder scan that failed; the scan went on after it.
struct ScanFailure {
    QString description; // the system's text, e.g. "Too many open files"
    int line; // the statement: 104 visiting a folder, 118 scanning deeper, 122 adding a found folder
};

// Appends the subfolders of every folder in the list, level by level (entries end with "/").
// deep=false adds one level only. Folders that are gone or closed to us leave the list quietly;
// any other failure is returned, in the order they happened, for the caller to show. goOn, when
// given, is asked before each folder is read; once it answers false, no further folder is read.
[[nodiscard]] QList<ScanFailure> appendSubfolders(
    QStringList& folderList, bool deep, const std::function<bool()>& goOn = {});
// Names of the regular files in folder matching the wildcard pattern (case-insensitive).
QStringList folderFileListing(const QString& folder, const QString& pattern);
