#pragma once

#include <QString>

// Real folders that refuse writes, for tests of how a save reports them.
// Each undoes itself on destruction. When the machine allows neither way,
// make() fails with the reason, for the test to skip with.

// A folder in which no file can be created or replaced: an immutable folder
// (chattr +i) or a read-only mount when running as root, else mode 0555.
class UnwritableFolder {
public:
    ~UnwritableFolder();
    bool make(const QString& folder, QString* why);

private:
    QString m_folder;
    enum class Way { None, Immutable, ReadOnlyMount, Mode } m_way = Way::None;
};

// A small tmpfs mounted on a folder (root only), so writes end with "disk full".
class SmallDisk {
public:
    ~SmallDisk();
    bool mount(const QString& folder, int kilobytes, QString* why);

private:
    QString m_folder;
};
