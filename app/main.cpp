#include "app/RunWiring.h"
#include "platform/QtDialogs.h"
#include "platform/QtEventPump.h"
#include "platform/QtSettingsStore.h"
#include "platform/QtShell.h"
#include "platform/QtSystemFolders.h"
#include "platform/Services.h"
#include "ui/main/Form1.h"
#include "ui/main/ScreenshotMode.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));

    QtSettingsStore settings;
    QtDialogs dialogs;
    QtShell shell;
    QtSystemFolders folders;
    QtEventPump pump;
    Services services { settings, dialogs, shell, folders, pump };

    Form1 form1(services);
    // Closing the main window ends the program at once, even from inside a
    // long handler that is letting events run; no other window's closing runs.
    // Every setting is already on disk (the store writes through).
    form1.setProgramEnder([] {
        std::fflush(nullptr);
        std::_Exit(0);
    });

    // ---- Reduction run wiring (start reducing, close handler) goes here. ----
    RunWiring runWiring(form1, services);
    // ---- End of reduction run wiring. ----

    form1.Form_Load();
    form1.show();
    scheduleScreenshotFromEnvironment(&form1);
    return app.exec();
}
