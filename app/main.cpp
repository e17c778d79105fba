#include "app/RunWiring.h"
#include "platform/QtDialogs.h"
#include "platform/QtSettingsStore.h"
#include "platform/QtShell.h"
#include "platform/QtSystemFolders.h"
#include "platform/Services.h"
#include "ui/main/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));

    QtSettingsStore settings;
    QtDialogs dialogs;
    QtShell shell;
    QtSystemFolders folders;
    Services services { settings, dialogs, shell, folders };

    // Closing the main window ends a running converter, removes the run folder
    // and leaves the event loop; the results window's closing does not run.
    MainWindow mainWindow(services);

    // ---- Reduction run wiring (start reducing, close handler) goes here. ----
    RunWiring runWiring(mainWindow, services);
    // ---- End of reduction run wiring. ----

    mainWindow.startUp();
    mainWindow.show();
    return app.exec();
}
