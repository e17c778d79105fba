#pragma once

#include "fs/FileDescriptor.h"

#include <QByteArray>

// The temporary file of a save, in its destination's folder. Where the file system allows it the
// file has no name while it is written (O_TMPFILE), so a process killed meanwhile leaves nothing;
// elsewhere it is named `.velmora-save-*` from its birth. Either way it is locked (flock) from its
// birth until it is closed, which tells a live save's file from one whose process died.
class SaveTemporary {
public:
    // A new, empty, private file in `folder`; isOpen() false with errno set when none can be made.
    static SaveTemporary create(int folder);

    bool isOpen() const { return m_file.isOpen(); }
    int fd() const { return m_file.get(); }
    // Its temporary name; empty while it has none.
    const QByteArray& name() const { return m_name; }

    // Gives a file without a name `name` (never replacing one there: EEXIST); 0 or an errno.
    int linkAs(const QByteArray& name);
    // Gives a file without a name a temporary name of its own; 0 or an errno.
    int giveTemporaryName();
    // The temporary name now names another file, or none: it is no longer this file's to remove.
    void forgetName() { m_name.clear(); }
    // Removes the temporary name, if any (a write that did not complete).
    void discard();

private:
    SaveTemporary(int folder, FileDescriptor file, QByteArray name);

    int m_folder = -1;
    FileDescriptor m_file;
    QByteArray m_name;
};

// Removes the temporary files of saves whose process died from `folder` (open as `folderFd`), once a
// folder in each process: only names of the save's own pattern, only files whose lock can be taken
// (a live save holds its own), each checked to be the same file again just before it is removed.
void removeDeadTemporaries(int folderFd, const QString& folder);
