#pragma once

#include <QString>

// The method list position stored as the text of the "Combo" setting: a 16-bit integer, rounded to
// the nearest whole number (halves to even). Throws AppError "Type mismatch" for text that is no
// number and "Overflow" outside -32768..32767.
qint16 storedMethodPosition(const QString& text);
