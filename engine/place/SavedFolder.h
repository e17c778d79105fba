#pragma once

#include "engine/place/SaveReport.h"

#include <QString>

// The folder a save wrote into, for the desktop to open: the folder of the first file it wrote
// (a save beside the originals may write into several). Empty when nothing was written.
QString savedFolder(const SaveReport& report);
