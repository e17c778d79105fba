// "Add All TIFF File(s) In Folder": the extension prompt, the folder picker,
// the settings they write, the busy state during the scan and the files taken.

#include "tests/support/NoFreeDescriptors.h"
#include "tests/support/TestServices.h"
#include "tests/ui/main/MainWindowTestKit.h"

#include <QStandardPaths>
#include <QTest>

using Kind = ScriptedDialogs::Kind;

namespace {

// Takes the list by value, so the caller's copy stays unsorted. It is used wherever the order
// within a folder is not fixed.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestAddAll : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    // The folder is built once in initTestCase and scanned by every test; root keeps it until the
    // test object is destroyed.
    QString tree;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        tree = root.path() + "/tree";
        // By what the tests expect, ~temp.tif and .hidden.tif are never taken, and .shown.tif is
        // taken once made read-only. folder.tif is a folder that must not be listed although its
        // name matches, and sub/x.tif.txt matches only txt.
        testfiles::writeFile(tree + "/x.tif");
        testfiles::writeFile(tree + "/y.TIF");
        testfiles::writeFile(tree + "/z.txt");
        testfiles::writeFile(tree + "/~temp.tif");
        testfiles::writeFile(tree + "/.hidden.tif");
        testfiles::writeFile(tree + "/.shown.tif");
        QFile::setPermissions(tree + "/.shown.tif", QFileDevice::ReadOwner);
        testfiles::writeFile(tree + "/sub/w.Tif");
        testfiles::writeFile(tree + "/sub/x.tif.txt");
        QDir().mkpath(tree + "/folder.tif");
    }

    void typedExtensionMatchesInAnyCase()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        // Pre-added so that one of the scan's matches is a duplicate. TIF finds x.tif, y.TIF,
        // .shown.tif and sub/w.Tif, four in all, so three are added and one is passed by, as the
        // message below says.
        form.addJobEntry(tree + "/x.tif");
        // Whether the window is busy each time the scan's files enter the list.
        QList<bool> busySeen;
        // Records the busy flag at each insertion, to show the entries arrive before busy is
        // cleared.
        connect(kit::listOf(form)->model(), &QAbstractItemModel::rowsInserted, &form,
            [&] { busySeen.append(form.isBusy()); });
        QSignalSpy completed(&form, &MainWindow::additionCompleted);
        t.dialogs.promptAnswers.enqueue("TIF");
        t.dialogs.folderAnswers.enqueue(tree);
        kit::button(form, "PushButton3")->click();
        QVERIFY(form.isBusy()); // the scan runs on, off the window's thread
        QCOMPARE(form.pointerKind(), PointerKind::Busy);
        QVERIFY(completed.wait());

        const QStringList entries = form.jobEntries();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[0], tree + "/x.tif"); // already there: not added again
        // Top-level files come before sub, but their order within the folder is not fixed, hence
        // the sort.
        QCOMPARE(sorted(entries.mid(1, 2)), (QStringList { tree + "/.shown.tif", tree + "/y.TIF" }));
        QCOMPARE(entries[3], tree + "/sub/w.Tif");
        QCOMPARE(t.dialogs.shownOf(Kind::Message).value(0).text,
            QString("3 files were added; 1 file was already in the list and was not added again."));
        QCOMPARE(t.settings.values().value("Extension"), QString("TIF"));
        QCOMPARE(t.settings.values().value("LastFolder"), tree);
        QVERIFY(t.dialogs.errorTexts().isEmpty());

        QVERIFY(!busySeen.isEmpty());
        QVERIFY(!busySeen.contains(false));
        QVERIFY(!form.isBusy());
        QCOMPARE(form.pointerKind(), PointerKind::Default);
    }

    void folderThatCannotBeReadShowsTheScanMessage()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        QSignalSpy completed(&form, &MainWindow::additionCompleted);
        t.dialogs.promptAnswers.enqueue("tif");
        t.dialogs.folderAnswers.enqueue(tree);
        // No file descriptor is left while the scan runs, so no folder it visits can be read.
        NoFreeDescriptors descriptors;
        descriptors.exhaust();
        kit::button(form, "PushButton3")->click();
        const bool ended = completed.wait();
        // Descriptors are restored before QVERIFY, which returns from the function on failure, so
        // a timed-out wait cannot leave the rest of the run without descriptors.
        descriptors.restore();
        QVERIFY(ended);

        const QStringList texts = t.dialogs.errorTexts();
        // Without this check, a scan that could still read folders would not prove the error path
        // was taken.
        QVERIFY(descriptors.wasExhausted());
        QVERIFY(!texts.isEmpty());
        // The first error must match the scan's fixed message exactly, including its \r line
        // breaks.
        QCOMPARE(texts[0],
            QString(
                "Too many open files\r\nin Tamsel2021/08/31.AddFolder.GetSubDirectories2016 at line 104\r\r"
                "Please email screenshot of this message to support@kestrova.example"));
        QVERIFY(!form.isBusy());
    }

    void promptAndPickerAsShown()
    {
        TestServices t;
        t.settings.write("LastFolder", "/previous");
        MainWindow form(t.services());
        form.startUp();
        t.dialogs.promptAnswers.enqueue("tif");
        // clickAndWaitForAdding returns only once additionCompleted has fired. This test and the
        // cancel tests below therefore also require the signal when the adding ends at a cancelled
        // dialog.
        kit::clickAndWaitForAdding(form, "PushButton3");

        const QList<ScriptedDialogs::Shown> prompts = t.dialogs.shownOf(Kind::Prompt);
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts[0].title, QString("Velmora"));
        QCOMPARE(prompts[0].text,
            QString(
                "Enter file extension to load:\r\r(* for all files, tif for all tif files, tif tiff for both "
                "TIFF extensions, etc.)"));
        // With no Extension setting the prompt offers tif. The unscripted picker then cancels,
        // having started from the stored LastFolder.
        QCOMPARE(prompts[0].extra, QString("tif")); // default prefill
        const QList<ScriptedDialogs::Shown> pickers = t.dialogs.shownOf(Kind::PickFolder);
        QCOMPARE(pickers.size(), 1);
        QCOMPARE(pickers[0].title, QString("Please select folder:"));
        QCOMPARE(pickers[0].extra, QString("/previous"));
    }

    void cancelAtThePromptChangesNoSetting()
    {
        TestServices t;
        t.settings.write("Extension", "png");
        MainWindow form(t.services());
        form.startUp();
        kit::clickAndWaitForAdding(form, "PushButton3"); // unscripted prompt answers Cancel
        // The stored extension is the prefill. Cancelling there ends the adding before any picker
        // and writes nothing, not even LastFolder.
        QCOMPARE(t.dialogs.shownOf(Kind::Prompt).value(0).extra, QString("png"));
        QVERIFY(t.dialogs.shownOf(Kind::PickFolder).isEmpty());
        QCOMPARE(t.settings.values().value("Extension"), QString("png"));
        QVERIFY(!t.settings.contains("LastFolder"));
        QVERIFY(form.jobEntries().isEmpty());
    }

    void cancelAtThePickerKeepsOnlyTheExtension()
    {
        TestServices t;
        t.settings.write("LastFolder", "/previous");
        MainWindow form(t.services());
        form.startUp();
        t.dialogs.promptAnswers.enqueue("txt");
        kit::clickAndWaitForAdding(form, "PushButton3"); // unscripted picker answers Cancel
        // The extension is stored as soon as the prompt is answered, even though the picker is
        // then cancelled; LastFolder keeps its old value.
        QCOMPARE(t.settings.values().value("Extension"), QString("txt"));
        QCOMPARE(t.settings.values().value("LastFolder"), QString("/previous"));
        QVERIFY(form.jobEntries().isEmpty());
        QVERIFY(!form.isBusy());
    }

    void starTakesEveryFileButTheSkippedOnes()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        t.dialogs.promptAnswers.enqueue("*");
        t.dialogs.folderAnswers.enqueue(tree);
        kit::clickAndWaitForAdding(form, "PushButton3");
        // Star takes all six plain files but still skips ~temp.tif, .hidden.tif and the folder.tif
        // folder.
        QCOMPARE(sorted(form.jobEntries()),
            sorted({ tree + "/.shown.tif", tree + "/x.tif", tree + "/y.TIF", tree + "/z.txt",
                tree + "/sub/w.Tif", tree + "/sub/x.tif.txt" }));
    }

    void forgivingAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("names");
        // Every answer must reduce to the same extensions: leading dots and stars are dropped, and
        // case is ignored. Blanks and semicolons separate extensions, and a repeated extension
        // adds no file twice.
        const QStringList tifs { "/.shown.tif", "/sub/w.Tif", "/x.tif", "/y.TIF" };
        QTest::newRow("with its dot") << ".tif" << tifs;
        QTest::newRow("with star and dot") << "*.tif" << tifs;
        QTest::newRow("upper case") << "TIF" << tifs;
        QTest::newRow("two, blank between") << "tif txt" << tifs + QStringList { "/sub/x.tif.txt", "/z.txt" };
        QTest::newRow("two, semicolon between")
            << "txt;.tif" << tifs + QStringList { "/sub/x.tif.txt", "/z.txt" };
        QTest::newRow("the same twice") << "tif *.TIF" << tifs;
    }
    void forgivingAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, names);
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        t.dialogs.promptAnswers.enqueue(answer);
        t.dialogs.folderAnswers.enqueue(tree);
        kit::clickAndWaitForAdding(form, "PushButton3");
        QStringList expected;
        for (const QString& name : names)
            expected << tree + name;
        QCOMPARE(sorted(form.jobEntries()), sorted(expected));
        // With the list empty beforehand and every match new, no message is expected.
        QVERIFY(t.dialogs.shownOf(Kind::Message).isEmpty());
        QCOMPARE(t.settings.values().value("Extension"), answer); // kept as typed
    }

    void noMatchSaysSoAndIsNotRemembered_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("said");
        QTest::newRow("no such files") << "png;jpg"
                                       << "No file with .png or .jpg was found in ";
        // The second answer holds only separators and dots, so no extension is left and the
        // message names the answer instead of a folder.
        QTest::newRow("no extension at all") << ". ;"
                                             << "\". ;\" names no file extension.";
    }
    void noMatchSaysSoAndIsNotRemembered()
    {
        QFETCH(QString, answer);
        QFETCH(QString, said);
        TestServices t;
        t.settings.write("Extension", "tiff");
        MainWindow form(t.services());
        form.startUp();
        t.dialogs.promptAnswers.enqueue(answer);
        t.dialogs.folderAnswers.enqueue(tree);
        kit::clickAndWaitForAdding(form, "PushButton3");
        QVERIFY(form.jobEntries().isEmpty());
        const QList<ScriptedDialogs::Shown> messages = t.dialogs.shownOf(Kind::Message);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.startsWith(said), qPrintable(messages[0].text));
        // Only the no-match message names the folder; the row without an extension is the one
        // whose answer starts with a dot.
        if (!answer.startsWith('.'))
            QVERIFY(messages[0].text.contains(tree));
        QCOMPARE(messages[0].title, QString("Velmora"));
        QVERIFY(t.dialogs.errorTexts().isEmpty());
        QCOMPARE(t.settings.values().value("Extension"), QString("tiff")); // the earlier answer stays
        // LastFolder is still written, because a folder was picked before the search found
        // nothing.
        QCOMPARE(t.settings.values().value("LastFolder"), tree);
        QVERIFY(!form.isBusy());
    }
};

QTEST_MAIN(TestAddAll)
#include "test_add_all.moc"
