#pragma once

#include <QCursor>
#include <QString>
#include <optional>

inline constexpr const char* kHandPointerFile = "HAND-M.CUR";
inline constexpr const char* kDragPointerFile = "drag.ico";

// A pointer image read from a Windows cursor (.cur, with its own hot spot) or
// icon file (.ico, hot spot in the middle); nothing when the file is missing
// or unreadable.
std::optional<QCursor> loadPointerFile(const QString& path);

// "HAND-M.CUR" in the program folder, when that file exists.
std::optional<QCursor> loadHandPointer(const QString& programFolder);
// "drag.ico" in the program folder; the arrow when the file is missing or unreadable.
QCursor loadDragPointer(const QString& programFolder);
