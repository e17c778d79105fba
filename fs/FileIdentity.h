#pragma once

#include <QMetaType>
#include <QString>
#include <sys/stat.h>

// What makes a file the same file with the same content as when it was seen:
// the device and inode, the size, and the modification and change times (to
// the nanosecond). Any write, truncation, rename over it, attribute change or
// replacement changes at least one of them.
struct FileIdentity {
    bool valid = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = -1;
    timespec modified {};
    timespec changed {};
    timespec accessed {}; // kept to give it back; never compared (reading changes it)

    // The file at `path` now (symbolic links followed); invalid when it cannot be read.
    static FileIdentity of(const QString& path);
    static FileIdentity fromStat(const struct stat& info);

    // Both valid and equal in every part.
    bool unchangedFrom(const FileIdentity& earlier) const;
    // The same file, of the same size and modification time: unchanged but for its change time,
    // which a rename of it changes.
    bool contentUnchangedFrom(const FileIdentity& earlier) const;
    // The same inode on the same device (the content may differ).
    bool sameFileAs(const FileIdentity& other) const;
};

Q_DECLARE_METATYPE(FileIdentity)
