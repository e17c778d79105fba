/*
 * Tests how reduced files are saved. SaveRules gives output names and destination paths;
 * saveResults saves each row under every pair of destination and naming; replaceFileSafely handles
 * permissions, failed writes and folders in the way. Each case builds input and reduced files
 * inside a QTemporaryDir. saveResults takes the rows, a callable that returns SaveOptions, and an
 * event pump whose calls are counted. Several cases check that an original keeps its bytes when
 * writing fails and that no hidden ".velmora-save-*" file is left beside the target.
 */
#include "engine/SafeReplace.h"
#include "engine/SaveResults.h"
#include "tests/support/CountingEventPump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates the parent folders first. A failed QVERIFY marks the test failed but returns only from
// this helper.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // "<missing>" makes a missing file compare unequal to any expected content, including empty
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

ResultRow row(const QString& input, const QString& reduced)
{
    ResultRow result;
    result.inputPath = input;
    result.reducedPath = reduced;
    // reduced is true only when the reduced file exists, so a row whose reduced file was never
    // written counts as not reduced.
    result.reduced = QFileInfo::exists(reduced);
    return result;
}

// The folder defaults to empty, which the OriginalFolder cases rely on.
SaveOptions options(SaveDestination destination, SaveNaming naming, const QString& folder = QString())
{
    SaveOptions result;
    result.destination = destination;
    result.naming = naming;
    result.outputFolder = folder;
    return result;
}

QStringList leftoverTemporaries(const QString& folder)
{
    // QDir::Hidden is needed because the temporaries' names start with a dot.
    return QDir(folder).entryList({ QStringLiteral(".velmora-save-*") }, QDir::Files | QDir::Hidden);
}

} // namespace

// Where reduced files are saved, under which names, and that replacing a file
// never loses it.
class TestSaveResults : public QObject {
    Q_OBJECT
private slots:
    // With Reduced naming, "-reduced" goes before the last dot's suffix, the suffix keeps its case
    // and earlier dots stay in the base. A name with no dot gets it at the end, and a dot in a
    // folder name such as "/in.dir" is not used. KeepName returns the file name unchanged.
    void outputNames_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("keepName");
        QTest::addColumn<QString>("name");
        QTest::newRow("reduced") << "/in/scan.tif" << false << "scan-reduced.tif";
        QTest::newRow("further dots") << "/in/page.01.TIFF" << false << "page.01-reduced.TIFF";
        QTest::newRow("upper case") << "/in/SCAN.TIF" << false << "SCAN-reduced.TIF";
        QTest::newRow("no dot") << "/in.dir/scan" << false << "scan-reduced";
        QTest::newRow("keep") << "/in/scan.tif" << true << "scan.tif";
        QTest::newRow("keep, no dot") << "/in/scan" << true << "scan";
    }
    void outputNames()
    {
        QFETCH(QString, input);
        QFETCH(bool, keepName);
        QFETCH(QString, name);
        QCOMPARE(SaveRules::outputName(input, keepName ? SaveNaming::KeepName : SaveNaming::Reduced), name);
    }

    // ChosenFolder joins the folder text with the output name, and a trailing or doubled slash
    // collapses to one. OriginalFolder ignores the folder text and uses the input's own folder,
    // /in/a.
    void destinationPaths_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        const int chosen = int(SaveDestination::ChosenFolder);
        const int original = int(SaveDestination::OriginalFolder);
        QTest::newRow("chosen, no trailing /") << chosen << "/out"
                                               << "/out/scan-reduced.tif";
        QTest::newRow("chosen, trailing /") << chosen << "/out/"
                                            << "/out/scan-reduced.tif";
        QTest::newRow("chosen, doubled /") << chosen << "/out//x"
                                           << "/out/x/scan-reduced.tif";
        QTest::newRow("original folder") << original << "/ignored"
                                         << "/in/a/scan-reduced.tif";
    }
    void destinationPaths()
    {
        QFETCH(int, destination);
        QFETCH(QString, folder);
        QFETCH(QString, path);
        const SaveOptions chosen = options(SaveDestination(destination), SaveNaming::Reduced, folder);
        QCOMPARE(SaveRules::destinationPath(QStringLiteral("/in/a/scan.tif"), chosen), path);
    }

    // Covers all four destination and naming pairs. The expected paths are relative to the
    // temporary root so the rows stay fixed.
    void everyRulePairSavesToItsPlace_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("naming");
        QTest::addColumn<QString>("savedA"); // relative to the temporary root
        QTest::addColumn<QString>("savedB");
        QTest::newRow("folder + reduced")
            << int(SaveDestination::ChosenFolder) << int(SaveNaming::Reduced) << "out/scan-reduced.tif"
            << "out/page.2-reduced.TIFF";
        QTest::newRow("folder + keep")
            << int(SaveDestination::ChosenFolder) << int(SaveNaming::KeepName) << "out/scan.tif"
            << "out/page.2.TIFF";
        QTest::newRow("original + reduced")
            << int(SaveDestination::OriginalFolder) << int(SaveNaming::Reduced) << "in/a/scan-reduced.tif"
            << "in/b/page.2-reduced.TIFF";
        QTest::newRow("original + keep")
            << int(SaveDestination::OriginalFolder) << int(SaveNaming::KeepName) << "in/a/scan.tif"
            << "in/b/page.2.TIFF";
    }
    void everyRulePairSavesToItsPlace()
    {
        QFETCH(int, destination);
        QFETCH(int, naming);
        QFETCH(QString, savedA);
        QFETCH(QString, savedB);
        QTemporaryDir root;
        const QString inA = root.filePath(QStringLiteral("in/a/scan.tif"));
        const QString inB = root.filePath(QStringLiteral("in/b/page.2.TIFF"));
        const QString inFailed = root.filePath(QStringLiteral("in/b/broken.tif"));
        writeFile(inA, "original a");
        writeFile(inB, "original b");
        writeFile(inFailed, "original broken");
        writeFile(root.filePath(QStringLiteral("run/pelorn11111111.tif")), "reduced a");
        writeFile(root.filePath(QStringLiteral("run/pelorn22222222.TIFF")), "reduced b");
        QDir().mkpath(root.filePath(QStringLiteral("out")));
        // The middle row's reduced file, pelorn33333333.tif, is never written, so that row is
        // skipped and its original must stay untouched.
        const QList<ResultRow> rows { row(inA, root.filePath(QStringLiteral("run/pelorn11111111.tif"))),
            row(inFailed, root.filePath(QStringLiteral("run/pelorn33333333.tif"))),
            row(inB, root.filePath(QStringLiteral("run/pelorn22222222.TIFF"))) };

        CountingEventPump pump;
        const SaveOptions chosen
            = options(SaveDestination(destination), SaveNaming(naming), root.filePath(QStringLiteral("out")));
        const SaveReport report = saveResults(
            rows, [&] { return chosen; }, pump);

        // There are 2 saved, 1 skipped and 0 failed. The pump is called 3 times, once per row, the
        // skipped one included.
        QCOMPARE(report.saved, 2);
        QCOMPARE(report.skipped, 1);
        QCOMPARE(report.failed, 0);
        QCOMPARE(pump.calls, 3);
        QCOMPARE(readAll(root.filePath(savedA)), QByteArray("reduced a"));
        QCOMPARE(readAll(root.filePath(savedB)), QByteArray("reduced b"));
        QCOMPARE(readAll(inFailed), QByteArray("original broken"));
        // Only OriginalFolder with KeepName writes over input a. The other pairs must leave it as
        // it was.
        const bool replacesOriginals
            = destination == int(SaveDestination::OriginalFolder) && naming == int(SaveNaming::KeepName);
        QCOMPARE(readAll(inA), replacesOriginals ? QByteArray("reduced a") : QByteArray("original a"));
        // Hidden files are counted too, so a leftover temporary in out would push the count above
        // 2.
        const int filesInOut
            = QDir(root.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size();
        QCOMPARE(filesInOut, destination == int(SaveDestination::ChosenFolder) ? 2 : 0);
        QVERIFY(leftoverTemporaries(root.filePath(QStringLiteral("in/a"))).isEmpty());
    }

    // Inputs from x and y share the name scan.tif and map to the same out/scan-reduced.tif. Both
    // count as saved, and the later row's bytes are the ones left.
    void sameNameIntoOneFolderLaterRowWins()
    {
        QTemporaryDir root;
        writeFile(root.filePath(QStringLiteral("run/pelorn1.tif")), "first");
        writeFile(root.filePath(QStringLiteral("run/pelorn2.tif")), "second");
        QDir().mkpath(root.filePath(QStringLiteral("out")));
        const QList<ResultRow> rows { row(root.filePath(QStringLiteral("x/scan.tif")),
                                          root.filePath(QStringLiteral("run/pelorn1.tif"))),
            row(root.filePath(QStringLiteral("y/scan.tif")),
                root.filePath(QStringLiteral("run/pelorn2.tif"))) };
        CountingEventPump pump;
        const SaveOptions chosen = options(
            SaveDestination::ChosenFolder, SaveNaming::Reduced, root.filePath(QStringLiteral("out")));
        QCOMPARE(saveResults(
                     rows, [&] { return chosen; }, pump)
                     .saved,
            2);
        QCOMPARE(readAll(root.filePath(QStringLiteral("out/scan-reduced.tif"))), QByteArray("second"));
    }

    // The three folder texts are empty, a path that does not exist, and a path naming a file.
    void missingOrNonFolderDestinationWritesNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("a file") << QStringLiteral("run/pelorn1.tif");
    }
    void missingOrNonFolderDestinationWritesNothing()
    {
        QFETCH(QString, folder);
        QTemporaryDir root;
        writeFile(root.filePath(QStringLiteral("run/pelorn1.tif")), "reduced");
        const QString input = root.filePath(QStringLiteral("in/scan.tif"));
        writeFile(input, "original");
        // Empty text is kept empty rather than resolved to the root folder.
        const QString typed = folder.isEmpty() ? folder : root.filePath(folder);
        CountingEventPump pump;
        const QList<ResultRow> rows { row(input, root.filePath(QStringLiteral("run/pelorn1.tif"))) };
        const SaveReport report = saveResults(
            rows, [&] { return options(SaveDestination::ChosenFolder, SaveNaming::KeepName, typed); }, pump);
        // folderMissing is set and nothing is saved, so the input still holds "original" for the
        // next step.
        QVERIFY(report.folderMissing);
        QCOMPARE(report.saved, 0);

        // The folder text is not looked at when saving beside the originals.
        const SaveReport beside = saveResults(
            rows, [&] { return options(SaveDestination::OriginalFolder, SaveNaming::KeepName, typed); },
            pump);
        // The same rows saved with OriginalFolder ignore the bad folder text and replace the input
        // in place.
        QVERIFY(!beside.folderMissing);
        QCOMPARE(readAll(input), QByteArray("reduced"));
    }

    void readOnlyOriginalIsReplacedAndStaysReadOnly()
    {
        QTemporaryDir root;
        const QString input = root.filePath(QStringLiteral("in/scan.tif"));
        writeFile(input, "original");
        QFile::setPermissions(input, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        writeFile(root.filePath(QStringLiteral("run/pelorn1.tif")), "reduced");
        QVERIFY(replaceFileSafely(root.filePath(QStringLiteral("run/pelorn1.tif")), input));
        QCOMPARE(readAll(input), QByteArray("reduced"));
        // 0x7077 keeps the Owner, Group and Other flags of QFileDevice::Permissions and drops the
        // User flags (0x0700). The User flags depend on who runs the test.
        QCOMPARE(QFile::permissions(input) & 0x7077, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }

    void newFileGetsOrdinaryPermissions()
    {
        QTemporaryDir root;
        writeFile(root.filePath(QStringLiteral("run/pelorn1.tif")), "reduced");
        // Setting umask 022 makes the expected mode independent of the environment; it is restored
        // right after. 0666 with 022 masked off gives rw-r--r--.
        const mode_t previous = ::umask(022);
        const bool saved = replaceFileSafely(
            root.filePath(QStringLiteral("run/pelorn1.tif")), root.filePath(QStringLiteral("new.tif")));
        ::umask(previous);
        QVERIFY(saved);
        QCOMPARE(QFile::permissions(root.filePath(QStringLiteral("new.tif"))) & 0x7077,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                | QFileDevice::ReadOther);
    }

    void failedWriteLeavesTheOriginalIntact()
    {
        // A file-size limit makes the copy fail part-way, for root as well.
        QTemporaryDir root;
        const QString input = root.filePath(QStringLiteral("in/scan.tif"));
        writeFile(input, "original");
        const QString reduced = root.filePath(QStringLiteral("run/pelorn1.tif"));
        // The reduced file is 256 kB while the limit will be 16 kB, so the copy stops part-way.
        writeFile(reduced, QByteArray(256 * 1024, 'r'));

        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // test process.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit previous;
        ::getrlimit(RLIMIT_FSIZE, &previous);
        struct rlimit small = previous;
        // Only the soft limit is lowered, so setting the previous limits back afterwards is
        // allowed.
        small.rlim_cur = 16 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        CountingEventPump pump;
        const SaveReport report = saveResults(
            { row(input, reduced) },
            [] { return options(SaveDestination::OriginalFolder, SaveNaming::KeepName); }, pump);
        ::setrlimit(RLIMIT_FSIZE, &previous);

        // The failure is counted, the original keeps its bytes and no temporary is left in its
        // folder.
        QCOMPARE(report.failed, 1);
        QCOMPARE(report.saved, 0);
        QCOMPARE(readAll(input), QByteArray("original"));
        QVERIFY(leftoverTemporaries(root.filePath(QStringLiteral("in"))).isEmpty());
    }

    void unwritableFolderLeavesTheOriginalIntact()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders; the file-size case covers failing writes");
        QTemporaryDir root;
        const QString input = root.filePath(QStringLiteral("in/scan.tif"));
        writeFile(input, "original");
        writeFile(root.filePath(QStringLiteral("run/pelorn1.tif")), "reduced");
        // The folder becomes read and search only, so no new entry can be made in it.
        // replaceFileSafely must return false.
        QFile::setPermissions(
            root.filePath(QStringLiteral("in")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(!replaceFileSafely(root.filePath(QStringLiteral("run/pelorn1.tif")), input));
        // Write permission comes back before the checks, so QTemporaryDir can remove the folder's
        // contents afterwards.
        QFile::setPermissions(root.filePath(QStringLiteral("in")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(readAll(input), QByteArray("original"));
    }

    void folderInTheWayIsNotReplaced()
    {
        QTemporaryDir root;
        writeFile(root.filePath(QStringLiteral("run/pelorn1.tif")), "reduced");
        // out/scan.tif is made a folder holding a file. A save to that path must fail, leave the
        // folder's contents intact and leave no temporary in out.
        writeFile(root.filePath(QStringLiteral("out/scan.tif/inside")), "kept");
        QVERIFY(!replaceFileSafely(
            root.filePath(QStringLiteral("run/pelorn1.tif")), root.filePath(QStringLiteral("out/scan.tif"))));
        QCOMPARE(readAll(root.filePath(QStringLiteral("out/scan.tif/inside"))), QByteArray("kept"));
        QVERIFY(leftoverTemporaries(root.filePath(QStringLiteral("out"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSaveResults)
#include "test_saveresults.moc"
