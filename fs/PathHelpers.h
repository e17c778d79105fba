#pragma once

#include <QString>

// True when something (file or folder) exists at the path.
bool fileExists(const QString& path);
// True only for an existing regular file (symbolic links followed); never opens it, so a named
// pipe cannot block. A path holding "*" or "?" gives false.
bool isRegularFile(const QString& path);
// True when anything at all is at the path, a dangling symbolic link too (the link itself is looked at).
bool pathIsTaken(const QString& path);
// True for an existing folder; a trailing "/" is allowed.
bool folderExists(const QString& path);
// Everything up to and including the last "/" (empty when there is none).
QString folderPart(const QString& path);
// Everything after the last "/" (the whole text when there is none).
QString namePart(const QString& path);
// A file name joined to a folder with exactly one "/" between them.
QString fileInFolder(const QString& folder, const QString& name);
// Collapses doubled separators; a leading run of "/" becomes exactly one.
QString cleanPath(const QString& path);
// Deletes one file, read-only or not (never a folder). Failures are ignored.
void quietDelete(const QString& path);
