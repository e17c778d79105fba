#pragma once

#include "fs/FileDescriptor.h"

#include <QString>

// A folder opened below a root, or why it could not be.
struct FolderBeneath {
    FileDescriptor folder;
    int error = 0; // errno of the failure; 0 when open
    QString linkInTheWay; // the path of a symbolic link met on the way (error is ELOOP)
    bool isOpen() const { return folder.isOpen(); }
};

// Opens `root` as given (links in it followed: it is the folder the caller
// chose), then each folder of `relative` below it without following any
// symbolic link, creating missing folders when `create` is set. Nothing below
// the root is ever reached through a link, so whatever is written through the
// result stays inside the root.
FolderBeneath openFolderBeneath(const QString& root, const QString& relative, bool create);
