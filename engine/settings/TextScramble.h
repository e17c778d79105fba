#pragma once

#include <QString>

inline constexpr const char* kScrambleKey = "tamboril";

// Scrambles text for storage in the settings; the result holds one character per byte.
QString ScrambleText(const QString& text, const QString& key);
// Reverses ScrambleText.
QString UnscrambleText(const QString& text, const QString& key);
