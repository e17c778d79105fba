#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>
#include <memory>

// Settings store over QSettings: organisation/application "Kestrova", group "Velmora".
class QtSettingsStore : public SettingsStore {
public:
    // The user's real store.
    QtSettingsStore();
    // A store kept in the given ini file (tests, portable use).
    explicit QtSettingsStore(const QString& iniFile);
    ~QtSettingsStore() override;

    QString read(const QString& key, const QString& defaultValue) const override;
    void write(const QString& key, const QString& value) override;
    bool contains(const QString& key) const override;

private:
    std::unique_ptr<QSettings> m_settings;
};
