/*
 * Runs Add All in two halves around an asynchronous folder scan. addAllFilesInFolder asks for the
 * extensions and a folder, then starts the scan. finishAddAll, called from the scan's completion
 * callback, adds what was found and clears the busy pointer. When nothing matched, it also
 * restores the previous extension and shows the no-match notice. Each statement goes through the
 * addition's ErrorTrap, so one failing statement does not skip the rest. AddAllAnswer carries the
 * answers into the callback by value, because the handler's locals are gone by then.
 */
#include "ui/main/AddAllInFolder.h"

#include "engine/joblist/ExtensionList.h"
#include "engine/settings/AppSettings.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "ui/main/AddFolderTree.h"
#include "ui/main/FolderAddition.h"

namespace {
// What the user answered, for the end of the handler.
struct AddAllAnswer {
    QString previous;
    QString answer;
    QString folder;
    QStringList extensions;
};

void finishAddAll(const QList<FolderTreeFindings>& trees, const AddAllAnswer& asked, Services& services,
    AppSettings& settings, ErrorTrap& trap, const AddAllTarget& target)
{
    int matched = 0;
    trap.step([&] {
        // The add callback counts each path it forwards, so matched tells whether any file was
        // added.
        FolderTreeContext context { services.dialogs, target.owner, trap, [&](const QString& path) {
                                       ++matched;
                                       target.add(path);
                                   } };
        for (const FolderTreeFindings& tree : trees)
            addFolderTree(tree, context);
    });
    trap.step([&] { target.setBusy(false); });
    if (matched > 0)
        return;
    // Puts back the earlier extension, so an answer that matched nothing is not offered next time.
    trap.step([&] { settings.setExtension(asked.previous); });
    trap.step([&] {
        services.dialogs.message(target.owner, target.dialogTitle,
            ExtensionList::noMatchText(asked.answer, asked.extensions, asked.folder));
    });
}
} // namespace

void addAllFilesInFolder(Services& services, AppSettings& settings, FolderAddition& addition,
    const AddAllTarget& target, std::function<void()> after)
{
    ErrorTrap& trap = addition.trap();
    AddAllAnswer asked;
    trap.step([&] {
        asked.previous = settings.extension();
        asked.answer = services.dialogs.prompt(
            target.owner, target.dialogTitle, QString::fromLatin1(kExtensionPromptText), asked.previous);
    });
    if (!asked.answer.isEmpty()) {
        trap.step([&] { settings.setExtension(asked.answer); });
        trap.step([&] {
            asked.folder = services.dialogs.pickFolder(
                target.owner, QString::fromLatin1(kPickFolderTitle), settings.lastFolder());
        });
    }
    if (asked.folder.isEmpty()) {
        // A cancel in either dialog still completes through scan with no folders, so after runs
        // and the addition finishes as it does after a real scan.
        addition.scan({}, {}, [after](const QList<FolderTreeFindings>&) { after(); });
        return;
    }
    trap.step([&] { settings.setLastFolder(asked.folder); });
    asked.extensions = ExtensionList::parse(asked.answer);
    trap.step([&] { target.setBusy(true); });
    // An answer that parses to no extensions scans no folder. scan then completes at once, and
    // finishAddAll finds nothing, restores the prefill and shows the notice.
    const QStringList folders = asked.extensions.isEmpty() ? QStringList() : QStringList { asked.folder };
    addition.scan(folders, ExtensionList::patterns(asked.extensions),
        [&services, &settings, &trap, target, asked, after](const QList<FolderTreeFindings>& trees) {
            finishAddAll(trees, asked, services, settings, trap, target);
            after();
        });
}
