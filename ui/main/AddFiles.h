#pragma once

#include "platform/ErrorTrap.h"

#include <QString>
#include <QStringList>

// The "Add TIFF File(s)" dialog: its title and its one filter, which matches
// .tif and .tiff in any letter case.
inline constexpr const char* kAddFilesTitle = "Add File(s) - Hold Ctrl or Shift to select multiple files";
inline constexpr const char* kTiffFilter = "All TIFF Files (*.tif *.tiff *.TIF *.TIFF)";

// Raised by a file dialog whose result has a size limit when the selection
// does not fit in it; the window then shows kTooManyFilesText.
class TooManyFilesSelected : public AppError {
public:
    using AppError::AppError;
};
inline constexpr const char* kTooManyFilesText
    = "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.";

// The job entries for the files chosen in the dialog: one file as returned,
// several each rejoined from its folder and name and cleaned up.
QStringList entriesFromDialog(const QStringList& chosen);
