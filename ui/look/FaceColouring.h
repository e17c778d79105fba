#pragma once

#include <QColor>
#include <QString>

class QWidget;

inline constexpr const char* kSkinFile = "x/o.cjs";

// The desktop's button-face colour, following the user's colour scheme.
QColor systemFaceColour();

// Gives the window, and its option buttons, check boxes, frames and labels,
// the system face colour; other controls keep their colours.
void applyFaceColour(QWidget* window);

// True when the skin file below the program folder is there as a normal
// (not hidden) file.
bool skinFilePresent(const QString& programFolder);

// The main window's look: the face colouring when the skin file is present,
// nothing otherwise.
void applyMainWindowSkin(QWidget* window, const QString& programFolder);
