#pragma once

class QComboBox;

// Fills the method list with the method captions and their tool tips, leaving nothing selected and
// without reporting a selection change.
void fillMethodList(QComboBox* combo);

// Makes position the selected entry; -1 selects nothing. Throws AppError
// "Invalid property value" for any other position outside the list.
void selectMethodPosition(QComboBox* combo, int position);
