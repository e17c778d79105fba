#pragma once

#include <QString>
#include <QStringList>

class Dialogs;
class EventPump;
class QWidget;

// Appends the subfolders of every folder in the list, level by level (entries end with "/").
// deep=false adds one level only.
void GetSubDirectories2016(
    QStringList& folderList, bool deep, EventPump& pump, Dialogs& dialogs, QWidget* owner);
// Names of the regular files in folder matching the wildcard pattern (case-insensitive).
QStringList folderFileListing(const QString& folder, const QString& pattern);
// True for names the program cannot handle (control characters, "?", undecodable bytes).
bool isUnusableName(const QString& name);
