#pragma once

#include <QString>

inline constexpr const char* kScrambleKey = "tamboril";

// Scrambles text for storage in the settings; the result holds one character per byte.
QString scrambleText(const QString& text, const QString& key);
// Reverses scrambleText.
QString unscrambleText(const QString& text, const QString& key);
