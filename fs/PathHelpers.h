#pragma once

#include <QString>

class SystemFolders;

// True when something (file or folder) exists at the path.
bool fileExists(const QString& path);
// True only for an existing regular file (symbolic links followed); never opens it, so a named
// pipe cannot block. A path holding "*" or "?" gives false.
bool isRegularFile(const QString& path);
// True for an existing folder; a trailing "/" is allowed.
bool folderExists(const QString& path);
// Everything up to and including the last "/" (empty when there is none).
QString folderPart(const QString& path);
// Everything after the last "/" (the whole text when there is none).
QString namePart(const QString& path);
// Collapses doubled separators; a leading run of "/" becomes exactly one.
QString cleanPath(const QString& path);
// Deletes one file, read-only or not (never a folder). Failures are ignored.
void quietDelete(const QString& path);
// Copies a regular file src over dst (written beside dst, then renamed over it); an existing
// read-only dst is left alone. Failures are ignored.
void quietCopy(const QString& src, const QString& dst);
// Quiet copy after clean-up, only when src is a regular file and dst's folder exists.
void guardedCopy(const QString& src, const QString& dst);
// The desktop folder with a trailing "/"; throws AppError when it is unknown.
QString desktopFolderWithSeparator(const SystemFolders& folders);
