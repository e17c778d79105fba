#pragma once

#include <QStringList>

// Sorts file names as people read them: digits by their value ("scan2" before "scan10"), letters
// without regard to case; names that compare equal keep their order.
void sortNaturally(QStringList& names);
