#pragma once

#include "fs/FolderScan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

// One folder of a scanned tree: how each pattern's listing went, then the files it gives the job list.
struct ScannedFolder {
    QStringList listingFailures; // one entry per pattern, in order; empty text where the listing worked
    QStringList accepted; // the paths that enter the job list, in natural order of names, each once
};

// Everything a scan of one folder tree found, for the window to show and add.
struct FolderTreeFindings {
    QList<ScanFailure> scanFailures; // failures of the folder scan, in the order they happened
    QList<ScannedFolder> folders; // the folder and every folder the scan found below it, in scan order
};

// Scans folder and its whole tree (the window's folder scan), lists every folder by each pattern,
// and takes the files the job list accepts. Once cancelled is set, no further folder is read or
// listed. Reads the disk only; safe on any thread.
FolderTreeFindings scanFolderTree(
    const QString& folder, const QStringList& patterns, const std::atomic_bool& cancelled);
