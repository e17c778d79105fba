#pragma once

#include "fs/FileIdentity.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <optional>

// Each file (device and inode) taken once: the first name it is met by is kept, and a later
// name of the same file is told which name came first. The run's rule, shared by the dry run.
class FirstNames {
public:
    // Nothing for the first name of a file (or a file that cannot be read); the earlier name otherwise.
    std::optional<QString> earlierName(const FileIdentity& file, const QString& name);
    void clear() { m_names.clear(); }

private:
    QHash<QPair<quint64, quint64>, QString> m_names;
};
