#pragma once

#include <QString>
#include <functional>

class Dialogs;
class ErrorTrap;
struct FolderTreeFindings;
class QWidget;

// Everything adding a scanned folder tree needs from the window.
struct FolderTreeContext {
    Dialogs& dialogs;
    QWidget* owner;
    ErrorTrap& trap; // each folder's listing is one trapped statement
    std::function<void(const QString&)> add;
};

// Shows each failure of the folder scan in its own "Application Error" box, then, folder by folder,
// each listing that failed as its trapped statement and adds the accepted files one row at a time.
void addFolderTree(const FolderTreeFindings& findings, FolderTreeContext& context);
