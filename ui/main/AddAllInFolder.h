#pragma once

#include <QString>
#include <functional>

class AppSettings;
class FolderAddition;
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
    std::function<void(const QString&)> add;
};

// Asks for extensions and a folder, then scans the folder's tree off the window's thread (busy
// meanwhile) and adds every accepted file with one of those extensions. When no file matched,
// a notice names the folder and the extensions, and the answer is not kept as the next prefill.
// Each statement runs under the addition's trap; `after` runs last, also when the user cancelled.
void addAllFilesInFolder(Services& services, AppSettings& settings, FolderAddition& addition,
    const AddAllTarget& target, std::function<void()> after);
