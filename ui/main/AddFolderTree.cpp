/*
 * Turns the findings of a finished folder scan into job entries. Scan failures are shown first as
 * application errors. Then, for each folder, every listing failure is raised inside the context's
 * trap as its own step, and the folder's accepted paths go to the add callback.
 */
#include "ui/main/AddFolderTree.h"

#include "engine/joblist/FolderTreeScan.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "ui/look/ErrorLocations.h"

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

void addFolderTree(const FolderTreeFindings& findings, FolderTreeContext& context)
{
    showScanFailures(findings.scanFailures, context);
    for (const ScannedFolder& folder : findings.folders) {
        for (const QString& failure : folder.listingFailures) {
            context.trap.step([&] {
                // An empty failure text raises nothing, so its step passes without a message.
                if (!failure.isEmpty())
                    throw AppError(failure.toStdString());
            });
        }
        for (const QString& path : folder.accepted)
            context.add(path);
    }
}
