/*
 * Keeps the first name met for each device and inode pair. A later name of the same file is
 * answered with that first name.
 */
#include "engine/run/FirstNames.h"

std::optional<QString> FirstNames::earlierName(const FileIdentity& file, const QString& name)
{
    if (!file.valid)
        return std::nullopt;
    const auto key = qMakePair(quint64(file.device), quint64(file.inode));
    const auto found = m_names.constFind(key);
    if (found != m_names.constEnd())
        return *found;
    m_names.insert(key, name);
    return std::nullopt;
}
