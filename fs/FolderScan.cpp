#include "fs/FolderScan.h"

#include "fs/DirectoryReader.h"
#include "fs/PathHelpers.h"
#include "fs/SystemError.h"
#include "platform/EventPump.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <exception>
#include <functional>

namespace {
const QString kUnknownFailure = QStringLiteral("Unknown error");
// Line numbers of the scan's statements, as the "Application Error" box names them.
constexpr int kScanLineVisitFolder = 104;
constexpr int kScanLineScanDeeper = 118;
constexpr int kScanLineAddFound = 122;

// Folders whose listing fails this way have gone or are closed to us: they leave the list quietly.
bool isGoneOrDenied(int errorNumber)
{
    return errorNumber == EACCES || errorNumber == EPERM || errorNumber == ENOENT || errorNumber == ENOTDIR;
}

// The raw name is usable only when it decodes to a usable name that encodes back to the same bytes.
bool decodeUsableName(const QByteArray& raw, QString& name)
{
    name = QFile::decodeName(raw);
    return QFile::encodeName(name) == raw && !isUnusableName(name);
}

// Appends the usable subfolders of folder to found; a folder that is gone or denied is removed
// from folderList (its first equal entry).
void visitFolder(const QString& folder, QStringList& folderList, QStringList& found, EventPump& pump)
{
    if (!folderExists(folder))
        return;
    const QByteArray encodedFolder = QFile::encodeName(folder);
    if (encodedFolder.size() >= PATH_MAX)
        return;
    pump.processEvents();
    // Linux has no system attribute, so no folder is protected the way hidden system folders are.
    const DirectoryEntries subfolders = readDirectory(encodedFolder, EntryKind::Folder);
    for (const QByteArray& raw : subfolders.names) {
        pump.processEvents();
        QString name;
        if (decodeUsableName(raw, name))
            found.append(folder + name + QLatin1Char('/'));
    }
    if (subfolders.errorNumber == 0)
        return;
    if (!isGoneOrDenied(subfolders.errorNumber))
        throwSystemError(subfolders.errorNumber);
    folderList.removeOne(folder);
}
// Runs one statement of the scan; a failure is recorded with the statement's line and the scan goes on.
void runStatement(int line, QList<ScanFailure>& failures, const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const std::exception& failure) {
        failures.append({ QString::fromUtf8(failure.what()), line });
    } catch (...) {
        failures.append({ kUnknownFailure, line });
    }
}
} // namespace

QList<ScanFailure> appendSubfolders(QStringList& folderList, bool deep, EventPump& pump)
{
    QList<ScanFailure> failures;
    QStringList found;
    const QStringList visiting = folderList;
    for (const QString& folder : visiting)
        runStatement(kScanLineVisitFolder, failures, [&] { visitFolder(folder, folderList, found, pump); });
    if (deep && !found.isEmpty())
        runStatement(
            kScanLineScanDeeper, failures, [&] { failures.append(appendSubfolders(found, true, pump)); });
    for (const QString& subfolder : found) {
        runStatement(kScanLineAddFound, failures, [&] {
            if (!folderExists(subfolder))
                return;
            pump.processEvents();
            folderList.append(subfolder);
        });
    }
    return failures;
}
