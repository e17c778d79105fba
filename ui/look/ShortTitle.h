#pragma once

#include <QString>

// The application title shown as the main window's caption.
inline constexpr const char* kApplicationTitle = "Velmora";

// The short title used on message boxes without a title of their own: the
// title less its last word, repeated while longer than 40 characters. A title
// without a blank stays whole.
QString shortTitle(const QString& title);
