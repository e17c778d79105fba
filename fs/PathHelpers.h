#pragma once

#include <QString>

class EventPump;
class SystemFolders;

// True when something (file or folder) exists at the path.
bool fileExists(const QString& path);
// True only for an existing regular file (symbolic links followed); never opens it.
bool isRegularFile(const QString& path);
// True for an existing folder; a trailing "/" is allowed.
bool folderExists(const QString& path);
// Everything up to and including the last "/" (empty when there is none).
QString folderPart(const QString& path);
// Everything after the last "/" (the whole text when there is none).
QString namePart(const QString& path);
// Collapses doubled separators; a leading run of "/" becomes exactly one.
QString cleanPath(const QString& path);
// Deletes a file, read-only or not; failures are ignored.
void quietDelete(const QString& path, EventPump& pump);
// Copies src over dst; failures are ignored.
void quietCopy(const QString& src, const QString& dst);
// Copies src over dst unless both name the same file; failures are ignored.
void guardedCopy(const QString& src, const QString& dst);
// The desktop folder with a trailing "/".
QString desktopFolderWithSeparator(const SystemFolders& folders);
