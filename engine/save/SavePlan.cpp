/*
 * Builds the save plan: one PlannedSave per result row, in row order, holding its destination, its
 * measured sizes and its action. planSaveTo first fills every row as not reduced, then hands out
 * destinations in two passes, so that rows going onto their own input claim their names before
 * other rows, and later rows that want a taken name get a numbered one. actionFor decides, from
 * the file system at planning time, whether to replace the original, keep it, write over an
 * existing file or write a new one.
 */
#include "engine/save/SavePlan.h"

#include "engine/run/FileSize.h"
#include "engine/save/NotReducedReason.h"
#include "fs/PathHelpers.h"

#include <QFile>
#include <QSet>
#include <sys/stat.h>

namespace {

bool pathIsTaken(const QString& path)
{
    // lstat, so a dangling symbolic link still makes the path count as taken.
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The destination itself, or the first numbered name that neither an earlier
// row of this save nor an existing file holds.
QString freeDestination(const QString& wanted, const QSet<QString>& planned, bool& numbered)
{
    numbered = false;
    // The wanted name is checked only against this save; a file already there is left to
    // actionFor, which makes it ExistingFile. A numbered candidate must also be free on disk: with
    // "a.tif" planned and "a (2).tif" on disk, the result is "a (3).tif".
    if (!planned.contains(wanted))
        return wanted;
    numbered = true;
    for (int number = 2;; ++number) {
        const QString candidate = numberedPath(wanted, number);
        if (!planned.contains(candidate) && !pathIsTaken(candidate))
            return candidate;
    }
}

SaveAction actionFor(const PlannedSave& item, OverInput overInput)
{
    // With Refuse, the own input falls through to pathIsTaken and becomes ExistingFile. Equal
    // sizes give KeepLarger, since only a strictly smaller result replaces.
    if (isSameFile(item.destination, item.inputPath) && overInput == OverInput::ReplaceWhenSmaller)
        return item.bytesAfter < item.bytesBefore ? SaveAction::ReplaceOriginal : SaveAction::KeepLarger;
    return pathIsTaken(item.destination) ? SaveAction::ExistingFile : SaveAction::WriteNew;
}

bool hasReducedFile(const ResultRow& row)
{
    return !row.reducedPath.isEmpty() && isRegularFile(row.reducedPath);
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
    // A dot at index 0 counts as no dot: ".profile" becomes ".profile (2)", while "a.b.tif"
    // becomes "a.b (2).tif".
    if (dot <= 0)
        return folder + name + suffix;
    return folder + name.left(dot) + suffix + name.mid(dot);
}

bool isSameFile(const QString& first, const QString& second)
{
    struct stat a;
    struct stat b;
    // Both stat calls must succeed, so a missing path is never the same file. stat follows links,
    // so a link to the input counts as that input.
    return ::stat(QFile::encodeName(first).constData(), &a) == 0
        && ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino;
}

SavePlan planSave(const QList<ResultRow>& rows, const SaveOptions& options)
{
    // A missing chosen folder gives an empty plan with only folderMissing set.
    if (!SaveRules::destinationUsable(options)) {
        SavePlan plan;
        plan.folderMissing = true;
        return plan;
    }
    QStringList wanted;
    for (const ResultRow& row : rows)
        wanted.append(SaveRules::destinationPath(row.inputPath, options));
    return planSaveTo(rows, wanted);
}

PlannedSave planOne(const ResultRow& row, const QString& destination, OverInput overInput)
{
    PlannedSave item;
    item.inputPath = row.inputPath;
    item.source = row.reducedPath;
    // A row without a reduced file on disk, or without a destination, stays NotReduced and takes
    // its reason from the row.
    if (!hasReducedFile(row) || destination.isEmpty()) {
        const NotReducedReason why = notReducedReason(row);
        item.reason = why.reason;
        item.group = why.group;
        return item;
    }
    item.bytesBefore = fileSizeBytes(row.inputPath);
    item.bytesAfter = fileSizeBytes(row.reducedPath);
    item.destination = destination;
    item.inputIdentity = row.inputIdentity;
    item.action = actionFor(item, overInput);
    return item;
}

SavePlan planSaveTo(const QList<ResultRow>& rows, const QStringList& wanted)
{
    SavePlan plan;
    for (int index = 0; index < rows.size(); ++index) {
        // Every row starts as NotReduced through the empty destination, so rows that neither pass
        // below takes keep their reason.
        plan.items.append(planOne(rows.at(index), QString(), OverInput::ReplaceWhenSmaller));
        plan.items.last().row = index;
    }
    // Rows whose destination is their own input claim it first, so another
    // row's result never lands on that input.
    QSet<QString> planned;
    // Own-input rows are placed in the first pass. The check against NotReduced skips rows already
    // placed, and the isSameFile test picks the rows that belong to each pass.
    for (const bool ownInput : { true, false }) {
        for (int index = 0; index < rows.size(); ++index) {
            const ResultRow& row = rows.at(index);
            const QString destination = wanted.value(index);
            if (destination.isEmpty() || !hasReducedFile(row)
                || plan.items.at(index).action != SaveAction::NotReduced
                || isSameFile(destination, row.inputPath) != ownInput)
                continue;
            bool numbered = false;
            // For example, two rows wanting "/out/a-reduced.tif": the first gets it, the second
            // gets "/out/a-reduced (2).tif" with numbered set.
            const QString free = freeDestination(destination, planned, numbered);
            planned.insert(free);
            // planOne builds a fresh item, so row and numbered have to be set again afterwards.
            plan.items[index] = planOne(row, free, OverInput::ReplaceWhenSmaller);
            plan.items[index].row = index;
            plan.items[index].numbered = numbered;
        }
    }
    return plan;
}
