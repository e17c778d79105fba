#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Dialogs;
class ErrorTrap;
class EventPump;
class QWidget;

// Everything adding a folder tree needs from the window.
struct FolderTreeContext {
    EventPump& pump;
    Dialogs& dialogs;
    QWidget* owner;
    ErrorTrap& trap; // each folder's listing is one trapped statement
    std::function<void(const QString&)> append;
};

// Appends every accepted file matching one of the patterns in folder and in every folder
// the folder scan finds below it, folder by folder, one row at a time. Each
// failure of the scan is shown in its own "Application Error" box.
void addFolderTree(const QString& folder, const QStringList& patterns, FolderTreeContext& context);
