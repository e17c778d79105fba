/*
 * Works out where each reduced file will go before anything is written. planSave maps rows to
 * PlannedSave items and numbers names that clash within this save. It then picks an action by
 * comparing each destination with its input and with files already on disk. planSingleSave does
 * the same for one file, without clash handling. Rows with no reduced file keep an empty
 * destination and the default action.
 */
#include "engine/SavePlan.h"

#include "engine/FileSize.h"
#include "fs/PathHelpers.h"

#include <QFile>
#include <QSet>
#include <sys/stat.h>

namespace {

bool pathIsTaken(const QString& path)
{
    struct stat info;
    // Uses lstat, so a dangling symbolic link also counts as taken.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The destination itself, or the first numbered name that neither an earlier
// row of this save nor an existing file holds.
QString freeDestination(const QString& wanted, const QSet<QString>& planned, bool& numbered)
{
    numbered = false;
    // A file already at the wanted path does not lead to numbering; only an earlier row of this
    // save does. actionFor reports the existing file instead. Numbered candidates must be free
    // both in the plan and on disk.
    if (!planned.contains(wanted))
        return wanted;
    numbered = true;
    for (int number = 2;; ++number) {
        const QString candidate = numberedPath(wanted, number);
        if (!planned.contains(candidate) && !pathIsTaken(candidate))
            return candidate;
    }
}

SaveAction actionFor(const PlannedSave& item)
{
    // Writing over its own input is planned only when the result is smaller; otherwise the larger
    // original is kept.
    if (isSameFile(item.destination, item.inputPath))
        return item.bytesAfter < item.bytesBefore ? SaveAction::ReplaceOriginal : SaveAction::KeepLarger;
    return pathIsTaken(item.destination) ? SaveAction::ExistingFile : SaveAction::WriteNew;
}

} // namespace

int SavePlan::count(SaveAction action) const
{
    int found = 0;
    for (const PlannedSave& item : items)
        found += item.action == action ? 1 : 0;
    return found;
}

QString numberedPath(const QString& path, int number)
{
    const QString folder = folderPart(path);
    const QString name = namePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    // "photo.jpg" becomes "photo (2).jpg", while "notes" or ".profile", which have no dot after
    // the first character, get " (2)" at the end.
    if (dot <= 0)
        return folder + name + suffix;
    return folder + name.left(dot) + suffix + name.mid(dot);
}

bool isSameFile(const QString& first, const QString& second)
{
    struct stat a;
    struct stat b;
    // Compares device and inode, so hard links and different spellings of one path match. The
    // result is false when either path cannot be stat'ed.
    return ::stat(QFile::encodeName(first).constData(), &a) == 0
        && ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino;
}

PlannedSave planSingleSave(const QString& inputPath, const QString& reducedPath, const QString& destination)
{
    PlannedSave item;
    item.row = 0;
    item.inputPath = inputPath;
    item.source = reducedPath;
    if (reducedPath.isEmpty() || !isRegularFile(reducedPath))
        return item;
    item.bytesBefore = FileSize2(inputPath);
    item.bytesAfter = FileSize2(reducedPath);
    item.destination = destination;
    item.action = actionFor(item);
    return item;
}

SavePlan planSave(const QList<ResultRow>& rows, const SaveOptions& options)
{
    SavePlan plan;
    if (!SaveRules::destinationUsable(options)) {
        plan.folderMissing = true;
        return plan;
    }
    QList<QString> wanted;
    for (int index = 0; index < rows.size(); ++index) {
        const ResultRow& row = rows.at(index);
        PlannedSave item;
        item.row = index;
        item.inputPath = row.inputPath;
        item.source = row.reducedPath;
        const bool reduced = !row.reducedPath.isEmpty() && isRegularFile(row.reducedPath);
        if (reduced) {
            item.bytesBefore = FileSize2(row.inputPath);
            item.bytesAfter = FileSize2(row.reducedPath);
        }
        plan.items.append(item);
        wanted.append(reduced ? SaveRules::destinationPath(row.inputPath, options) : QString());
    }
    // Rows whose destination is their own input claim it first, so another
    // row's result never lands on that input.
    QSet<QString> planned;
    // If rows A and B both want x.jpg, and x.jpg is B's input, B keeps x.jpg in the first pass and
    // A gets "x (2).jpg" in the second.
    for (const bool ownInput : { true, false }) {
        for (PlannedSave& item : plan.items) {
            const QString& destination = wanted.at(item.row);
            if (destination.isEmpty() || isSameFile(destination, item.inputPath) != ownInput)
                continue;
            item.destination = freeDestination(destination, planned, item.numbered);
            planned.insert(item.destination);
            item.action = actionFor(item);
        }
    }
    return plan;
}
