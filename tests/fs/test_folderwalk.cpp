/*
 * Tests walkFolders, which walks a tree from start folders by the rules in a FolderWalk. These
 * rules are an order, how odd names are treated, how many levels are read, and callbacks that
 * decide whether to read a folder, answer for a folder that cannot be opened, and receive each
 * folder's file names as raw bytes. walkTree sets every rule and records what the callbacks saw,
 * as paths relative to a tree built once in initTestCase and removed by raw bytes in
 * cleanupTestCase. Depth-first results are compared exactly, level-by-level ones per level and as
 * sorted sets.
 */
#include "fs/FolderWalk.h"
#include "tests/support/NoFreeDescriptors.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// One real tree, walked under every combination of the walk's rules that the programs use:
//   T/ f2.tif f1.tif link(-> a)
//   T/a/x/   T/b/y/   T/q?/w/ (a name the program cannot handle)   T/bad\xff/v/ (bytes that do not decode)
const QString kNothingSkipped = QStringLiteral("(none)");

class FolderWalkTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_top;
    QByteArray m_undecodable;

    // What one walk did, as paths relative to the tree's top.
    struct Record {
        QStringList walked;
        QStringList unreadable;
        QStringList files; // "FOLDER: NAME,NAME" per call
    };

    // m_top ends in a slash, so the top folder itself becomes the empty string while a/x/ stays
    // a/x/.
    QString relative(const QString& folder) const { return folder.mid(m_top.size()); }

    Record walkTree(
        WalkOrder order, OddNames oddNames, int readLevels, Unreadable answer, const QString& skipped)
    {
        Record record;
        FolderWalk walk;
        walk.order = order;
        walk.oddNames = oddNames;
        walk.readLevels = readLevels;
        // Only the folder whose relative path equals skipped is refused, so kNothingSkipped, which
        // matches no path here, lets every folder be read. The rows expect a refused folder to
        // stay walked, but with no files call and nothing below it.
        walk.shouldRead = [&](const QString& folder) { return relative(folder) != skipped; };
        // Each folder that cannot be opened is logged with its error number, and the row's answer
        // decides whether it stays in the result.
        walk.unreadable = [&](const QString& folder, int errorNumber) {
            record.unreadable << relative(folder) + QStringLiteral(" %1").arg(errorNumber);
            return answer;
        };
        // Names arrive as bytes and are decoded with the local file name encoding so each row can
        // list them as text.
        walk.files = [&](const QString& folder, const QList<QByteArray>& names) {
            QStringList decoded;
            for (const QByteArray& name : names)
                decoded << QFile::decodeName(name);
            record.files << relative(folder) + QStringLiteral(": ") + decoded.join(QLatin1Char(','));
        };
        for (const QString& folder : walkFolders({ m_top }, walk))
            record.walked << relative(folder);
        return record;
    }

    // Level by level, a level's folders come in the system's order: compare each level as a set.
    static QList<QSet<QString>> levels(const QStringList& folders)
    {
        QList<QSet<QString>> result;
        for (const QString& folder : folders) {
            // Slash count is the depth: "" is 0, a/ is 1, a/x/ is 2. Returning an empty list when
            // a shallower folder follows a deeper one makes the comparison fail for any walk that
            // is not level by level.
            const qsizetype depth = folder.count(QLatin1Char('/'));
            if (depth < result.size() - 1)
                return {}; // a folder came after a deeper one: equal to no expected walk
            while (result.size() <= depth)
                result.append(QSet<QString>());
            result[depth].insert(folder);
        }
        return result;
    }

    // Level-by-level walks give names in directory order, so the names inside each "FOLDER:
    // NAME,NAME" record are sorted; SkipEmptyParts leaves a record with no names as just its
    // prefix, such as "b/: ".
    static QStringList sortedNames(const QStringList& calls)
    {
        QStringList result;
        for (const QString& call : calls) {
            const qsizetype colon = call.indexOf(QStringLiteral(": "));
            QStringList names = call.mid(colon + 2).split(QLatin1Char(','), Qt::SkipEmptyParts);
            names.sort();
            result << call.left(colon + 2) + names.join(QLatin1Char(','));
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_top = m_dir.filePath(QStringLiteral("T")) + QLatin1Char('/');
        for (const char* path : { "a/x", "b/y", "q?/w" })
            QVERIFY(QDir(m_top).mkpath(path));
        for (const char* name : { "f2.tif", "f1.tif", "a/a1.tif" }) {
            QFile file(m_top + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // link points at a; it is expected among T's file names and is never walked as a folder.
        QVERIFY(QFile::link(m_top + "a", m_top + "link"));
        // 0xff is not valid UTF-8, so this folder is made from raw bytes that a QString path
        // cannot express.
        m_undecodable = QFile::encodeName(m_top) + "bad\xff";
        QVERIFY(::mkdir(m_undecodable.constData(), 0755) == 0);
        QVERIFY(::mkdir((m_undecodable + "/v").constData(), 0755) == 0);
    }
    void cleanupTestCase()
    {
        // Qt cannot remove what it cannot name, so these go by their raw bytes.
        ::rmdir((m_undecodable + "/v").constData());
        ::rmdir(m_undecodable.constData());
    }

    void walksByTheRules_data()
    {
        QTest::addColumn<WalkOrder>("order");
        QTest::addColumn<OddNames>("oddNames");
        QTest::addColumn<int>("readLevels");
        QTest::addColumn<Unreadable>("answer");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QStringList>("walked");
        QTest::addColumn<QStringList>("unreadable");
        QTest::addColumn<QStringList>("files");

        // The undecodable folder is expected with U+FFFD in place of its bad byte, and opening it
        // is expected to fail with ENOENT.
        const QString bad = QStringLiteral("bad\uFFFD/");
        const QString badUnreadable = bad + QStringLiteral(" %1").arg(ENOENT);
        const QStringList everyFile { ": f1.tif,f2.tif,link", "a/: a1.tif", "a/x/: ", "b/: ", "b/y/: " };
        const auto level = WalkOrder::LevelByLevel;
        const auto depth = WalkOrder::DepthFirstByName;
        const auto out = OddNames::LeaveOut;
        const auto into = OddNames::WalkInto;
        const auto keep = Unreadable::Keep;
        const auto drop = Unreadable::Drop;

        QTest::newRow("window: level by level, odd names left out")
            << level << out << kEveryLevel << drop << kNothingSkipped
            << QStringList { "", "a/", "b/", "a/x/", "b/y/" } << QStringList() << everyFile;
        // readLevels 0 reads only the top's files, yet a/ and b/ are still found and listed as
        // walked.
        QTest::newRow("window: one level read, the next found")
            << level << out << 0 << drop << kNothingSkipped << QStringList { "", "a/", "b/" } << QStringList()
            << QStringList { ": f1.tif,f2.tif,link" };
        QTest::newRow("level by level, a folder not read keeps its place")
            << level << out << kEveryLevel << drop << QString("b/") << QStringList { "", "a/", "b/", "a/x/" }
            << QStringList() << QStringList { ": f1.tif,f2.tif,link", "a/: a1.tif", "a/x/: " };
        // With Keep, the unreadable bad folder stays in the walk and still gets an empty files
        // call, and q? and its w are walked into.
        QTest::newRow("level by level, odd names walked into, the unreadable kept")
            << level << into << kEveryLevel << keep << kNothingSkipped
            << QStringList { "", "a/", "b/", bad, "q?/", "a/x/", "b/y/", "q?/w/" }
            << QStringList { badUnreadable } << everyFile + QStringList { bad + ": ", "q?/: ", "q?/w/: " };
        // b/ and its y/ come before bad, so each folder's subtree is finished before the next name
        // is entered.
        QTest::newRow("command line: depth first by name, odd names walked into")
            << depth << into << kEveryLevel << keep << kNothingSkipped
            << QStringList { "", "a/", "a/x/", "b/", "b/y/", bad, "q?/", "q?/w/" }
            << QStringList { badUnreadable }
            << QStringList { ": f1.tif,f2.tif,link", "a/: a1.tif", "a/x/: ", "b/: ", "b/y/: ", bad + ": ",
                   "q?/: ", "q?/w/: " };
        // With Drop, bad leaves the walked list but is still reported unreadable and still has its
        // empty files call.
        QTest::newRow("depth first, the unreadable dropped")
            << depth << into << kEveryLevel << drop << kNothingSkipped
            << QStringList { "", "a/", "a/x/", "b/", "b/y/", "q?/", "q?/w/" } << QStringList { badUnreadable }
            << QStringList { ": f1.tif,f2.tif,link", "a/: a1.tif", "a/x/: ", "b/: ", "b/y/: ", bad + ": ",
                   "q?/: ", "q?/w/: " };
        // Skipping a/ keeps a/ itself in the walk but removes its files and the x/ below it.
        QTest::newRow("depth first, odd names left out, the output folder not read")
            << depth << out << kEveryLevel << keep << QString("a/") << QStringList { "", "a/", "b/", "b/y/" }
            << QStringList() << QStringList { ": f1.tif,f2.tif,link", "b/: ", "b/y/: " };
        QTest::newRow("depth first, one level read")
            << depth << out << 0 << keep << kNothingSkipped << QStringList { "", "a/", "b/" } << QStringList()
            << QStringList { ": f1.tif,f2.tif,link" };
    }

    void walksByTheRules()
    {
        QFETCH(WalkOrder, order);
        QFETCH(OddNames, oddNames);
        QFETCH(int, readLevels);
        QFETCH(Unreadable, answer);
        QFETCH(QString, skipped);
        QFETCH(QStringList, walked);
        QFETCH(QStringList, unreadable);
        QFETCH(QStringList, files);

        const Record record = walkTree(order, oddNames, readLevels, answer, skipped);
        QCOMPARE(record.unreadable, unreadable);
        if (order == WalkOrder::DepthFirstByName) {
            // Exactly in name order: folders, and each folder's files.
            QCOMPARE(record.walked, walked);
            QCOMPARE(record.files, files);
        } else {
            QCOMPARE(levels(record.walked), levels(walked));
            // Turning the list into a set must not shrink it, so no folder's files are reported
            // twice.
            QCOMPARE(QSet<QString>(record.files.begin(), record.files.end()).size(), record.files.size());
            QStringList got = sortedNames(record.files);
            QStringList wanted = files;
            got.sort();
            wanted.sort();
            QCOMPARE(got, wanted);
        }
    }

    void everyFolderThatCannotBeOpenedIsAnsweredOnce()
    {
        QStringList unreadable;
        FolderWalk walk;
        walk.unreadable = [&](const QString& folder, int errorNumber) {
            unreadable << relative(folder) + QStringLiteral(" %1").arg(errorNumber);
            return Unreadable::Keep;
        };
        // With no descriptor free, both start folders fail to open with EMFILE; Keep leaves them
        // in the result, and each is answered exactly once.
        NoFreeDescriptors descriptors;
        descriptors.exhaust();
        const QStringList walked = walkFolders({ m_top, m_top + "a/" }, walk);
        descriptors.restore();
        QCOMPARE(walked, QStringList({ m_top, m_top + "a/" }));
        QCOMPARE(unreadable,
            QStringList({ QStringLiteral(" %1").arg(EMFILE), QStringLiteral("a/ %1").arg(EMFILE) }));
    }

    void aMissingStartFolderIsUnreadable()
    {
        for (const Unreadable answer : { Unreadable::Keep, Unreadable::Drop }) {
            int calls = 0;
            FolderWalk walk;
            walk.order = WalkOrder::DepthFirstByName;
            walk.unreadable = [&](const QString&, int errorNumber) {
                ++calls;
                // Only ENOENT gets the answer under test and any other error keeps the folder, so
                // a missing start folder must be reported as ENOENT.
                return errorNumber == ENOENT ? answer : Unreadable::Keep;
            };
            const QString missing = m_dir.filePath("none") + QLatin1Char('/');
            const QStringList walked = walkFolders({ missing }, walk);
            QCOMPARE(calls, 1);
            // Keep returns the missing folder as the whole walk, and Drop returns nothing.
            QCOMPARE(walked, answer == Unreadable::Keep ? QStringList { missing } : QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(FolderWalkTest)
#include "test_folderwalk.moc"
