#pragma once

#include <QString>

inline constexpr int kAttrReadOnly = 1;
inline constexpr int kAttrHidden = 2;
inline constexpr int kAttrFolder = 16;
inline constexpr int kAttrArchive = 32;

// Attribute bits of a file or folder (symbolic links not followed); -1 when it cannot be read.
int fileAttributes(const QString& path);
