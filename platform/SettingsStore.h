#pragma once

#include <QString>

// Per-user store of text values (application "Kestrova", section "Velmora").
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString& key, const QString& defaultValue) const = 0;
    virtual void write(const QString& key, const QString& value) = 0;
    virtual bool contains(const QString& key) const = 0;
};
