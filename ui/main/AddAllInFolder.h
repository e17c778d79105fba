#pragma once

#include <QString>
#include <functional>

class AppSettings;
class ErrorTrap;
struct Services;
class QWidget;

inline constexpr const char* kExtensionPromptText = "Enter file extension to load:\r\r(* for all files, txt "
                                                    "for all txt files, doc for all doc files, etc.)";
inline constexpr const char* kPickFolderTitle = "Please select folder:";

// What "Add All TIFF File(s) In Folder" needs from the main window.
struct AddAllTarget {
    QWidget* owner;
    QString dialogTitle; // the short title
    std::function<void(bool)> setBusy;
    std::function<void(const QString&)> append;
};

// Asks for an extension and a folder, then appends every accepted file with
// that extension in the folder's tree. Each statement runs under trap.
void addAllFilesInFolder(
    Services& services, AppSettings& settings, ErrorTrap& trap, const AddAllTarget& target);
