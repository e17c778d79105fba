#pragma once

#include <QString>

class QComboBox;

// The text of the "Combo" setting as a 16-bit integer, rounded to the nearest
// whole number (halves to even). Throws AppError "Type mismatch" for text that
// is no number and "Overflow" outside -32768..32767.
qint16 comboSettingToInteger(const QString& text);

// Fills the method list with the method captions, leaving nothing selected and
// without reporting a selection change.
void fillMethodList(QComboBox* combo);

// Makes position the selected entry; -1 selects nothing. Throws AppError
// "Invalid property value" for any other position outside the list.
void selectMethodPosition(QComboBox* combo, int position);
