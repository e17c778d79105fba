#pragma once

#include <QIcon>

// Where the program's own icon is looked for, in this order: built into the
// program, the installed desktop icon theme, the application-wide window icon.
inline constexpr const char* kProgramIconResource = ":/velmora/velmora.png";
inline constexpr const char* kProgramIconThemeName = "velmora";
QIcon programIcon();
