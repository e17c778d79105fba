/*
 * Writes values through QtSettingsStore to an INI file, then opens a new store on the same file
 * and reads them back. It checks defaults, an empty value, non-ASCII text and every character code
 * from 1 to 255. A second test checks where the store made without a file keeps its values.
 */
#include "platform/QtSettingsStore.h"

#include <QTemporaryDir>
#include <QtTest>

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void valuesSurviveANewStoreOnTheSameFile()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString iniFile = folder.filePath(QStringLiteral("settings.ini"));
        // Codes 1 to 255 include control characters, and they must come back from the file
        // unchanged.
        QString everyCode; // what a scrambled value may hold
        for (int code = 1; code <= 255; ++code)
            everyCode.append(QChar(code));
        {
            QtSettingsStore store(iniFile);
            QVERIFY(!store.contains(QStringLiteral("Combo")));
            QCOMPARE(store.read(QStringLiteral("Combo"), QStringLiteral("1")), QStringLiteral("1"));
            store.write(QStringLiteral("Combo"), QStringLiteral("5"));
            store.write(QStringLiteral("Output Folder"), QStringLiteral("/home/jürgen/Сканы/"));
            store.write(QStringLiteral("Snapshot"), everyCode);
            // An empty value is still stored: the key exists afterwards, and reading it gives
            // empty rather than the default.
            store.write(QStringLiteral("LastFolder"), QString());
        }
        QtSettingsStore reopened(iniFile);
        QCOMPARE(reopened.read(QStringLiteral("Combo"), QStringLiteral("1")), QStringLiteral("5"));
        QCOMPARE(
            reopened.read(QStringLiteral("Output Folder"), QString()), QStringLiteral("/home/jürgen/Сканы/"));
        QCOMPARE(reopened.read(QStringLiteral("Snapshot"), QString()), everyCode);
        QVERIFY(reopened.contains(QStringLiteral("LastFolder")));
        QCOMPARE(reopened.read(QStringLiteral("LastFolder"), QStringLiteral("x")), QString());
        QCOMPARE(reopened.read(QStringLiteral("Extension"), QStringLiteral("tif")), QStringLiteral("tif"));

        QFile raw(iniFile);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The values are written under a named group section in the file.
        QVERIFY(raw.readAll().contains("[Velmora]"));
    }

    void userStoreIsUnderKestrova()
    {
        QtSettingsStore store;
        store.write(QStringLiteral("Extension"), QStringLiteral("TIF"));
        // A plain QSettings opened with the same organization and application names finds the
        // value under the group prefix.
        QSettings direct(QStringLiteral("Kestrova"), QStringLiteral("Kestrova"));
        QCOMPARE(direct.value(QStringLiteral("Velmora/Extension")).toString(), QStringLiteral("TIF"));
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "test_settingsstore.moc"
