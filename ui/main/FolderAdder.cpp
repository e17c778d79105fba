/*
 * Adds a folder tree on the window's thread. appendSubfolders extends the folder list with the
 * folders below it, and its reported failures are shown as application errors. Each folder is then
 * listed once per pattern, each listing in its own trapped step, and duplicate names are dropped.
 * Every name acceptedTreeFile turns into a non-empty path is appended, and the event pump runs
 * after each name so the window keeps handling events during long trees.
 */
#include "ui/main/FolderAdder.h"

#include "engine/LegacyNames.h"
#include "engine/joblist/FolderFiles.h"
#include "fs/FolderScan.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/EventPump.h"

namespace {
const QString kScanLocation = QString::fromLatin1(legacy::folderScanLocationText);

void showScanFailures(const QList<ScanFailure>& failures, FolderTreeContext& context)
{
    for (const ScanFailure& failure : failures) {
        context.dialogs.applicationError(
            context.owner, ErrorTrap::messageText(failure.description, kScanLocation, failure.line));
    }
}
} // namespace

void addFolderTree(const QString& folder, const QStringList& patterns, FolderTreeContext& context)
{
    // Folders are kept with a trailing slash, which is chopped off again before each folder is
    // listed.
    QStringList folders { folder + QLatin1Char('/') };
    showScanFailures(appendSubfolders(folders, true, context.pump), context);
    for (const QString& entry : std::as_const(folders)) {
        const QString listed = entry.chopped(1);
        QStringList names;
        for (const QString& pattern : patterns)
            context.trap.step([&] { names += folderFileListing(listed, pattern); });
        // A name matched by two patterns, such as *.tif and *.*, is added once.
        names.removeDuplicates();
        for (const QString& name : std::as_const(names)) {
            const QString path = acceptedTreeFile(listed, name);
            if (!path.isEmpty())
                context.append(path);
            // The pump runs for rejected names too, so skipping many files still lets the window
            // repaint.
            context.pump.processEvents();
        }
    }
}
