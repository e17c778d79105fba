/*
 * Reads and writes named string values through a settings store, and each getter passes the store
 * a default for a key that is absent. The two options are written as "True" or "False" but default
 * to "1" or "0", so readsAsTrue accepts both forms.
 */
#include "engine/AppSettings.h"

#include "platform/SettingsStore.h"

AppSettings::AppSettings(SettingsStore& store)
    : m_store(store)
{
}

QString AppSettings::combo() const
{
    return m_store.read(QStringLiteral("Combo"), QStringLiteral("1"));
}
void AppSettings::setCombo(const QString& value)
{
    m_store.write(QStringLiteral("Combo"), value);
}

QString AppSettings::extension() const
{
    return m_store.read(QStringLiteral("Extension"), QStringLiteral("tif"));
}
void AppSettings::setExtension(const QString& value)
{
    m_store.write(QStringLiteral("Extension"), value);
}

QString AppSettings::lastFolder() const
{
    return m_store.read(QStringLiteral("LastFolder"), QString());
}
void AppSettings::setLastFolder(const QString& value)
{
    m_store.write(QStringLiteral("LastFolder"), value);
}

QString AppSettings::snapshot() const
{
    return m_store.read(QStringLiteral("Snapshot"), QString());
}
void AppSettings::setSnapshot(const QString& value)
{
    m_store.write(QStringLiteral("Snapshot"), value);
}

QString AppSettings::outputFolder(const QString& defaultFolder) const
{
    // Only the default gets a trailing slash: "/data/out" becomes "/data/out/", and "/data/out/"
    // is kept; a stored value is returned as stored.
    const QString fallback
        = defaultFolder.endsWith(QLatin1Char('/')) ? defaultFolder : defaultFolder + QLatin1Char('/');
    return m_store.read(QStringLiteral("Output Folder"), fallback);
}
void AppSettings::setOutputFolder(const QString& value)
{
    m_store.write(QStringLiteral("Output Folder"), value);
}

QString AppSettings::option1() const
{
    return m_store.read(QStringLiteral("Option1"), QStringLiteral("1"));
}
void AppSettings::setOption1(bool value)
{
    // Written as True or False, while an unset option reads as "1".
    m_store.write(QStringLiteral("Option1"), value ? QStringLiteral("True") : QStringLiteral("False"));
}

QString AppSettings::option2() const
{
    return m_store.read(QStringLiteral("Option2"), QStringLiteral("0"));
}
void AppSettings::setOption2(bool value)
{
    m_store.write(QStringLiteral("Option2"), value ? QStringLiteral("True") : QStringLiteral("False"));
}

QString AppSettings::lastFolderDot() const
{
    return m_store.read(QStringLiteral("LastFolderDot"), QString());
}
void AppSettings::setLastFolderDot(const QString& value)
{
    m_store.write(QStringLiteral("LastFolderDot"), value);
}

bool AppSettings::readsAsTrue(const QString& value)
{
    // Example: " true " is true after trimming, with case ignored; "1" and "0.5" are non-zero
    // numbers, so true; "0", "False" and "" are false.
    const QString text = value.trimmed();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    // Text that is neither True nor a number, such as "yes", leaves isNumber false and reads as
    // false.
    const double number = text.toDouble(&isNumber);
    return isNumber && number != 0.0;
}
