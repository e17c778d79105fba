#include "fs/FolderScan.h"

#include "fs/DirectoryReader.h"
#include "fs/PathHelpers.h"
#include "fs/SystemError.h"
#include "platform/ErrorTrap.h"
#include "platform/EventPump.h"

#include <QFile>
#include <cerrno>
#include <climits>

namespace {
const QString kScanLocation = QStringLiteral("in Tamsel2021/08/31.AddFolder.GetSubDirectories2016 ");
// Line numbers of the scan's trapped statements.
constexpr int kLineVisitFolder = 104;
constexpr int kLineScanDeeper = 118;
constexpr int kLineAddFound = 122;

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
} // namespace

void GetSubDirectories2016(
    QStringList& folderList, bool deep, EventPump& pump, Dialogs& dialogs, QWidget* owner)
{
    ErrorTrap trap = ErrorTrap::withLocationText(dialogs, owner, kScanLocation);
    QStringList found;
    const QStringList visiting = folderList;
    for (const QString& folder : visiting)
        trap.stepAt(kLineVisitFolder, [&] { visitFolder(folder, folderList, found, pump); });
    if (deep && !found.isEmpty())
        trap.stepAt(kLineScanDeeper, [&] { GetSubDirectories2016(found, true, pump, dialogs, owner); });
    for (const QString& subfolder : found) {
        trap.stepAt(kLineAddFound, [&] {
            if (!folderExists(subfolder))
                return;
            pump.processEvents();
            folderList.append(subfolder);
        });
    }
}
