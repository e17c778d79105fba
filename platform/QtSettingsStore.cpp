/*
 * Keeps text settings in QSettings, either the platform's native per-user store or a given INI
 * file, with every key placed under one fixed group. Writes are flushed to storage immediately.
 */
#include "platform/QtSettingsStore.h"

namespace {
const QString kGroup = QStringLiteral("Velmora");

QString groupedKey(const QString& key)
{
    // E.g. key "LastFolder" becomes "<group>/LastFolder", so read, write and contains all use the
    // same prefixed name.
    return kGroup + QLatin1Char('/') + key;
}
} // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
        QStringLiteral("Kestrova"), QStringLiteral("Kestrova")))
{
}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::read(const QString& key, const QString& defaultValue) const
{
    // A missing key yields defaultValue; a stored value that is not text is converted with
    // toString.
    return m_settings->value(groupedKey(key), defaultValue).toString();
}

void QtSettingsStore::write(const QString& key, const QString& value)
{
    m_settings->setValue(groupedKey(key), value);
    // Written at once, so a later crash or kill keeps the value.
    m_settings->sync();
}

bool QtSettingsStore::contains(const QString& key) const
{
    return m_settings->contains(groupedKey(key));
}
