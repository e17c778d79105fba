/*
 * Tests appendSubfolders, which extends a list of folder paths with the subfolders found below
 * them and returns the failures it met. The scan helper starts the list with one slash-ended root
 * and stores the returned failures in m_failures. cleanup fails any test that leaves a failure
 * there, so the test that expects failures keeps them in a local instead. The expected results
 * show level order, subtrees under unusable names or symbolic links left out, and unreadable
 * folders dropped while their siblings stay.
 */
#include "fs/FolderScan.h"
#include "platform/AppError.h"
#include "tests/support/NoFreeDescriptors.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

class FolderScanTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QList<ScanFailure> m_failures;

    // The trailing slash matches the form in which appendSubfolders adds each found folder.
    QString root(const QString& name) const { return m_dir.filePath(name) + QLatin1Char('/'); }
    void makeFolders(const QString& top, const QStringList& relative)
    {
        for (const QString& path : relative)
            QVERIFY(QDir(m_dir.path()).mkpath(top + QLatin1Char('/') + path));
    }
    QStringList scan(const QString& top, bool deep = true)
    {
        QStringList folders { root(top) };
        m_failures = appendSubfolders(folders, deep);
        return folders;
    }

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations so the run does not touch the user's
        // own folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }
    void init() { m_failures.clear(); }
    void cleanup() { QVERIFY2(m_failures.isEmpty(), "the scan reported a failure"); }

    void levelOrder()
    {
        makeFolders("A", { "B/C", "D" });
        const QString a = root("A");
        const QStringList found = scan("A");
        QCOMPARE(found.size(), 4);
        QCOMPARE(found[0], a);
        // One level down in the directory's own order, then two levels down.
        QCOMPARE(QSet<QString>({ found[1], found[2] }), QSet<QString>({ a + "B/", a + "D/" }));
        QCOMPARE(found[3], a + "B/C/");
    }

    void theScanAsksBeforeEachFolderAndStopsWhenToldTo()
    {
        makeFolders("W", { "B/C", "D" });
        QStringList folders { root("W") };
        // seen records the list size at each call of the callback, which is asked before a folder
        // is read and returns whether to go on.
        QList<qsizetype> seen;
        // Goes on for the start folder only: its subfolders are found, nothing below them is read.
        m_failures = appendSubfolders(folders, true, [&] {
            seen.append(folders.size());
            return seen.size() == 1;
        });
        QCOMPARE(seen.first(), 1); // asked before the scan has added anything
        QCOMPARE(seen.size(), 3); // once per folder it would read: W, then B and D
        QCOMPARE(folders.size(), 3);
        QVERIFY(!folders.contains(root("W") + "B/C/"));
        // The later full scan of the same tree does find C, so its absence above comes only from
        // the callback's refusal.
        const QStringList whole = scan("W");
        QCOMPARE(whole.size(), 4); // asked nothing, the scan reads the whole tree
    }

    void shallowScanTakesOneLevel()
    {
        makeFolders("S", { "B/C", "D" });
        QCOMPARE(scan("S", false).size(), 3);
    }

    void folderWithoutSubfoldersIsUnchanged()
    {
        // An empty relative path makes just the Empty folder itself.
        makeFolders("Empty", { "" });
        QCOMPARE(scan("Empty"), QStringList({ root("Empty") }));
    }

    void dotFolderAndForeignNamesAreScanned()
    {
        makeFolders("H", { ".hidden/E", QStringLiteral("Сканы/中文") });
        const QStringList found = scan("H");
        QVERIFY(found.contains(root("H") + ".hidden/E/"));
        QVERIFY(found.contains(root("H") + QStringLiteral("Сканы/中文/")));
        QCOMPARE(found.size(), 5);
    }

    void unusableNamesAreLeftOutWithTheirSubtree()
    {
        makeFolders("U",
            { "good", QStringLiteral("bad\u0001name/F"), QStringLiteral("what?/G"),
                QStringLiteral("c1\u0085/H") });
        // 0xff is not valid UTF-8, so this folder is made from raw bytes because a QString path
        // could not express it.
        const QByteArray undecodable = QFile::encodeName(root("U")) + "bad\xff";
        QVERIFY(::mkdir(undecodable.constData(), 0755) == 0);
        QVERIFY(::mkdir((undecodable + "/I").constData(), 0755) == 0);
        const QStringList found = scan("U");
        // Qt cannot remove what it cannot name, so these go by their raw bytes.
        ::rmdir((undecodable + "/I").constData());
        ::rmdir(undecodable.constData());
        QCOMPARE(found, QStringList({ root("U"), root("U") + "good/" }));
    }

    void symbolicLinksToFoldersAreNotFollowed()
    {
        makeFolders("L", { "B/C" });
        makeFolders("Outside", { "X" });
        // loop points back at L and would cycle if followed, and out leads outside the tree;
        // neither link appears in the result.
        QVERIFY(QFile::link(m_dir.filePath("L"), m_dir.filePath("L/B/loop")));
        QVERIFY(QFile::link(m_dir.filePath("Outside"), m_dir.filePath("L/out")));
        QCOMPARE(scan("L"), QStringList({ root("L"), root("L") + "B/", root("L") + "B/C/" }));
    }

    void missingStartFolderStaysAndAddsNothing()
    {
        // A missing start folder stays in the list, nothing is added, and cleanup confirms no
        // failure was reported.
        QCOMPARE(scan("NotThere"), QStringList({ root("NotThere") }));
    }

    void otherFailuresAreReportedAndTheScanGoesOn()
    {
        makeFolders("F", { "B" });
        makeFolders("G", { "C" });
        QStringList folders { root("F"), root("G") };
        // With no file descriptor left, every folder listing fails with "too many open files".
        NoFreeDescriptors descriptors;
        // While descriptors are exhausted, appendSubfolders returns its failures, whereas
        // folderFileListing throws AppError.
        descriptors.exhaust();
        const QList<ScanFailure> failures = appendSubfolders(folders, true);
        bool listingThrew = false;
        try {
            folderFileListing(root("F"), "*.*");
        } catch (const AppError&) {
            listingThrew = true;
        }
        // Restored before the checks, so they and the later tests run with descriptors free again.
        descriptors.restore();

        QVERIFY(listingThrew);
        QCOMPARE(folders, QStringList({ root("F"), root("G") }));
        // One failure per folder that could not be visited, with the system's text and the visiting line.
        QCOMPARE(failures.size(), 2);
        for (const ScanFailure& failure : failures) {
            QCOMPARE(failure.description, QString::fromUtf8(std::strerror(EMFILE)));
            QCOMPARE(failure.line, 104);
        }
    }

    void unreadableFolderDisappearsSiblingsStay()
    {
        // Root bypasses permission bits, so the mode 0 set below would not deny the listing.
        if (::geteuid() == 0)
            QSKIP("running as root: every folder is readable, so no listing is ever denied");
        makeFolders("P", { "open/deeper", "closed/inside" });
        const QByteArray closed = QFile::encodeName(m_dir.filePath("P/closed"));
        // Mode 0 stops the listing of closed; the scan must drop closed and its inside folder
        // without reporting a failure, since cleanup requires none.
        QVERIFY(::chmod(closed.constData(), 0) == 0);
        const QStringList found = scan("P");
        ::chmod(closed.constData(), 0755);
        QCOMPARE(QSet<QString>(found.begin(), found.end()),
            QSet<QString>({ root("P"), root("P") + "open/", root("P") + "open/deeper/" }));
        QCOMPARE(found.size(), 3);
    }
};

QTEST_GUILESS_MAIN(FolderScanTest)
#include "test_folderscan.moc"
