#pragma once

#include <QString>

// Well-known folders, without a trailing "/" (except the root "/").
class SystemFolders {
public:
    virtual ~SystemFolders() = default;
    // Folder that holds the program file.
    virtual QString programFolder() const = 0;
    // The user's temporary folder.
    virtual QString tempFolder() const = 0;
    // The user's desktop folder.
    virtual QString desktopFolder() const = 0;
    // The user's home folder.
    virtual QString homeFolder() const = 0;
};
