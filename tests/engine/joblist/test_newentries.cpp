#include "engine/joblist/NewEntries.h"

#include <QTest>

// What enters the job list: new paths only, and the notice about the others.
class TestNewEntries : public QObject {
    Q_OBJECT
private slots:
    void pathsAlreadyHeldArePassedBy()
    {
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
        QCOMPARE(skippedEntriesText(3, 0), QString());
        QCOMPARE(skippedEntriesText(0, 1),
            QString("0 files were added; 1 file was already in the list and was not added again."));
        QCOMPARE(skippedEntriesText(1, 2),
            QString("1 file was added; 2 files were already in the list and were not added again."));
    }
};

QTEST_GUILESS_MAIN(TestNewEntries)
#include "test_newentries.moc"
