// The folder scan as a job: it reports the findings of each tree on the thread that started it,
// after start() has returned, and a cancelled job reports nothing.
#include "engine/joblist/FolderTreeJob.h"
#include "tests/support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The fixture's one temporary tree is built once in initTestCase, which QtTest runs before the
// other slots, and the slots only read it.
class FolderTreeJobTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_tree;

    // Joins the accepted paths of every folder in the order the scan gave them, so one comparison
    // checks the order across folders as well as within each folder.
    static QStringList acceptedOf(const FolderTreeFindings& findings)
    {
        QStringList paths;
        for (const ScannedFolder& folder : findings.folders)
            paths += folder.accepted;
        return paths;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tree = m_dir.filePath("tree");
        // Of the four files under tree, the tests expect only a.tif and deeper/c.TIF to be
        // accepted for "*.tif": the name starting with ~ and the .txt file are passed by, and the
        // upper-case extension still matches.
        testfiles::writeFile(m_tree + "/a.tif");
        testfiles::writeFile(m_tree + "/~skip.tif");
        testfiles::writeFile(m_tree + "/b.txt");
        testfiles::writeFile(m_tree + "/deeper/c.TIF");
        testfiles::writeFile(m_dir.filePath("other/d.tif"));
    }

    void findingsFollowStartOnTheStartingThread()
    {
        FolderTreeJob job;
        QSignalSpy finished(&job, &FolderTreeJob::finished);
        QThread* reportedOn = nullptr;
        connect(&job, &FolderTreeJob::finished, this, [&] { reportedOn = QThread::currentThread(); });
        job.start({ m_tree, m_dir.filePath("other") }, { "*.tif" });
        QCOMPARE(finished.count(), 0); // start() returned before the scan reported
        // QSignalSpy::wait runs an event loop until finished comes or its default timeout passes,
        // and is false on a timeout.
        QVERIFY(finished.wait());
        QCOMPARE(reportedOn, QThread::currentThread());
        QVERIFY(!job.isRunning());

        // The signal's first argument holds one findings entry per root, in the order the roots
        // were given to start().
        const auto trees = finished.first().first().value<QList<FolderTreeFindings>>();
        QCOMPARE(trees.size(), 2);
        QVERIFY(trees[0].scanFailures.isEmpty());
        QCOMPARE(trees[0].folders.size(), 2); // the folder and the one below it
        QCOMPARE(trees[0].folders[0].listingFailures, QStringList { QString() });
        QCOMPARE(acceptedOf(trees[0]), (QStringList { m_tree + "/a.tif", m_tree + "/deeper/c.TIF" }));
        QCOMPARE(acceptedOf(trees[1]), QStringList { m_dir.filePath("other/d.tif") });
    }

    void aCancelledJobReportsNothing()
    {
        FolderTreeJob job;
        QSignalSpy finished(&job, &FolderTreeJob::finished);
        job.start({ m_tree }, { "*.*" });
        job.cancel();
        // QTRY_VERIFY processes events while it polls, up to its default timeout, until the job
        // stops running.
        QTRY_VERIFY(!job.isRunning());
        QCoreApplication::processEvents(); // the scan's end is delivered, and ignored
        QCOMPARE(finished.count(), 0);
    }

    void aCancelledScanReadsNoFurther()
    {
        // With the flag already set, the scan finds no folders and records no failures; the second
        // scan of the same tree with the flag clear finds its two folders, so the empty result
        // comes from the flag.
        const std::atomic_bool cancelled { true };
        const FolderTreeFindings findings = scanFolderTree(m_tree, { "*.*" }, cancelled);
        QVERIFY(findings.folders.isEmpty());
        QVERIFY(findings.scanFailures.isEmpty());
        const std::atomic_bool goingOn { false };
        QCOMPARE(scanFolderTree(m_tree, { "*.*" }, goingOn).folders.size(), 2);
    }
};

QTEST_GUILESS_MAIN(FolderTreeJobTest)
#include "test_foldertreejob.moc"
