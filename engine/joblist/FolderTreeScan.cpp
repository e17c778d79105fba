/*
 * Walks a folder tree and collects, for each folder, the accepted files that match any pattern.
 * scanFolderTree first gathers the folder and its subfolders with appendSubfolders. scanOneFolder
 * then lists each one by every pattern through listFolder, which turns exceptions into failure
 * text. It merges the names, sorts them naturally and filters them with acceptedTreeFile.
 */
#include "engine/joblist/FolderTreeScan.h"

#include "engine/joblist/FolderFiles.h"
#include "engine/joblist/NaturalOrder.h"

#include <exception>

namespace {
const QString kUnknownFailure = QStringLiteral("Unknown error");

// Lists one folder by one pattern; a failure leaves its text and no names.
QString listFolder(const QString& folder, const QString& pattern, QStringList& names)
{
    try {
        names += folderFileListing(folder, pattern);
        return QString();
    } catch (const std::exception& failure) {
        const QString text = QString::fromUtf8(failure.what());
        return text.isEmpty() ? kUnknownFailure : text;
    } catch (...) {
        return kUnknownFailure;
    }
}

ScannedFolder scanOneFolder(const QString& folder, const QStringList& patterns)
{
    ScannedFolder scanned;
    QStringList names;
    for (const QString& pattern : patterns)
        scanned.listingFailures.append(listFolder(folder, pattern, names));
    // Overlapping patterns, such as "*.tif" and "*.*", list the same name twice, and only one copy
    // is kept.
    names.removeDuplicates();
    sortNaturally(names);
    for (const QString& name : std::as_const(names)) {
        const QString path = acceptedTreeFile(folder, name);
        if (!path.isEmpty())
            scanned.accepted.append(path);
    }
    return scanned;
}
} // namespace

FolderTreeFindings scanFolderTree(
    const QString& folder, const QStringList& patterns, const std::atomic_bool& cancelled)
{
    FolderTreeFindings findings;
    // The trailing '/' marks a folder entry, and chopped(1) below strips it again before each
    // folder is listed.
    QStringList folders { folder + QLatin1Char('/') };
    findings.scanFailures = appendSubfolders(folders, true, [&cancelled] { return !cancelled.load(); });
    for (const QString& entry : std::as_const(folders)) {
        if (cancelled.load())
            break;
        findings.folders.append(scanOneFolder(entry.chopped(1), patterns));
    }
    return findings;
}
