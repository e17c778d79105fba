#include "ui/main/AddAllInFolder.h"

#include "engine/joblist/ExtensionList.h"
#include "engine/settings/AppSettings.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "ui/main/FolderAdder.h"

void addAllFilesInFolder(
    Services& services, AppSettings& settings, ErrorTrap& trap, const AddAllTarget& target)
{
    QString previous;
    QString answer;
    trap.step([&] {
        previous = settings.extension();
        answer = services.dialogs.prompt(
            target.owner, target.dialogTitle, QString::fromLatin1(kExtensionPromptText), previous);
    });
    if (answer.isEmpty())
        return;
    trap.step([&] { settings.setExtension(answer); });

    QString folder;
    trap.step([&] {
        folder = services.dialogs.pickFolder(
            target.owner, QString::fromLatin1(kPickFolderTitle), settings.lastFolder());
    });
    if (folder.isEmpty())
        return;
    trap.step([&] { settings.setLastFolder(folder); });

    const QStringList extensions = ExtensionList::parse(answer);
    int matched = 0;
    trap.step([&] { target.setBusy(true); });
    trap.step([&] {
        FolderTreeContext context { services.pump, services.dialogs, target.owner, trap,
            [&](const QString& path) {
                ++matched;
                target.append(path);
            } };
        if (!extensions.isEmpty())
            addFolderTree(folder, ExtensionList::patterns(extensions), context);
    });
    trap.step([&] { target.setBusy(false); });
    if (matched > 0)
        return;
    trap.step([&] { settings.setExtension(previous); });
    trap.step([&] {
        services.dialogs.message(
            target.owner, target.dialogTitle, ExtensionList::noMatchText(answer, extensions, folder));
    });
}
