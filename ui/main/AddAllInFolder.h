#pragma once

#include <QString>
#include <functional>

class AppSettings;
class ErrorTrap;
struct Services;
class QWidget;

inline constexpr const char* kExtensionPromptText
    = "Enter file extension to load:\r\r(* for all files, tif for all tif files, tif tiff for both TIFF "
      "extensions, etc.)";
inline constexpr const char* kPickFolderTitle = "Please select folder:";

// What "Add All TIFF File(s) In Folder" needs from the main window.
struct AddAllTarget {
    QWidget* owner;
    QString dialogTitle; // the short title
    std::function<void(bool)> setBusy;
    std::function<void(const QString&)> append;
};

// Asks for extensions and a folder, then appends every accepted file with one
// of those extensions in the folder's tree. When no file matched, a notice
// names the folder and the extensions, and the answer is not kept as the next
// prefill. Each statement runs under trap.
void addAllFilesInFolder(
    Services& services, AppSettings& settings, ErrorTrap& trap, const AddAllTarget& target);
