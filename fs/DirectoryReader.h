#pragma once

#include <QByteArray>
#include <QList>

// Raw entries of one directory in the order the system gives them ("." and ".." left out).
struct DirectoryEntries {
    QList<QByteArray> names;
    int errorNumber = 0; // errno of a failed open or read; what was read before stays in names
};

enum class EntryKind { Folder, Other };

// Entries of folder (encoded path ending with "/") whose kind is wanted. Symbolic links count as
// Other, so a folder reached through a link is never listed as a folder.
DirectoryEntries readDirectory(const QByteArray& folder, EntryKind wanted);
