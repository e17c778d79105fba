#pragma once

#include <QString>

// The text of the "Combo" setting as a 16-bit integer, rounded to the nearest
// whole number (halves to even). Throws AppError "Type mismatch" for text that
// is no number and "Overflow" outside -32768..32767.
qint16 comboSettingToInteger(const QString& text);
