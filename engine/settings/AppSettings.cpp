/*
 * Maps each preference to one key of the SettingsStore. Each value is read as text with a default
 * when absent and written back as text. Booleans are read through readsAsTrue and written as
 * "True"/"False". Window sizes go through sizeFromText and sizeText as "<width>x<height>". The
 * method position goes through storedMethodPosition, which may throw. The store is held by
 * reference and must outlive this object.
 */
#include "engine/settings/AppSettings.h"

#include "engine/settings/SettingKeys.h"
#include "engine/settings/StoredMethodPosition.h"
#include "platform/SettingsStore.h"

#include <QStringList>

AppSettings::AppSettings(SettingsStore& store)
    : m_store(store)
{
}

// Default "1". Text such as "2.5" reads as 2 (half to even), and "abc" throws.
int AppSettings::methodPosition() const
{
    return storedMethodPosition(
        m_store.read(QString::fromLatin1(settingkeys::methodPosition), QStringLiteral("1")));
}
void AppSettings::setMethodPosition(int position)
{
    m_store.write(QString::fromLatin1(settingkeys::methodPosition), QString::number(position));
}

QString AppSettings::extension() const
{
    return m_store.read(QString::fromLatin1(settingkeys::extension), QStringLiteral("tif"));
}
void AppSettings::setExtension(const QString& value)
{
    m_store.write(QString::fromLatin1(settingkeys::extension), value);
}

QString AppSettings::lastFolder() const
{
    return m_store.read(QString::fromLatin1(settingkeys::lastFolder), QString());
}
void AppSettings::setLastFolder(const QString& value)
{
    m_store.write(QString::fromLatin1(settingkeys::lastFolder), value);
}

QString AppSettings::snapshot() const
{
    return m_store.read(QString::fromLatin1(settingkeys::sampleSnapshot), QString());
}
void AppSettings::setSnapshot(const QString& value)
{
    m_store.write(QString::fromLatin1(settingkeys::sampleSnapshot), value);
}

// A trailing slash is added to the default only: "/home/u" falls back to "/home/u/", while a
// stored value is returned exactly as stored.
QString AppSettings::outputFolder(const QString& defaultFolder) const
{
    const QString fallback
        = defaultFolder.endsWith(QLatin1Char('/')) ? defaultFolder : defaultFolder + QLatin1Char('/');
    return m_store.read(QString::fromLatin1(settingkeys::outputFolder), fallback);
}
void AppSettings::setOutputFolder(const QString& value)
{
    m_store.write(QString::fromLatin1(settingkeys::outputFolder), value);
}

// The default "1" reads as true, so the output folder is the destination until set otherwise.
bool AppSettings::saveIntoFolder() const
{
    return readsAsTrue(m_store.read(QString::fromLatin1(settingkeys::saveIntoFolder), QStringLiteral("1")));
}
void AppSettings::setSaveIntoFolder(bool value)
{
    m_store.write(QString::fromLatin1(settingkeys::saveIntoFolder),
        value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool AppSettings::saveBesideOriginal() const
{
    return readsAsTrue(
        m_store.read(QString::fromLatin1(settingkeys::saveBesideOriginal), QStringLiteral("0")));
}
void AppSettings::setSaveBesideOriginal(bool value)
{
    m_store.write(QString::fromLatin1(settingkeys::saveBesideOriginal),
        value ? QStringLiteral("True") : QStringLiteral("False"));
}

QString AppSettings::lastFolderDot() const
{
    return m_store.read(QString::fromLatin1(settingkeys::lastFolderDot), QString());
}
void AppSettings::setLastFolderDot(const QString& value)
{
    m_store.write(QString::fromLatin1(settingkeys::lastFolderDot), value);
}

namespace {

// Needs exactly two whole-number parts, neither negative. "800x600" gives 800 by 600, while
// "800x", "800x600x2" and "-1x5" give an invalid QSize. "0x0" counts as valid.
QSize sizeFromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool wideOk = false;
    bool highOk = false;
    const QSize size = parts.size() == 2 ? QSize(parts[0].toInt(&wideOk), parts[1].toInt(&highOk)) : QSize();
    return wideOk && highOk && size.isValid() ? size : QSize();
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

QSize AppSettings::mainWindowSize() const
{
    return sizeFromText(m_store.read(QString::fromLatin1(settingkeys::mainWindowSize), QString()));
}
void AppSettings::setMainWindowSize(const QSize& size)
{
    m_store.write(QString::fromLatin1(settingkeys::mainWindowSize), sizeText(size));
}

QSize AppSettings::resultsWindowSize() const
{
    return sizeFromText(m_store.read(QString::fromLatin1(settingkeys::resultsWindowSize), QString()));
}
void AppSettings::setResultsWindowSize(const QSize& size)
{
    m_store.write(QString::fromLatin1(settingkeys::resultsWindowSize), sizeText(size));
}

// The text is trimmed first. "true" and " TRUE " read as true, and so do "1" and "-0.5". "False",
// "0" and empty text read as false, since none is "True" or a non-zero number.
bool AppSettings::readsAsTrue(const QString& value)
{
    const QString text = value.trimmed();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber && number != 0.0;
}
