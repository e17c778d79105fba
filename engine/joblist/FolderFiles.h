#pragma once

#include <QString>

// The attribute value of a file that is hidden and archive and nothing else;
// such files never enter the job list from a folder.
inline constexpr int kHiddenArchiveOnly = 34;

// The listing pattern for an extension typed by the user: "*." + extension.
QString patternForExtension(const QString& extension);

// True when a dropped path names a folder (it exists and carries the folder attribute).
bool isDroppedFolder(const QString& path);

// The path of a listed file as it enters the job list, or empty text when
// the file is skipped ("~" names, no regular file, hidden-archive-only files).
QString acceptedTreeFile(const QString& folder, const QString& name);
