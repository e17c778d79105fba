#pragma once

#include "app/RunWiring.h"
#include "platform/QtDialogs.h"
#include "platform/QtSettingsStore.h"
#include "platform/QtShell.h"
#include "platform/QtSystemFolders.h"
#include "ui/main/MainWindow.h"

#include <QString>
#include <QStringList>

class ResultsWindow;
class QPushButton;

QString buildDir();

struct Tool {
    int exitCode;
    QString output;
};
Tool runTool(const QString& program, const QStringList& arguments);

// Every file below `folder`, hidden ones included, relative to it, sorted.
QStringList filesBelow(const QString& folder);
// Command lines of running processes (other than this one) that mention `text`.
QStringList processesUsing(const QString& text);
// Empty when `reduced` is a smaller TIFF with the same pages and the same pixels
// as `original` (tiffinfo, ImageMagick compare); otherwise what is wrong.
QString differenceFromOriginal(const QString& original, const QString& reduced);

// The program folder of the build, where the program finds its samples and pointers.
class BuildProgramFolder : public QtSystemFolders {
public:
    QString programFolder() const override { return buildDir() + "/bin"; }
};

// The program as app/main.cpp puts it together (real settings store, real
// dialogs, real run wiring with the embedded converter), its main window loaded
// and shown. Closing the main window does not end the test.
class RunningProgram {
public:
    RunningProgram();

    MainWindow& mainWindow() { return m_mainWindow; }
    QPushButton* button(const char* name);
    // The results window, once "Start Reducing" has created it.
    ResultsWindow* resultsWindow() const;

private:
    QtSettingsStore m_settings;
    QtDialogs m_dialogs;
    QtShell m_shell;
    BuildProgramFolder m_folders;
    Services m_services { m_settings, m_dialogs, m_shell, m_folders };
    MainWindow m_mainWindow { m_services };
    RunWiring m_wiring { m_mainWindow, m_services };
};
