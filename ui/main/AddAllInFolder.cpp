#include "ui/main/AddAllInFolder.h"

#include "engine/AppSettings.h"
#include "engine/FolderFiles.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "ui/main/FolderAdder.h"

void addAllFilesInFolder(
    Services& services, AppSettings& settings, ErrorTrap& trap, const AddAllTarget& target)
{
    QString extension;
    trap.step([&] {
        extension = services.dialogs.prompt(target.owner, target.dialogTitle,
            QString::fromLatin1(kExtensionPromptText), settings.extension());
    });
    if (extension.isEmpty())
        return;
    trap.step([&] { settings.setExtension(extension); });

    QString folder;
    trap.step([&] {
        folder = services.dialogs.pickFolder(
            target.owner, QString::fromLatin1(kPickFolderTitle), settings.lastFolder());
    });
    if (folder.isEmpty())
        return;
    trap.step([&] { settings.setLastFolder(folder); });

    trap.step([&] { target.setBusy(true); });
    trap.step([&] {
        FolderTreeContext context { services.pump, services.dialogs, target.owner, trap, target.append };
        addFolderTree(folder, patternForExtension(extension), context);
    });
    trap.step([&] { target.setBusy(false); });
}
