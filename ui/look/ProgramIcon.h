#pragma once

#include <QIcon>

// The program's own icon: the one built into the program when present,
// otherwise the application-wide window icon.
inline constexpr const char* kProgramIconResource = ":/velmora/velmora.png";
QIcon programIcon();
