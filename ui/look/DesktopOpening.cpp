/*
 * Opens a folder or a web page and shows a notice when that fails. Each call builds one failure
 * callback and hands it to the shell, which may call it later. If the shell refuses at once, the
 * same callback runs at once, so the notice is the same either way.
 */
#include "ui/look/DesktopOpening.h"

#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "ui/look/OpenFailureText.h"

#include <QPointer>
#include <QWidget>

namespace {

// The notice, shown once the shell says the opening failed; a window closed meanwhile is no owner.
Shell::LateFailure tellFailure(
    const Services& services, QWidget* owner, const QString& title, const QString& text)
{
    Dialogs& dialogs = services.dialogs;
    // The QPointer turns null when the owner is destroyed, so a late notice gets no owner. dialogs
    // is captured by reference and must outlive the callback.
    return [&dialogs, guarded = QPointer<QWidget>(owner), title, text] {
        dialogs.message(guarded.data(), title, text);
    };
}

} // namespace

void openFolderOrTell(const Services& services, QWidget* owner, const QString& title, const QString& folder)
{
    const Shell::LateFailure failed = tellFailure(services, owner, title, folderNotOpenedText(folder));
    if (!services.shell.openFolder(folder, failed))
        failed();
}

void openWebPageOrTell(const Services& services, QWidget* owner, const QString& title, const QString& address)
{
    const Shell::LateFailure failed = tellFailure(services, owner, title, webPageNotOpenedText(address));
    if (!services.shell.openUrl(address, failed))
        failed();
}
