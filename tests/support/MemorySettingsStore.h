/*
 * Keeps settings in a map in memory. write inserts or replaces, and read returns the stored value,
 * or the default when the key is absent. values() and clear() let a test inspect or reset
 * everything written.
 */
#pragma once

#include "platform/SettingsStore.h"

#include <QMap>

// Settings store kept in memory; values() shows everything written.
class MemorySettingsStore : public SettingsStore {
public:
    QString read(const QString& key, const QString& defaultValue) const override
    {
        // The default is used only for a missing key, so a stored empty string comes back empty.
        return m_values.value(key, defaultValue);
    }
    void write(const QString& key, const QString& value) override { m_values.insert(key, value); }
    bool contains(const QString& key) const override { return m_values.contains(key); }

    const QMap<QString, QString>& values() const { return m_values; }
    void clear() { m_values.clear(); }

private:
    QMap<QString, QString> m_values;
};
