#include "fs/FolderScan.h"

#include "fs/FolderWalk.h"
#include "fs/PathHelpers.h"
#include "fs/SystemError.h"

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

// The window's walk: level by level, unusable names left out, folders gone or closed to us
// dropped quietly, any other failure of a listing recorded as the visiting statement's.
FolderWalk windowWalk(bool deep, QList<ScanFailure>& failures, const std::function<bool()>& goOn)
{
    FolderWalk walk;
    walk.order = WalkOrder::LevelByLevel;
    walk.oddNames = OddNames::LeaveOut;
    walk.readLevels = deep ? kEveryLevel : 0;
    walk.shouldRead = [&goOn](const QString& folder) {
        if (!folderExists(folder) || QFile::encodeName(folder).size() >= PATH_MAX)
            return false;
        return !goOn || goOn();
    };
    // Linux has no system attribute, so no folder is protected the way hidden system folders are.
    walk.unreadable = [&failures](const QString&, int errorNumber) {
        if (isGoneOrDenied(errorNumber))
            return Unreadable::Drop;
        failures.append({ systemErrorText(errorNumber), kScanLineVisitFolder });
        return Unreadable::Keep;
    };
    return walk;
}

// The walk's result begins with the start folders it kept, in their order.
qsizetype keptStartCount(QStringList& starts, const QStringList& walked)
{
    QStringList kept;
    for (const QString& start : std::as_const(starts)) {
        if (kept.size() < walked.size() && walked[kept.size()] == start)
            kept.append(start);
    }
    starts = kept;
    return kept.size();
}
} // namespace

QList<ScanFailure> appendSubfolders(QStringList& folderList, bool deep, const std::function<bool()>& goOn)
{
    QList<ScanFailure> failures;
    const FolderWalk walk = windowWalk(deep, failures, goOn);
    QStringList walked = folderList;
    runStatement(kScanLineScanDeeper, failures, [&] { walked = walkFolders(folderList, walk); });
    const QStringList found = walked.mid(keptStartCount(folderList, walked));
    for (const QString& subfolder : found) {
        runStatement(kScanLineAddFound, failures, [&] {
            if (folderExists(subfolder))
                folderList.append(subfolder);
        });
    }
    return failures;
}
