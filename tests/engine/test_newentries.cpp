/*
 * Covers the additions to the job list and the window parts that need no window. NewEntries starts
 * from the paths already held, admits each new path once and counts what it added and skipped.
 * skippedEntriesText words the notice. MethodHints gives one tooltip per method caption, and
 * AppSettings keeps window sizes as text.
 */
#include "engine/AppSettings.h"
#include "engine/MethodHints.h"
#include "engine/MethodTable.h"
#include "engine/NewEntries.h"
#include "tests/support/MemorySettingsStore.h"

#include <QTest>

// Additions of the job list and the windows that need no window: new paths
// only, the method tips, and the window sizes in the settings.
class TestNewEntries : public QObject {
    Q_OBJECT
private slots:
    void pathsAlreadyHeldArePassedBy()
    {
        // Matching is exact and case-sensitive. /a.tif and the second /c.tif are skipped, giving
        // 2; /c.tif and /A.tif are added, giving 2.
        NewEntries entries({ "/a.tif", "/b.tif" });
        QVERIFY(!entries.admit("/a.tif"));
        QVERIFY(entries.admit("/c.tif"));
        QVERIFY(!entries.admit("/c.tif")); // twice in one adding
        QVERIFY(entries.admit("/A.tif")); // exact comparison, as the list compares
        QCOMPARE(entries.added(), 2);
        QCOMPARE(entries.skipped(), 2);
    }

    void noticeOnlyWhenSomethingWasPassedBy()
    {
        // With nothing skipped the notice is empty, whatever was added. The wording follows each
        // count: "1 file was" but "0 files were" and "2 files were".
        QCOMPARE(skippedEntriesText(3, 0), QString());
        QCOMPARE(skippedEntriesText(0, 1),
            QString("0 files were added; 1 file was already in the list and was not added again."));
        QCOMPARE(skippedEntriesText(1, 2),
            QString("1 file was added; 2 files were already in the list and were not added again."));
    }

    void everyMethodExplainsItself()
    {
        // The tips are as many as the captions, so tip i describes caption i. The checked
        // positions 1, 4 and 7 match lzw, g3 and jpeg in the converter table.
        const QStringList tips = MethodHints::toolTips();
        QCOMPARE(tips.size(), MethodTable::captions().size());
        QVERIFY(tips[1].contains("plain LZW")); // "LZW+Prediction"
        QVERIFY(tips[4].contains("CCITT Group 3") && tips[4].contains("black-and-white")); // "ZLIB"
        QVERIFY(tips[7].contains("lossy"));
        for (const QString& tip : tips)
            QVERIFY(tip.contains("Writes") && tip.contains("Works on"));
    }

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
        // Each bad text is the failure message, so a wrongly parsed one is named.
        for (const char* unreadable : { "900", "x700", "wide x high", "-5x10", "" }) {
            store.write("MainWindowSize", unreadable);
            QVERIFY2(!settings.mainWindowSize().isValid(), unreadable);
        }
    }
};

QTEST_GUILESS_MAIN(TestNewEntries)
#include "test_newentries.moc"
