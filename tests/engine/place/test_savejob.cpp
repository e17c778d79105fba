/*
 * Tests for saving reduced files: each case builds input and reduced files under a temporary root,
 * runs a SaveJob with scripted answers, then checks the files on disk, the signals and the report
 * text. The helpers work in one order: Folders writes the files, reducedRow and row turn them into
 * ResultRows, options builds the PlacementPolicy, and save runs the job and waits for its finished
 * signal. Some cases call planOne, SaveRules, numberedPath or writeFileSafely directly instead of
 * a whole job. initTestCase registers the report types first, because the signal spies need them
 * to hold those values.
 */
#include "engine/place/OutcomeWords.h"
#include "engine/place/PlaceStep.h"
#include "engine/place/SafeWrite.h"
#include "engine/place/SaveJob.h"
#include "tests/support/RestrictedFolder.h"
#include "tests/support/ScriptedSaveQuestions.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testfiles::readAll;
using testfiles::writeFile;

// Builds the row a finished run would hand over. The state comes only from the disk: Reduced if
// the reduced path exists when this runs, Failed otherwise. The input's identity is also taken at
// the moment of the call.
ResultRow row(const QString& input, const QString& reduced)
{
    ResultRow result;
    result.inputPath = input;
    result.reducedPath = reduced;
    result.state = QFileInfo::exists(reduced) ? RowState::Reduced : RowState::Failed;
    result.inputIdentity = FileIdentity::of(input); // as a run records it when the converter starts
    return result;
}

// The folder defaults to an empty string, so OriginalFolder cases can leave it out. Every other
// policy field keeps its default value.
PlacementPolicy options(SaveDestination destination, SaveNaming naming, const QString& folder = QString())
{
    PlacementPolicy result;
    result.destination = destination;
    result.naming = naming;
    result.outputFolder = folder;
    return result;
}

// Keeps the order of the rows, so it can build the exact list text expected from
// largerResultsQuestion.
QStringList inputsOf(const QList<ResultRow>& rows)
{
    QStringList inputs;
    for (const ResultRow& row : rows)
        inputs << row.inputPath;
    return inputs;
}

// The pattern names start with a dot, so QDir::Hidden is needed to list them. An empty result
// means no temporary copy was left in that folder.
QStringList leftoverTemporaries(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral(".velmora-save-*") }, QDir::Files | QDir::Hidden);
}

// One save through the job, as "Save Results" starts it; waits for its end.
struct Save {
    // Stays default-constructed if finished never arrives, and finishedSignals then stays 0 so the
    // caller's checks fail.
    SaveReport report;
    int rowSignals = 0;
    int finishedSignals = 0;
};
// The spies are attached before start(), so no early signal is missed. Scripted answers go to the
// same questions object each time, so its record of shown questions grows across calls that share
// it. The job is local and is destroyed when this returns.
Save save(const QList<ResultRow>& rows, const PlacementPolicy& chosen, ScriptedSaveQuestions& questions)
{
    SaveJob job(rows, chosen);
    answerQuestionsWith(job, questions);
    QSignalSpy saved(&job, &SaveJob::rowSaved);
    QSignalSpy finished(&job, &SaveJob::finished);
    job.start();
    Save result;
    // Waits only if finished has not already been emitted. On a timeout it returns before first()
    // is called on an empty spy.
    if (finished.isEmpty() && !finished.wait(30000))
        return result;
    finished.wait(20); // a second finished() would be counted below
    // The first argument of the first emission, turned back into a SaveReport; this needs the
    // registration in initTestCase.
    result.report = finished.first().first().value<SaveReport>();
    result.rowSignals = int(saved.size());
    result.finishedSignals = int(finished.size());
    return result;
}

// A root folder with in/a/scan.tif, its reduced file, and out/.
struct Folders {
    QTemporaryDir root;
    QString at(const QString& relative) const { return root.filePath(relative); }
    // Writes the original at the input path and the reduced bytes under run/, then builds the row,
    // so the row is Reduced and its identity is taken from the written input.
    ResultRow reducedRow(const QString& input, const QByteArray& original, const QByteArray& reduced)
    {
        // Shared by every test in the process, so reduced paths never repeat, even across separate
        // Folders roots.
        static int serial = 0;
        writeFile(at(input), original);
        // Pre-increment: the first name is pelorn1.tif, so pelorn0.tif is never written by this
        // helper.
        const QString reducedPath = at(QStringLiteral("run/pelorn%1.tif").arg(++serial));
        writeFile(reducedPath, reduced);
        return row(at(input), reducedPath);
    }
};

} // namespace

// Saving the reduced files: destinations, names, questions before any write,
// the report per row, and that no file is ever lost or overwritten unasked.
class TestSaveJob : public QObject {
    Q_OBJECT
private slots:
    // Lets QSignalSpy keep SaveReport and PlaceOutcome arguments as QVariant values that
    // value<T>() can turn back.
    void initTestCase()
    {
        qRegisterMetaType<SaveReport>();
        qRegisterMetaType<PlaceOutcome>();
    }

    // Reduced naming puts "-reduced" before the part after the last dot and keeps its case.
    // Example: page.01.TIFF becomes page.01-reduced.TIFF. A dot in a folder name ("/in.dir/scan")
    // is not taken as a suffix.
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
        // The bool column picks the naming enum, so the table needs no enum column type.
        QCOMPARE(SaveRules::outputName(input, keepName ? SaveNaming::KeepName : SaveNaming::Reduced), name);
    }

    // A chosen folder is joined to the file name with exactly one slash, whatever slashes were
    // typed; "/out//x" gives "/out/x/scan-reduced.tif". With OriginalFolder the folder text is
    // ignored and the input's own folder /in/a is used.
    void destinationPaths_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        // Enums go through the data table as int and are cast back in the test function.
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
        const PlacementPolicy chosen = options(SaveDestination(destination), SaveNaming::Reduced, folder);
        QCOMPARE(chosen.destinationFor(QStringLiteral("/in/a/scan.tif")), path);
    }

    // " (n)" goes before the last suffix. A name whose only dot is the leading one counts as
    // having no suffix: ".scan" becomes ".scan (2)".
    void numberedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("reduced name") << "/out/scan-reduced.tif" << 2 << "/out/scan-reduced (2).tif";
        QTest::newRow("further dots") << "/out/page.01.TIFF" << 3 << "/out/page.01 (3).TIFF";
        QTest::newRow("no dot") << "/out/scan" << 2 << "/out/scan (2)";
        QTest::newRow("leading dot only") << "/out/.scan" << 2 << "/out/.scan (2)";
    }
    void numberedPaths()
    {
        QFETCH(QString, path);
        QFETCH(int, number);
        QFETCH(QString, numbered);
        QCOMPARE(numberedPath(path, number), numbered);
    }

    // All four destination and naming pairs. Paths are relative to the Folders root; row A is
    // in/a/scan.tif and row B is in/b/page.2.TIFF.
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
        Folders f;
        // The middle row points at run/pelorn0.tif, which reducedRow never creates, so row() marks
        // it Failed with no reduced file.
        const QList<ResultRow> rows { f.reducedRow(QStringLiteral("in/a/scan.tif"), "original a", "reduced"),
            row(f.at(QStringLiteral("in/b/broken.tif")), f.at(QStringLiteral("run/pelorn0.tif"))),
            f.reducedRow(QStringLiteral("in/b/page.2.TIFF"), "original b", "reduced b") };
        // The broken row's input is written only after row() has built it; its content is checked
        // at the end to show it was left untouched.
        writeFile(rows.at(1).inputPath, "original broken");
        QDir().mkpath(f.at(QStringLiteral("out")));
        // Only OriginalFolder with KeepName targets the input paths themselves, so it is the one
        // pair that asks the replace question and overwrites originals.
        const bool replacesOriginals
            = destination == int(SaveDestination::OriginalFolder) && naming == int(SaveNaming::KeepName);
        ScriptedSaveQuestions dialogs;
        // One Yes is queued for every pair, but only the replacing pair asks; the others leave it
        // unused.
        dialogs.yesNoAnswers.enqueue(true);

        const Save done = save(rows,
            options(SaveDestination(destination), SaveNaming(naming), f.at(QStringLiteral("out"))), dialogs);

        QCOMPARE(done.finishedSignals, 1);
        // rowSaved fires for all three rows, the failed one included, while finished fires exactly
        // once.
        QCOMPARE(done.rowSignals, 3);
        QCOMPARE(done.report.end, SaveReport::End::Written);
        QCOMPARE(done.report.savedCount(), 2);
        // Index 1 is the row built with no reduced file.
        QCOMPARE(done.report.rows.at(1).status, PlaceStatus::NotReduced);
        // The failed row is named: not every file of the job was saved.
        QCOMPARE(done.report.messageText(),
            QStringLiteral("Saved 2 of 3 files.\n\nNot saved:\nnot reduced: the conversion failed (1 "
                           "file):\n%1: the converter wrote no file")
                .arg(rows.at(1).inputPath));
        QCOMPARE(readAll(f.at(savedA)), QByteArray("reduced"));
        QCOMPARE(readAll(f.at(savedB)), QByteArray("reduced b"));
        QCOMPARE(readAll(rows.at(1).inputPath), QByteArray("original broken"));
        QCOMPARE(readAll(rows.at(0).inputPath),
            replacesOriginals ? QByteArray("reduced") : QByteArray("original a"));
        // The question record proves that the three non-replacing pairs asked nothing.
        QCOMPARE(dialogs.shownOf(ScriptedSaveQuestions::Kind::Question).size(), replacesOriginals ? 1 : 0);
        const int filesInOut
            = int(QDir(f.at(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size());
        // Counting hidden files as well shows that out/ holds exactly the two saved copies and no
        // temporaries. It stays empty when saving beside the originals.
        QCOMPARE(filesInOut, destination == int(SaveDestination::ChosenFolder) ? 2 : 0);
        QVERIFY(leftoverTemporaries(f.at(QStringLiteral("in/a"))).isEmpty());
    }

    void twoRowsWithOneNameNeverOverwriteEachOther()
    {
        Folders f;
        // Three inputs in different folders share the name scan.tif, so all three map to
        // out/scan-reduced.tif in a chosen folder.
        const QList<ResultRow> rows { f.reducedRow(QStringLiteral("x/scan.tif"), "original x", "first"),
            f.reducedRow(QStringLiteral("y/scan.tif"), "original y", "second"),
            f.reducedRow(QStringLiteral("z/scan.tif"), "original z", "third") };
        QDir().mkpath(f.at(QStringLiteral("out")));
        ScriptedSaveQuestions dialogs;
        const Save done = save(rows,
            options(SaveDestination::ChosenFolder, SaveNaming::Reduced, f.at(QStringLiteral("out"))),
            dialogs);
        // Numbering follows row order: the first row gets the plain name, and later rows get (2)
        // and (3). No row overwrites another.
        QCOMPARE(readAll(f.at(QStringLiteral("out/scan-reduced.tif"))), QByteArray("first"));
        QCOMPARE(readAll(f.at(QStringLiteral("out/scan-reduced (2).tif"))), QByteArray("second"));
        QCOMPARE(readAll(f.at(QStringLiteral("out/scan-reduced (3).tif"))), QByteArray("third"));
        QCOMPARE(done.report.savedCount(), 3);
        QVERIFY(dialogs.shown.isEmpty()); // nothing existed: no question
        // The report still starts with "Done." and then lists each numbered save as "input as
        // destination".
        const QString message = done.report.messageText();
        QVERIFY2(
            message.startsWith(QStringLiteral("Done.\n\nSaved under a numbered name")), qPrintable(message));
        QVERIFY(message.contains(rows.at(1).inputPath + QStringLiteral(" as ")
            + f.at(QStringLiteral("out/scan-reduced (2).tif"))));
    }

    void oneFileIsPlannedOnItsOwn()
    {
        Folders f;
        // The original "original a" is 10 bytes and the reduced "ra" is 2, which gives the byte
        // counts checked below.
        const ResultRow smaller = f.reducedRow(QStringLiteral("in/a.tif"), "original a", "ra");
        // A default policy whose only change is that originals may not be replaced.
        PlacementPolicy refuse;
        refuse.mayReplaceOriginals = false;
        // out/ was never created, yet the plan is still WriteNew; planning alone does not check
        // the folder.
        const PlannedSave free = planOne(smaller, f.at(QStringLiteral("out/a.tif")), refuse);
        QCOMPARE(free.action, PlaceAction::WriteNew);
        QCOMPARE(free.bytesBefore, qint64(10));
        QCOMPARE(free.bytesAfter, qint64(2));
        QVERIFY(!free.numbered);
        // A row without its reduced file plans nothing.
        ResultRow failed = smaller;
        // With no reduced path and state Failed, the plan is Settled with ConversionFailed and no
        // destination.
        failed.reducedPath.clear();
        failed.state = RowState::Failed;
        const PlannedSave nothing = planOne(failed, f.at(QStringLiteral("out/a.tif")), refuse);
        QCOMPARE(nothing.action, PlaceAction::Settled);
        QCOMPARE(nothing.settled.reason, PlaceReason::ConversionFailed);
        QVERIFY(nothing.destination.isEmpty());
    }

    void questionsAreSignalsAskedAfterStartReturns()
    {
        Folders f;
        const ResultRow smaller = f.reducedRow(QStringLiteral("in/a.tif"), "original a", "ra");
        // No answerQuestionsWith here: the test watches the question signal and answers it by
        // hand.
        SaveJob job({ smaller }, options(SaveDestination::OriginalFolder, SaveNaming::KeepName));
        QSignalSpy asked(&job, &SaveJob::replaceOriginalsAsked);
        QSignalSpy finished(&job, &SaveJob::finished);
        job.start();
        // The question is emitted only after start() returns, so a receiver connected to the job
        // can show a dialog without blocking inside start().
        QCOMPARE(asked.size(), 0); // no question inside start()
        QVERIFY(asked.wait(5000));
        QCOMPARE(asked.first().first().toString(), SaveJob::replaceOriginalsQuestion(1));
        // The job holds until it gets an answer: it does not finish within 300 ms, and the
        // original is still unchanged.
        QVERIFY(!finished.wait(300)); // nothing goes on until the answer
        QCOMPARE(readAll(smaller.inputPath), QByteArray("original a"));
        // A Yes resumes the job, which replaces the original with "ra" and reports Replaced.
        job.answerReplaceOriginals(true);
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().value<SaveReport>().rows.first().status, PlaceStatus::Replaced);
        QCOMPARE(readAll(smaller.inputPath), QByteArray("ra"));
    }

    void missingOrNonFolderDestinationWritesNothing_data()
    {
        // An empty folder text, a path that does not exist, and a path that names a file.
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("a file") << QStringLiteral("in/scan.tif");
    }
    void missingOrNonFolderDestinationWritesNothing()
    {
        QFETCH(QString, folder);
        Folders f;
        const QList<ResultRow> rows { f.reducedRow(QStringLiteral("in/scan.tif"), "original", "reduced") };
        // An empty text stays empty; the others are made absolute under the root. in/scan.tif
        // exists as a file because reducedRow wrote it.
        const QString typed = folder.isEmpty() ? folder : f.at(folder);
        ScriptedSaveQuestions dialogs;
        const Save done
            = save(rows, options(SaveDestination::ChosenFolder, SaveNaming::KeepName, typed), dialogs);
        // With no usable folder the job ends FolderMissing before any row is handled, asks nothing
        // and writes nothing.
        QCOMPARE(done.report.end, SaveReport::End::FolderMissing);
        QCOMPARE(done.rowSignals, 0);
        QCOMPARE(readAll(rows.first().inputPath), QByteArray("original"));
        QVERIFY(dialogs.shown.isEmpty());

        // The folder text is not looked at when saving beside the originals.
        const Save beside
            = save(rows, options(SaveDestination::OriginalFolder, SaveNaming::Reduced, typed), dialogs);
        QCOMPARE(beside.report.end, SaveReport::End::Written);
        QCOMPARE(readAll(f.at(QStringLiteral("in/scan-reduced.tif"))), QByteArray("reduced"));
    }

    void unrelatedExistingFileIsReplacedOnlyWhenTheUserSaysSo_data()
    {
        // The answer given to the existing-files question, as an ExistingFilesChoice value.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("report"); // the unrelated file afterwards
        QTest::addColumn<QByteArray>("other"); // a second row whose destination was free
        // With Cancel, the second row's free destination is never written; "<missing>" is what
        // this test expects readAll to give there.
        QTest::newRow("Escape") << int(ExistingFilesChoice::Cancel) << QByteArray("unrelated report")
                                << QByteArray("<missing>");
        QTest::newRow("Skip") << int(ExistingFilesChoice::Skip) << QByteArray("unrelated report")
                              << QByteArray("reduced scan");
        QTest::newRow("Replace") << int(ExistingFilesChoice::Replace) << QByteArray("reduced report")
                                 << QByteArray("reduced scan");
    }
    void unrelatedExistingFileIsReplacedOnlyWhenTheUserSaysSo()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, report);
        QFETCH(QByteArray, other);
        Folders f;
        // The originals are longer than their reduced bytes, so neither row raises the
        // larger-results question.
        const QList<ResultRow> rows { f.reducedRow(QStringLiteral("in/report.tif"), "original report, larger",
                                          "reduced report"),
            f.reducedRow(QStringLiteral("in/scan.tif"), "original scan, larger", "reduced scan") };
        // A file not made by the job sits at the first row's destination, in/report-reduced.tif.
        const QString unrelated = f.at(QStringLiteral("in/report-reduced.tif"));
        writeFile(unrelated, "unrelated report");
        ScriptedSaveQuestions dialogs;
        dialogs.existingAnswers.enqueue(ExistingFilesChoice(answer));

        const Save done = save(rows, options(SaveDestination::OriginalFolder, SaveNaming::Reduced), dialogs);

        const auto asked = dialogs.shownOf(ScriptedSaveQuestions::Kind::ExistingFiles);
        // Exactly one existing-files question is asked, and it names only the occupied
        // destination, not the free one.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, SaveJob::existingFilesQuestion({ unrelated }));
        // (The box's title is the window's business: tests/ui/results/test_dialogsavequestions.)
        QCOMPARE(readAll(unrelated), report);
        QCOMPARE(readAll(f.at(QStringLiteral("in/scan-reduced.tif"))), other);
        const QString message = done.report.messageText();
        switch (ExistingFilesChoice(answer)) {
        // Cancel declines the whole save: no rowSaved signals, nothing written, the free row
        // included.
        case ExistingFilesChoice::Cancel:
            QCOMPARE(done.report.end, SaveReport::End::Declined);
            QCOMPARE(done.rowSignals, 0);
            break;
        case ExistingFilesChoice::Skip:
            // Skip leaves the unrelated file alone but still saves the other row. The skipped
            // destination in the message is the input's absolute folder plus the reduced name.
            QCOMPARE(message,
                QStringLiteral("Saved 1 of 2 files.\n\nNot saved:\na file already exists at the destination "
                               "(skipped) (1 "
                               "file):\n%1: %2 already exists (skipped)")
                    .arg(rows.first().inputPath,
                        SaveRules::outputName(rows.first().inputPath, SaveNaming::Reduced)
                            .prepend(QFileInfo(rows.first().inputPath).absolutePath() + QLatin1Char('/'))));
            break;
        case ExistingFilesChoice::Replace:
            QCOMPARE(message, QStringLiteral("Done."));
            break;
        }
        // Whatever the answer, no temporary copy is left in in/.
        QVERIFY(leftoverTemporaries(f.at(QStringLiteral("in"))).isEmpty());
    }

    void replacingOriginalsAsksOnceAndNoWritesNothing_data()
    {
        QTest::addColumn<bool>("yes");
        // When true, the chosen folder is the originals' own folder, typed with a trailing slash,
        // so KeepName targets the inputs just as OriginalFolder does.
        QTest::addColumn<bool>("chosenFolder"); // "Save results to this folder" at the originals' folder
        QTest::newRow("No") << false << false;
        QTest::newRow("Yes") << true << false;
        QTest::newRow("folder of the originals, No") << false << true;
        QTest::newRow("folder of the originals, Yes") << true << true;
    }
    void replacingOriginalsAsksOnceAndNoWritesNothing()
    {
        QFETCH(bool, yes);
        QFETCH(bool, chosenFolder);
        Folders f;
        const QList<ResultRow> rows { f.reducedRow(QStringLiteral("in/one.tif"), "original one", "small 1"),
            f.reducedRow(QStringLiteral("in/two.tif"), "original two", "small 2") };
        ScriptedSaveQuestions dialogs;
        dialogs.yesNoAnswers.enqueue(yes);
        const PlacementPolicy chosen = chosenFolder
            ? options(SaveDestination::ChosenFolder, SaveNaming::KeepName, f.at(QStringLiteral("in/")))
            : options(SaveDestination::OriginalFolder, SaveNaming::KeepName);
        // One Yes or No answers the whole job.
        const Save done = save(rows, chosen, dialogs);

        // Both rows replace originals, but the question is asked once and counts both files.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, ScriptedSaveQuestions::Kind::Question);
        QCOMPARE(dialogs.shown.first().text,
            QStringLiteral("Replace 2 original files with their reduced files?\n\nThe originals cannot be "
                           "brought back."));
        QCOMPARE(readAll(rows.at(0).inputPath), yes ? QByteArray("small 1") : QByteArray("original one"));
        QCOMPARE(readAll(rows.at(1).inputPath), yes ? QByteArray("small 2") : QByteArray("original two"));
        // No declines the save and leaves both originals as they were; Yes replaces both.
        QCOMPARE(done.report.end, yes ? SaveReport::End::Written : SaveReport::End::Declined);
        if (yes) {
            QCOMPARE(done.report.rows.at(0).status, PlaceStatus::Replaced);
            QCOMPARE(done.report.messageText(), QStringLiteral("Done."));
        }
        // in/ still holds exactly two files, so neither answer left copies or temporaries beside
        // the originals.
        QCOMPARE(QDir(f.at(QStringLiteral("in"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void largerResultNeverReplacesItsOriginal()
    {
        Folders f;
        // fax.tif's 5-byte original gets a 10-byte result, reported as +100 %. scan.tif's result
        // is smaller.
        const QList<ResultRow> rows { f.reducedRow(QStringLiteral("in/fax.tif"), "12345", "1234567890"),
            f.reducedRow(QStringLiteral("in/scan.tif"), "original scan", "small") };
        ScriptedSaveQuestions dialogs;
        dialogs.yesNoAnswers.enqueue(true);
        const Save done = save(rows, options(SaveDestination::OriginalFolder, SaveNaming::KeepName), dialogs);
        // The replace question counts only the row that will actually replace its original.
        QCOMPARE(dialogs.shownOf(ScriptedSaveQuestions::Kind::Question).first().text,
            SaveJob::replaceOriginalsQuestion(1)); // only the smaller one is counted
        QVERIFY(SaveJob::replaceOriginalsQuestion(1).startsWith(
            QStringLiteral("Replace 1 original file with its")));
        QCOMPARE(readAll(rows.at(0).inputPath), QByteArray("12345"));
        QCOMPARE(readAll(rows.at(1).inputPath), QByteArray("small"));
        // The larger result is kept aside with status KeptLarger, and its original "12345" is
        // unchanged.
        QCOMPARE(done.report.rows.at(0).status, PlaceStatus::KeptLarger);
        QCOMPARE(done.report.messageText(),
            QStringLiteral(
                "Saved 1 of 2 files.\n\nNot saved:\nkept because not smaller than the original (1 file):\n"
                "%1: kept because larger than the original (+100 %)")
                .arg(rows.at(0).inputPath));

        // Every result larger: nothing to replace, so no question; nothing written.
        ScriptedSaveQuestions quiet;
        // A job of only the larger row has nothing to replace, so it asks nothing, saves nothing
        // and is not allSaved.
        const Save none
            = save({ rows.at(0) }, options(SaveDestination::OriginalFolder, SaveNaming::KeepName), quiet);
        QVERIFY(quiet.shown.isEmpty());
        QCOMPARE(none.report.savedCount(), 0);
        QVERIFY(!none.report.allSaved());
        QCOMPARE(readAll(rows.at(0).inputPath), QByteArray("12345"));
    }

    // Every file of the job is in the message: "Done." only when each has its
    // reduced copy saved; the others are named with their reason, grouped.
    void filesWithoutAResultAreNamedWithTheirReason_data()
    {
        // Each entry is one row's RowState as an int; non-Reduced rows lose their reduced file in
        // the test below.
        QTest::addColumn<QList<int>>("states"); // one row each; Reduced rows get a smaller reduced file
        QTest::addColumn<QString>("reason"); // the converter's reason for the Failed rows
        QTest::addColumn<QString>("message"); // %1, %2... are the rows' input paths
        const int reduced = int(RowState::Reduced);
        const int failed = int(RowState::Failed);
        const int stopped = int(RowState::Stopped);
        const int notStarted = int(RowState::NotStarted);
        // Failed rows are grouped under one heading with the file count, and each line shows the
        // converter's reason.
        QTest::newRow("all failed")
            << QList<int> { failed, failed, failed } << "CCITT G4 needs a black-and-white image"
            << "Saved 0 of 3 files.\n\nNot saved:\n"
               "not reduced: the conversion failed (3 files):\n%1: CCITT G4 needs a black-and-white image\n"
               "%2: CCITT G4 needs a black-and-white image\n%3: CCITT G4 needs a black-and-white image";
        QTest::newRow("one failed") << QList<int> { reduced, failed } << "not a TIFF file"
                                    << "Saved 1 of 2 files.\n\nNot saved:\nnot reduced: the conversion "
                                       "failed (1 file):\n%2: not a TIFF file";
        // An empty reason is shown as "the converter wrote no file".
        QTest::newRow("failed without a reason")
            << QList<int> { failed } << QString()
            << "Saved 0 of 1 files.\n\nNot saved:\nnot reduced: the conversion failed (1 file):\n%1: the "
               "converter wrote no file";
        // Stopped and NotStarted rows share the "run was stopped" group, and their lines carry no
        // reason.
        QTest::newRow("stopped") << QList<int> { reduced, stopped, notStarted, notStarted } << QString()
                                 << "Saved 1 of 4 files.\n\nNot saved:\n"
                                    "not reduced: the run was stopped (3 files):\n%2\n%3\n%4";
        QTest::newRow("stopped at the last file")
            << QList<int> { reduced, stopped } << QString()
            << "Saved 1 of 2 files.\n\nNot saved:\nnot reduced: the run was stopped (1 file):\n%2";
        QTest::newRow("failed and stopped")
            << QList<int> { failed, stopped, notStarted } << "disk image damaged"
            << "Saved 0 of 3 files.\n\nNot saved:\nnot reduced: the conversion failed (1 file):\n%1: disk "
               "image damaged\n"
               "not reduced: the run was stopped (2 files):\n%2\n%3";
        // A Skipped row shows the failureReason set below, which names the first row's input.
        QTest::newRow("skipped") << QList<int> {
            reduced, int(RowState::Skipped)
        } << QString() << "Saved 1 of 2 files.\n\nNot saved:\nskipped (1 file):\n%2: the same file as %1";
        QTest::newRow("all reduced") << QList<int> { reduced, reduced } << QString() << "Done.";
    }
    void filesWithoutAResultAreNamedWithTheirReason()
    {
        QFETCH(QList<int>, states);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        Folders f;
        QList<ResultRow> rows;
        for (const int state : states) {
            // Inputs are numbered from 1 in row order, matching the %1, %2 placeholders in the
            // expected message.
            const QString input = QStringLiteral("in/file%1.tif").arg(rows.size() + 1);
            rows.append(f.reducedRow(input, "original bytes", "reduced"));
            if (RowState(state) == RowState::Reduced)
                continue;
            // The reduced file is deleted and its path cleared, so only the state and reason given
            // here decide how the row is reported.
            QFile::remove(rows.last().reducedPath);
            rows.last().reducedPath.clear();
            rows.last().state = RowState(state);
            rows.last().failureReason = RowState(state) == RowState::Skipped
                ? QStringLiteral("the same file as ") + rows.first().inputPath
                : reason;
        }
        QString expected = message;
        // Placeholders are filled with the rows' absolute input paths. Tables here hold at most
        // four rows, so %1 never overlaps a two-digit placeholder.
        for (int index = 0; index < rows.size(); ++index)
            expected.replace(QLatin1Char('%') + QString::number(index + 1), rows.at(index).inputPath);
        QDir().mkpath(f.at(QStringLiteral("out")));
        ScriptedSaveQuestions dialogs;
        const Save done = save(rows,
            options(SaveDestination::ChosenFolder, SaveNaming::Reduced, f.at(QStringLiteral("out"))),
            dialogs);

        QCOMPARE(done.report.end, SaveReport::End::Written);
        QCOMPARE(done.report.rows.size(), rows.size());
        QCOMPARE(done.report.messageText(), expected);
        // allSaved is true exactly when the message is the bare "Done.".
        QCOMPARE(done.report.allSaved(), expected == QStringLiteral("Done."));
        QVERIFY(dialogs.shown.isEmpty());
        const int reducedRows = int(states.count(int(RowState::Reduced)));
        // A chosen folder gets one file per Reduced row; failed, stopped and skipped rows write
        // nothing.
        QCOMPARE(QDir(f.at(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size(), reducedRows);
    }

    // Copies larger than their originals are written only when the user says
    // so, asked once before anything is written; replacing never asks (a
    // larger result never replaces its original).
    void largerCopiesAreAskedAboutOnce_data()
    {
        QTest::addColumn<int>("destination");
        // The count of larger rows put first. Beside the originals only one is used.
        QTest::addColumn<int>("larger"); // rows with a larger result; one smaller row follows
        QTest::addColumn<bool>("yes");
        const int folder = int(SaveDestination::ChosenFolder);
        const int beside = int(SaveDestination::OriginalFolder);
        QTest::newRow("folder, Yes") << folder << 2 << true;
        QTest::newRow("folder, No") << folder << 2 << false;
        QTest::newRow("beside, Yes") << beside << 1 << true;
        QTest::newRow("beside, No") << beside << 1 << false;
        // With no larger row the queued answer is never used, and no question is shown.
        QTest::newRow("none larger") << folder << 0 << false;
    }
    void largerCopiesAreAskedAboutOnce()
    {
        QFETCH(int, destination);
        QFETCH(int, larger);
        QFETCH(bool, yes);
        Folders f;
        QList<ResultRow> rows;
        for (int index = 0; index < larger; ++index)
            rows.append(f.reducedRow(QStringLiteral("in/large%1.tif").arg(index), "1234", "12345678"));
        rows.append(f.reducedRow(QStringLiteral("in/small.tif"), "original small", "small"));
        QDir().mkpath(f.at(QStringLiteral("out")));
        const PlacementPolicy chosen
            = options(SaveDestination(destination), SaveNaming::Reduced, f.at(QStringLiteral("out")));
        ScriptedSaveQuestions dialogs;
        dialogs.largerAnswers.enqueue(yes);

        const Save done = save(rows, chosen, dialogs);

        const auto asked = dialogs.shownOf(ScriptedSaveQuestions::Kind::Larger);
        // At most one question is asked, however many larger rows there are, and it lists their
        // inputs in row order.
        QCOMPARE(dialogs.shown.size(), larger > 0 ? 1 : 0);
        if (larger > 0)
            QCOMPARE(asked.first().text, SaveJob::largerResultsQuestion(inputsOf(rows.mid(0, larger))));
        QStringList larges;
        QStringList kept;
        for (int index = 0; index < rows.size(); ++index) {
            // Whether a row was saved is read from the disk at its destination, then checked
            // against the report's status.
            const bool written = QFileInfo::exists(chosen.destinationFor(rows.at(index).inputPath));
            const bool isLarger = index < larger;
            QCOMPARE(written, !isLarger || yes);
            QCOMPARE(
                done.report.rows.at(index).status, written ? PlaceStatus::Saved : PlaceStatus::KeptLarger);
            // Both lists get an entry for every row, then lose the last one, the smaller row, so
            // only the larger rows remain.
            larges << rows.at(index).inputPath + QStringLiteral(" (+100 %)");
            kept << rows.at(index).inputPath
                    + QStringLiteral(": kept because larger than the original (+100 %)");
        }
        larges.removeLast();
        kept.removeLast();
        QString message = QStringLiteral("Done.");
        // Yes: all rows are saved and the larger ones are listed with their growth. No: only the
        // smaller row is saved, and the larger rows are grouped as kept, with "file" or "files"
        // chosen by their count.
        if (larger > 0 && yes)
            message = QStringLiteral("Saved %1 of %1 files.\n\nSaved larger than the original:\n%2")
                          .arg(rows.size())
                          .arg(larges.join(QLatin1Char('\n')));
        else if (larger > 0)
            message = QStringLiteral("Saved 1 of %1 files.\n\nNot saved:\n%2")
                          .arg(rows.size())
                          .arg(QStringLiteral("kept because not smaller than the original (%1 %2):\n%3")
                                   .arg(larger)
                                   .arg(larger == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                                   .arg(kept.join(QLatin1Char('\n'))));
        QCOMPARE(done.report.messageText(), message);
    }

    void largerCopiesAskedAboutInTheirOwnWords()
    {
        // The wording changes with the count: "files are ... their originals ... them" for
        // several, "file is ... its original ... it" for one.
        QCOMPARE(SaveJob::largerResultsQuestion({ "/a.tif", "/b.tif", "/c.tif" }),
            QStringLiteral("3 reduced files are not smaller than their originals:\n/a.tif\n/b.tif\n/c.tif\n\n"
                           "Save them too?"));
        QCOMPARE(SaveJob::largerResultsQuestion({ "/a.tif" }),
            QStringLiteral("1 reduced file is not smaller than its original:\n/a.tif\n\nSave it too?"));
        // Past ten names the rest are counted.
        QStringList many;
        for (int index = 1; index <= 12; ++index)
            many << QStringLiteral("/s%1.tif").arg(index);
        // With twelve names, the first ten are listed and the last two are counted as "and 2
        // more"; /s11.tif is not shown.
        QVERIFY(SaveJob::largerResultsQuestion(many).contains(QStringLiteral("/s10.tif\nand 2 more\n\n")));
        QVERIFY(!SaveJob::largerResultsQuestion(many).contains(QStringLiteral("/s11.tif")));
    }

    void largerCopiesLeftOutAreNotAskedAboutAgainAsExistingFiles()
    {
        Folders f;
        const QList<ResultRow> rows { f.reducedRow(QStringLiteral("in/large.tif"), "1234", "12345678"),
            f.reducedRow(QStringLiteral("in/small.tif"), "original small", "small") };
        // Both rows' destinations are already taken by files the job did not write.
        writeFile(f.at(QStringLiteral("in/large-reduced.tif")), "unrelated");
        writeFile(f.at(QStringLiteral("in/small-reduced.tif")), "unrelated too");
        ScriptedSaveQuestions dialogs;
        dialogs.largerAnswers.enqueue(false);
        dialogs.existingAnswers.enqueue(ExistingFilesChoice::Replace);
        const Save done = save(rows, options(SaveDestination::OriginalFolder, SaveNaming::Reduced), dialogs);
        // The larger-results question comes first. After No, the existing-files question lists
        // only the small row's destination, because the larger row was already left out.
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown.at(0).kind, ScriptedSaveQuestions::Kind::Larger);
        QCOMPARE(dialogs.shown.at(1).text,
            SaveJob::existingFilesQuestion({ f.at(QStringLiteral("in/small-reduced.tif")) }));
        // The left-out larger row's occupied destination keeps its unrelated content, while
        // Replace overwrote the small row's destination.
        QCOMPARE(readAll(f.at(QStringLiteral("in/large-reduced.tif"))), QByteArray("unrelated"));
        QCOMPARE(readAll(f.at(QStringLiteral("in/small-reduced.tif"))), QByteArray("small"));
        QCOMPARE(done.report.rows.at(0).status, PlaceStatus::KeptLarger);
    }

    void unwritableFolderIsReportedNotDone_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::newRow("chosen folder") << false;
        QTest::newRow("beside the originals") << true;
    }
    void unwritableFolderIsReportedNotDone()
    {
        QFETCH(bool, beside);
        Folders f;
        const QList<ResultRow> rows { f.reducedRow(QStringLiteral("in/scan.tif"), "original", "reduced") };
        const QString folder = f.at(beside ? QStringLiteral("in") : QStringLiteral("out"));
        QDir().mkpath(folder);
        // The support helper tries to make the folder unwritable. If it cannot, the test is
        // skipped with the helper's reason, not failed.
        UnwritableFolder locked;
        QString why;
        if (!locked.make(folder, &why))
            QSKIP(qPrintable(QStringLiteral("no unwritable folder can be made: ") + why));
        ScriptedSaveQuestions dialogs;
        const Save done = save(rows,
            options(beside ? SaveDestination::OriginalFolder : SaveDestination::ChosenFolder,
                SaveNaming::Reduced, folder),
            dialogs);
        // The row fails, the message names the folder that refused the write, and no copy appears
        // there.
        QCOMPARE(done.report.rows.first().status, PlaceStatus::Failed);
        QCOMPARE(done.report.messageText(),
            QStringLiteral("Saved 0 of 1 files.\n\nNot saved:\ncould not be written (1 file):\n%1: no "
                           "permission to write in %2")
                .arg(rows.first().inputPath, folder));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/scan-reduced.tif")));
    }

    void fullDiskIsReportedAndLeavesNothingBehind()
    {
        Folders f;
        const QString disk = f.at(QStringLiteral("small disk"));
        QDir().mkpath(disk);
        // The support helper mounts a small disk at that folder; if it cannot, the test is
        // skipped.
        SmallDisk small;
        QString why;
        if (!small.mount(disk, 64, &why))
            QSKIP(qPrintable(QStringLiteral("no small disk can be mounted: ") + why));
        // The test expects the 256 KiB copy not to fit on the disk and the four-byte copy to fit.
        const QList<ResultRow> rows { f.reducedRow(QStringLiteral("in/big.tif"), QByteArray(512 * 1024, 'o'),
                                          QByteArray(256 * 1024, 'r')),
            f.reducedRow(QStringLiteral("in/tiny.tif"), "original", "tiny") };
        ScriptedSaveQuestions dialogs;
        const Save done
            = save(rows, options(SaveDestination::ChosenFolder, SaveNaming::Reduced, disk), dialogs);
        // A full disk fails only that row; the next row is still saved.
        QCOMPARE(done.report.rows.at(0).status, PlaceStatus::Failed);
        QCOMPARE(OutcomeWords::reasonText(done.report.rows.at(0)), QStringLiteral("disk full"));
        QCOMPARE(done.report.rows.at(1).status, PlaceStatus::Saved);
        QCOMPARE(done.report.messageText(),
            QStringLiteral("Saved 1 of 2 files.\n\nNot saved:\ncould not be written (1 file):\n%1: disk full")
                .arg(rows.at(0).inputPath));
        // The disk holds only the saved copy, so the failed write left no partial file or
        // temporary behind.
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("tiny-reduced.tif") });
    }

    void failedWriteLeavesTheOriginalIntact()
    {
        // A file-size limit makes the copy fail part-way, for root as well.
        Folders f;
        // The row's files are written before the size limit is set, since both are larger than
        // that limit.
        const QList<ResultRow> rows { f.reducedRow(
            QStringLiteral("in/scan.tif"), QByteArray(512 * 1024, 'o'), QByteArray(256 * 1024, 'r')) };
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // test process.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit previous;
        ::getrlimit(RLIMIT_FSIZE, &previous);
        struct rlimit small = previous;
        // Lowers only the soft limit, to 16 KiB, below the 256 KiB copy. The previous limits are
        // put back right after the save.
        small.rlim_cur = 16 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        ScriptedSaveQuestions dialogs;
        // Yes lets the job try to replace the original, which is the write that must fail.
        dialogs.yesNoAnswers.enqueue(true);
        const Save done = save(rows, options(SaveDestination::OriginalFolder, SaveNaming::KeepName), dialogs);
        ::setrlimit(RLIMIT_FSIZE, &previous);

        QCOMPARE(done.report.rows.first().status, PlaceStatus::Failed);
        QVERIFY(!OutcomeWords::reasonText(done.report.rows.first()).isEmpty());
        QVERIFY(!done.report.messageText().startsWith(QStringLiteral("Done.")));
        // The failed replace leaves the full 512 KiB original in place, with no temporary beside
        // it.
        QCOMPARE(readAll(rows.first().inputPath), QByteArray(512 * 1024, 'o'));
        QVERIFY(leftoverTemporaries(f.at(QStringLiteral("in"))).isEmpty());
    }

    void readOnlyOriginalIsReplacedAndStaysReadOnly()
    {
        QTemporaryDir root;
        const QString input = root.filePath(QStringLiteral("in/scan.tif"));
        writeFile(input, "original");
        // Makes the original read-only for owner and group before it is replaced.
        QFile::setPermissions(input, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        writeFile(root.filePath(QStringLiteral("run/pelorn1.tif")), "reduced");
        QVERIFY(writeFileSafely(root.filePath(QStringLiteral("run/pelorn1.tif")), input, WriteMode::Replace)
                    .ok());
        QCOMPARE(readAll(input), QByteArray("reduced"));
        // The 0x7077 mask drops the 0x0700 user bits Qt reports for the current user, keeping the
        // owner, group and other bits. The replaced file keeps its read-only mode.
        QCOMPARE(QFile::permissions(input) & 0x7077, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }

    void newFileGetsOrdinaryPermissions()
    {
        QTemporaryDir root;
        writeFile(root.filePath(QStringLiteral("run/pelorn1.tif")), "reduced");
        // With umask 022 a new file is expected to get 0644; the previous umask is restored right
        // after the write.
        const mode_t previous = ::umask(022);
        const WriteResult saved = writeFileSafely(root.filePath(QStringLiteral("run/pelorn1.tif")),
            root.filePath(QStringLiteral("new.tif")), WriteMode::NewFileOnly);
        ::umask(previous);
        QVERIFY(saved.ok());
        QCOMPARE(QFile::permissions(root.filePath(QStringLiteral("new.tif"))) & 0x7077,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                | QFileDevice::ReadOther);
    }

    void newFileOnlyNeverReplacesAndFoldersStayInTheWay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("new file only") << int(WriteMode::NewFileOnly);
        QTest::newRow("replace") << int(WriteMode::Replace);
    }
    // Runs once per mode against three targets: an existing file, a folder in the way, and a
    // missing parent folder.
    void newFileOnlyNeverReplacesAndFoldersStayInTheWay()
    {
        QFETCH(int, mode);
        QTemporaryDir root;
        const QString source = root.filePath(QStringLiteral("run/pelorn1.tif"));
        writeFile(source, "reduced");
        writeFile(root.filePath(QStringLiteral("out/there.tif")), "kept");
        // Writing a file inside out/scan.tif makes that path a folder.
        writeFile(root.filePath(QStringLiteral("out/scan.tif/inside")), "kept");
        const WriteResult onFile
            = writeFileSafely(source, root.filePath(QStringLiteral("out/there.tif")), WriteMode(mode));
        // NewFileOnly refuses an existing file and gives the "already exists" text; Replace
        // overwrites it.
        QCOMPARE(onFile.ok(), WriteMode(mode) == WriteMode::Replace);
        if (!onFile.ok())
            QCOMPARE(OutcomeWords::writeFailureText(onFile.failure, onFile.detail, QString()),
                QStringLiteral("a file of that name already exists"));
        QCOMPARE(readAll(root.filePath(QStringLiteral("out/there.tif"))),
            WriteMode(mode) == WriteMode::Replace ? QByteArray("reduced") : QByteArray("kept"));
        const WriteResult onFolder
            = writeFileSafely(source, root.filePath(QStringLiteral("out/scan.tif")), WriteMode(mode));
        // A folder at the destination fails in both modes and keeps its contents.
        QCOMPARE(onFolder.failure, WriteFailure::FolderInTheWay);
        QCOMPARE(readAll(root.filePath(QStringLiteral("out/scan.tif/inside"))), QByteArray("kept"));
        const WriteResult noFolder
            = writeFileSafely(source, root.filePath(QStringLiteral("gone/x.tif")), WriteMode(mode));
        // A missing parent folder is reported as "folder missing", and no temporary is left in
        // out/.
        QCOMPARE(OutcomeWords::writeFailureText(noFolder.failure, noFolder.detail, QString()),
            QStringLiteral("folder missing"));
        QVERIFY(leftoverTemporaries(root.filePath(QStringLiteral("out"))).isEmpty());
    }
};

// Runs the tests with a QCoreApplication, whose event loop the spies' wait calls use.
QTEST_GUILESS_MAIN(TestSaveJob)
#include "test_savejob.moc"
