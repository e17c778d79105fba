// Files of a folder enter the job list sorted by name as people read them: 2 before 10.

#include "engine/joblist/FolderTreeScan.h"
#include "engine/joblist/NaturalOrder.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

// The _data slot adds one row per case, and QtTest runs namesSortAsTheyRead once for each row.
class TestNaturalOrder : public QObject {
    Q_OBJECT
private slots:
    void namesSortAsTheyRead_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        // Digits compare by value, not character by character: 2 is less than 10, so page2 comes
        // before page10.
        QTest::newRow("numbers by value") << QStringList { "page10.tif", "page2.tif", "page1.tif" }
                                          << QStringList { "page1.tif", "page2.tif", "page10.tif" };
        QTest::newRow("case ignored") << QStringList { "b.tif", "A.tif", "c.tif", "a2.tif" }
                                      << QStringList { "A.tif", "a2.tif", "b.tif", "c.tif" };
        QTest::newRow("numbers inside letters") << QStringList { "scan-12-b.tif", "scan-9-a.tif",
            "scan-12-a.tif" } << QStringList { "scan-9-a.tif", "scan-12-a.tif", "scan-12-b.tif" };
        // x.tif and X.tif are equal when case is ignored and keep their input order, so the sort
        // must be stable.
        QTest::newRow("equal names keep their order")
            << QStringList { "x.tif", "X.tif", "a.tif" } << QStringList { "a.tif", "x.tif", "X.tif" };
        // p08 reads as 8, so it comes before p9 and p10.
        QTest::newRow("leading zeros") << QStringList { "p10.tif", "p08.tif", "p9.tif" }
                                       << QStringList { "p08.tif", "p9.tif", "p10.tif" };
        QTest::newRow("empty") << QStringList {} << QStringList {};
    }
    void namesSortAsTheyRead()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        // sortNaturally reorders the list in place.
        sortNaturally(names);
        QCOMPARE(names, sorted);
    }

    void folderScanGivesItsFilesInNaturalOrder()
    {
        QTemporaryDir dir;
        for (const char* name : { "scan10.tif", "scan2.TIF", "scan1.tif", "cover.tiff" })
            testfiles::writeFile(dir.filePath(name));
        const std::atomic_bool cancelled = false;
        // Two patterns, as "Add All" lists by each extension in turn: the order is by name alone.
        const FolderTreeFindings findings = scanFolderTree(dir.path(), { "*.tiff", "*.tif" }, cancelled);
        QCOMPARE(findings.folders.size(), 1);
        // By name alone, cover comes before scan, and scan1, scan2 and scan10 follow by number;
        // the upper-case scan2.TIF is matched by "*.tif" and sits among the others.
        const QStringList expected { dir.filePath("cover.tiff"), dir.filePath("scan1.tif"),
            dir.filePath("scan2.TIF"), dir.filePath("scan10.tif") };
        QCOMPARE(findings.folders.first().accepted, expected);
    }
};

QTEST_GUILESS_MAIN(TestNaturalOrder)
#include "test_naturalorder.moc"
