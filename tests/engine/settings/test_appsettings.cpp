/*
 * Checks that AppSettings writes window sizes into a settings store held in memory as
 * "WIDTHxHEIGHT" text and reads them back as QSize. An unset size, and text with a missing part,
 * words, a negative number or nothing at all, read back as an invalid QSize.
 */
#include "engine/settings/AppSettings.h"
#include "tests/support/MemorySettingsStore.h"

#include <QTest>

// The typed settings object (moved here from the job list's test).
class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    void windowSizesAsText()
    {
        MemorySettingsStore store;
        AppSettings settings(store);
        QVERIFY(!settings.mainWindowSize().isValid());
        settings.setMainWindowSize(QSize(900, 700));
        settings.setResultsWindowSize(QSize(640, 480));
        QCOMPARE(store.values().value("MainWindowSize"), QString("900x700"));
        QCOMPARE(settings.mainWindowSize(), QSize(900, 700));
        QCOMPARE(settings.resultsWindowSize(), QSize(640, 480));
        // Each bad text is passed as the failure message, so a failing check names the text that
        // was wrongly accepted.
        for (const char* unreadable : { "900", "x700", "wide x high", "-5x10", "" }) {
            store.write("MainWindowSize", unreadable);
            QVERIFY2(!settings.mainWindowSize().isValid(), unreadable);
        }
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "test_appsettings.moc"
