// After a save has written files, "Open Saved Folder" opens their folder through the shell; a
// folder the desktop could not open is said. Before a save, and for a new run, the button is hidden.

#include "engine/place/SavedFolder.h"
#include "engine/run/RunRows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestServices.h"
#include "ui/results/ResultsWindow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Kind = ScriptedDialogs::Kind;

namespace {

// Writes both files, so the 14 bytes of the input and the 7 of the reduced copy match the row's
// sizes, and records the input's identity only after it exists.
ResultRow savableRow(const QString& input, const QString& reduced)
{
    testfiles::writeFile(input, "original bytes");
    testfiles::writeFile(reduced, "reduced");
    ResultRow row;
    row.inputPath = input;
    row.reducedPath = reduced;
    row.state = RowState::Reduced;
    row.bytesBefore = 14;
    row.bytesAfter = 7;
    row.inputIdentity = FileIdentity::of(input);
    return row;
}

bool save(ResultsWindow& form)
{
    QSignalSpy ended(&form, &ResultsWindow::saveEnded);
    form.saveResultsClicked();
    // The spy exists before the click, so a saveEnded emitted during the click is caught by the
    // isEmpty check; otherwise it waits up to 30 s.
    return !ended.isEmpty() || ended.wait(30000);
}

PlaceOutcome outcome(PlaceStatus status, const QString& destination)
{
    // Only status and destination are set, which is all savedFolder reads in these cases.
    PlaceOutcome row;
    row.status = status;
    row.destination = destination;
    return row;
}

} // namespace

class TestResultsWindowOpenFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void savedFolderIsWhereTheFirstFileWasWritten_data()
    {
        QTest::addColumn<QList<PlaceOutcome>>("rows");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("folder");
        // The Failed row is passed over; the first Saved row gives /out, and the later /other row
        // is ignored.
        QTest::newRow("saved") << QList<PlaceOutcome> { outcome(PlaceStatus::Failed, "/x/a.tif"),
            outcome(PlaceStatus::Saved, "/out/b-reduced.tif"), outcome(PlaceStatus::Saved, "/other/c.tif") }
                               << int(SaveReport::End::Written) << "/out";
        // A Replaced row counts as written, so the folder is the input's own.
        QTest::newRow("replaced") << QList<PlaceOutcome> { outcome(PlaceStatus::Replaced, "/in/a.tif") }
                                  << int(SaveReport::End::Written) << "/in";
        // SkippedExisting wrote nothing, so there is no folder.
        QTest::newRow("nothing written")
            << QList<PlaceOutcome> { outcome(PlaceStatus::SkippedExisting, "/out/a.tif") }
            << int(SaveReport::End::Written) << QString();
        // A Declined end gives no folder even with a Saved row.
        QTest::newRow("declined") << QList<PlaceOutcome> { outcome(PlaceStatus::Saved, "/out/a.tif") }
                                  << int(SaveReport::End::Declined) << QString();
    }
    void savedFolderIsWhereTheFirstFileWasWritten()
    {
        QFETCH(QList<PlaceOutcome>, rows);
        QFETCH(int, end);
        QFETCH(QString, folder);
        SaveReport report;
        report.rows = rows;
        report.end = SaveReport::End(end);
        QCOMPARE(savedFolder(report), folder);
    }

    void buttonOpensTheFolderSavedInto()
    {
        QTemporaryDir temp;
        QTemporaryDir out;
        TestServices t;
        auto services = t.services();
        ResultsWindow form(services);
        form.show();
        // A child's isVisible is true only once its window is shown, so the checks below need the
        // window on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QPushButton* open = form.widgets().openFolderButton;
        QCOMPARE(open->objectName(), QString("openFolderButton"));
        QCOMPARE(open->text(), QString("Open Saved Folder"));
        auto rows = std::make_shared<RunRows>();
        form.beginResults(rows, nullptr);
        rows->append(savableRow(temp.filePath("scan.tif"), temp.filePath("pelorn1.tif")));
        QVERIFY(!open->isVisible()); // nothing saved yet

        form.widgets().outputFolderText->setText(out.path());
        QVERIFY(save(form));
        QVERIFY(open->isVisible());
        QVERIFY(form.widgets().destinationFrame->rect().contains(open->geometry()));
        open->click();
        // The scripted shell records the folder with a trailing slash.
        QCOMPARE(t.shell.openedFolders, QStringList { out.path() + "/" });
        QVERIFY(t.dialogs.shownOf(Kind::Message).size() == 1); // only the save's "Done."

        // Makes the scripted shell report that opening failed, so the window must show a message.
        t.shell.opens = false;
        open->click();
        const QList<ScriptedDialogs::Shown> messages = t.dialogs.shownOf(Kind::Message);
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages[1].text.startsWith("The folder could not be opened:"));
        QVERIFY(messages[1].text.contains(out.path() + "/"));

        // A new run hides the button again, since nothing of it has been saved.
        form.beginResults(std::make_shared<RunRows>(), nullptr); // a new run: nothing of it saved
        QVERIFY(!open->isVisible());
    }
};

QTEST_MAIN(TestResultsWindowOpenFolder)
#include "test_resultswindow_openfolder.moc"
