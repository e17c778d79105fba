// "Load Sample/Example Files": recorded sample files that still exist and are
// not yet listed are appended, then the folder is offered; a load that adds
// nothing says why, and a record whose files are all gone is made again.

#include "engine/settings/TextScramble.h"
#include "fs/FolderScan.h"
#include "tests/support/TestServices.h"
#include "tests/ui/main/MainWindowTestKit.h"

#include <QStandardPaths>
#include <QTest>

using Kind = ScriptedDialogs::Kind;

// Each test gets a new window and new services from init. The temporary program folder lives as
// long as the test object, so init rebuilds its Samples folder every time.
class TestSampleFiles : public QObject {
    Q_OBJECT

    QTemporaryDir program;
    QString samples;
    // Built from folderFileListing, so the order is whatever that listing returns. The expected
    // job lists compare against this list directly.
    QStringList recorded; // full paths, in listing order
    std::unique_ptr<TestServices> t;
    std::unique_ptr<MainWindow> form;

    void pressLoad() { kit::button(*form, "PushButton8")->click(); }
    // The count adds up over a whole test, because the scripted dialogs are only replaced in init.
    int questionsAsked() const { return t->dialogs.shownOf(Kind::Question).size(); }

private slots:
    // Test mode keeps QStandardPaths away from the user's real folders for every test in this
    // class.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        samples = program.path() + "/Samples";
        // Removing the folder first stops a file left by an earlier test, such as four.tif, from
        // showing up in this test's listing.
        QDir(samples).removeRecursively();
        for (const char* name : { "one.tif", "two.tif", "three.tif" })
            testfiles::writeFile(samples + "/" + name);
        recorded.clear();
        for (const QString& name : folderFileListing(samples, "*.*"))
            recorded.append(samples + "/" + name);
        // The program folder is set before the window is built, so the window looks for samples
        // under this temporary folder.
        t = std::make_unique<TestServices>();
        t->folders.program = program.path();
        form = std::make_unique<MainWindow>(t->services());
        form->startUp();
    }

    void cleanup()
    {
        // The window goes first because it was built from t's services and must not outlive them.
        form.reset();
        t.reset();
    }

    void loadedOnceThenSaidToBeListedWithoutAsking()
    {
        pressLoad();
        QCOMPARE(form->jobEntries(), recorded);
        QCOMPARE(questionsAsked(), 1);
        // The second press finds every sample already listed. It adds nothing, asks no question
        // and shows one message instead.
        pressLoad();
        QCOMPARE(form->jobEntries(), recorded);
        QCOMPARE(questionsAsked(), 1); // adding nothing asks nothing
        const QList<ScriptedDialogs::Shown> messages = t->dialogs.shownOf(Kind::Message);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QString("The sample files are already in the list."));
        QCOMPARE(messages[0].title, QString("Velmora"));
        const ScriptedDialogs::Shown question = t->dialogs.shownOf(Kind::Question).first();
        QCOMPARE(question.title, QString("Velmora"));
        QCOMPARE(question.text,
            QString("Would you like this software to open the folder where these sample files are stored (so "
                    "that "
                    "you can view them before working with them)?"));
        // No answer was queued, so the scripted question answers No and the shell is never asked
        // to open the folder.
        QVERIFY(t->shell.openedFolders.isEmpty()); // unscripted answer: No
    }

    void yesOpensTheSampleFolder()
    {
        t->dialogs.yesNoAnswers.enqueue(true);
        pressLoad();
        // The folder is offered with a trailing slash after the Samples path.
        QCOMPARE(t->shell.openedFolders, QStringList { samples + "/" });
    }

    // two.tif is gone, so it is skipped. four.tif was written after recorded was built, so it is
    // not part of the record and is not loaded.
    void deletedSkippedAndLaterFilesNeverLoaded()
    {
        QFile::remove(samples + "/two.tif");
        testfiles::writeFile(samples + "/four.tif");
        pressLoad();
        QStringList expected = recorded;
        expected.removeAll(samples + "/two.tif");
        QCOMPARE(form->jobEntries(), expected);
    }

    void entryDifferingInCaseDoesNotCount()
    {
        // Matching is case-sensitive. The upper-case copy does not count as listed, so all
        // recorded files are still appended after it.
        form->addJobEntry(recorded[0].toUpper());
        pressLoad();
        QCOMPARE(form->jobEntries(), QStringList { recorded[0].toUpper() } + recorded);
    }

    void withoutSampleFolderNothingIsAddedAndThatIsSaid()
    {
        // With no Samples folder at all, nothing is added, no question is asked, and the message
        // names the folder that was searched.
        QDir(samples).removeRecursively();
        pressLoad();
        QVERIFY(form->jobEntries().isEmpty());
        QCOMPARE(questionsAsked(), 0);
        QVERIFY(t->shell.openedFolders.isEmpty());
        const QList<ScriptedDialogs::Shown> messages = t->dialogs.shownOf(Kind::Message);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QString("No sample files were found in " + samples + "."));
    }

    void samplesOfAGoneCopyAreRecordedAgainFromTheRunningProgram()
    {
        // The stored record points only at a file that no longer exists. Loading therefore records
        // the running program's samples again: afterwards the stored value unscrambles to the
        // listing joined with '|'.
        t->settings.write("Snapshot", scrambleText("/gone/build/Samples/one.tif", kScrambleKey));
        pressLoad();
        QCOMPARE(form->jobEntries(), recorded);
        QCOMPARE(unscrambleText(t->settings.values().value("Snapshot"), kScrambleKey), recorded.join('|'));
        QCOMPARE(questionsAsked(), 1);
        QVERIFY(t->dialogs.shownOf(Kind::Message).isEmpty());
    }

    void folderOpeningThatFailsLaterIsSaid()
    {
        // With failsLater set, the opener reports its failure only when reportLateFailures is
        // called.
        t->shell.failsLater = true;
        t->dialogs.yesNoAnswers.enqueue(true);
        pressLoad();
        QCOMPARE(t->shell.openedFolders, QStringList { samples + "/" });
        QVERIFY(t->dialogs.shownOf(Kind::Message).isEmpty()); // the opener has not ended yet
        t->shell.reportLateFailures();
        const QList<ScriptedDialogs::Shown> messages = t->dialogs.shownOf(Kind::Message);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.startsWith("The folder could not be opened:"));
        QVERIFY(messages[0].text.contains(samples + "/"));
        QCOMPARE(messages[0].title, QString("Velmora"));
    }

    // Nothing is pressed here, so startUp alone has already written the record, and it did so
    // without any error dialog.
    void recordMatchesTheListingJoinedWithBars()
    {
        QCOMPARE(unscrambleText(t->settings.values().value("Snapshot"), kScrambleKey), recorded.join('|'));
        QVERIFY(t->dialogs.errorTexts().isEmpty());
    }
};

QTEST_MAIN(TestSampleFiles)
#include "test_sample_files.moc"
