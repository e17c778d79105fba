#pragma once

#include <QString>

inline constexpr int kAttrReadOnly = 1;
inline constexpr int kAttrHidden = 2;
inline constexpr int kAttrFolder = 16;
inline constexpr int kAttrArchive = 32;

// Attribute bits of a file or folder: folder 16; a name starting with "." adds hidden 2; a regular
// file has archive 32; a file its owner may not write adds read-only 1. Symbolic links are
// followed. -1 when the path cannot be read.
int fileAttributes(const QString& path);
