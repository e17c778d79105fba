/*
 * Drives ReductionController from a fake main window and checks what a run does from the "Start
 * Reducing" press to the results window and back: the progress bar and busy state, the rows and
 * their reduced files, the run folder made under the temporary folder, saving, and closing during
 * a run. Fixture ties the controller's progress and running signals to the fake window. It hands
 * the controller a converter image through a lambda that reads image at each run, so a test may
 * change the image after construction. Most tests use a small shell script as the converter; one
 * uses the embedded converter on TIFFs written with libtiff and checked with tiffinfo.
 */
#include "engine/image/ConverterImage.h"
#include "engine/run/FileSize.h"
#include "engine/run/RunFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestServices.h"
#include "tests/ui/results/FakeMainWindow.h"
#include "ui/results/ReductionController.h"
#include "ui/results/ResultsWindow.h"
#include "ui/text/RowTexts.h"
#include "ui/text/SizeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <tiffio.h>

namespace {

using testfiles::readAll;
using testfiles::writeFile;

// Writes an uncompressed side-by-side RGB TIFF, 8 bits per sample, in a single strip. Each byte is
// the pixel's column plus the row, masked to 0..255. For example, the red, green and blue of pixel
// 5 in row 2 sit at bytes 15 to 17, and 15/3 + 2 gives 7 for all three. This gives the image a
// gradient that a compressor can shrink.
void writeTiff(const QString& path, int side)
{
    // QVERIFY only leaves this helper when the file can't be opened; the calling test goes on with
    // the failure recorded.
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    QVERIFY(tiff);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, side);
    QByteArray row(side * 3, '\0');
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < row.size(); ++x)
            row[x] = char((x / 3 + y) & 0xff);
        TIFFWriteScanline(tiff, row.data(), y, 0);
    }
    TIFFClose(tiff);
}

// Lists the folders directly under temp that start with the RunFolder prefix. Tests use it to see
// that a run made exactly one folder and that Back or closing removed it.
QStringList runFolders(const QString& temp)
{
    return QDir(temp).entryList(
        { RunFolder::namePrefix() + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Runs tiffinfo and returns the first word after "Compression Scheme:" in its report. It returns
// an empty string when that line is missing, for example when tiffinfo can't be run.
QString compressionOf(const QString& path)
{
    QProcess info;
    info.start(QStringLiteral("tiffinfo"), { path });
    info.waitForFinished();
    const auto match = QRegularExpression(QStringLiteral("Compression Scheme: (\\S+)"))
                           .match(QString::fromLocal8Bit(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1) : QString();
}

// A fake converter: writes "reduced <input name>" to the output path.
const QByteArray kCopyingConverter = "#!/bin/sh\nprintf 'reduced %s' \"$(basename \"$8\")\" > \"$7\"\n";

// Member order matters: services is made from t, and starter is built last so that main and image
// already exist. Its lambda reads image only when a run asks for the converter, which lets a test
// replace the image after the fixture is built.
struct Fixture {
    QTemporaryDir temp;
    TestServices t;
    Services services = t.services();
    FakeMainWindow main;
    QByteArray image;
    ReductionController starter { main, services, [this] { return image; }, QStringLiteral("Velmora") };

    explicit Fixture(const QByteArray& converterImage)
        : image(converterImage)
    {
        // The controller makes its run folder and writes its converter under this folder, where
        // runFolders looks for them.
        t.folders.temp = temp.path();
        QObject::connect(
            &starter, &ReductionController::progressValueChanged, &main, &FakeMainWindow::showProgress);
        QObject::connect(
            &starter, &ReductionController::progressTextChanged, &main, &FakeMainWindow::showProgressText);
        // The fake window records each running change in busyChanges, so tests can see the busy
        // state switch on and then off.
        QObject::connect(&starter, &ReductionController::runningChanged, &main, &FakeMainWindow::setBusy);
        main.show();
    }
    // "Start Reducing" with the fake window's job list and method.
    void press() { starter.startReducing(main.entries, main.method); }
    QTreeWidget* list() const { return starter.resultsWindow()->widgets().resultList; }
    // Waits until the run has ended and the results window is shown.
    ResultsWindow* resultsShown()
    {
        // Polls for up to 60 seconds. On a timeout it returns null, so the caller's QVERIFY fails
        // instead of going on with a window that never showed.
        const bool shown = QTest::qWaitFor(
            [this] { return starter.resultsWindow() && starter.resultsWindow()->isVisible(); }, 60000);
        return shown ? starter.resultsWindow() : nullptr;
    }
};

// Waits up to 30 seconds for the next saveEnded and tells whether it came.
bool waitForSave(ResultsWindow* results)
{
    QSignalSpy ended(results, &ResultsWindow::saveEnded);
    return ended.wait(30000);
}

} // namespace

// "Start Reducing" from the job list to the results window.
class TestReductionController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Ignoring SIGPIPE keeps a write to the pipe of a converter that has exited or been killed
        // from ending the whole test process.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void emptyListOnlySaysNoFilesAdded()
    {
        Fixture f(kCopyingConverter);
        // Sets a bar value the press must leave alone. With no files, the bar, the busy state, the
        // main window and the temporary folder stay untouched, and only one message is shown.
        f.main.bar->setValue(40);
        f.press();
        const auto shown = f.t.dialogs.shown;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(shown.first().text, QStringLiteral("No files added."));
        QCOMPARE(shown.first().title, QStringLiteral("Velmora"));
        QVERIFY(!f.starter.resultsWindow());
        QCOMPARE(f.main.bar->value(), 40);
        QCOMPARE(f.main.bar->format(), QStringLiteral("Progress Bar"));
        QVERIFY(f.main.busyChanges.isEmpty());
        QVERIFY(f.main.isVisible());
        QVERIFY(runFolders(f.temp.path()).isEmpty());
    }

    void realConverterRunOfThreeFilesOneUnreadable()
    {
        Fixture f(embeddedConverterImage());
        QVERIFY(!f.image.isEmpty());
        const QString a = f.temp.filePath(QStringLiteral("in/alpha.tif"));
        const QString bad = f.temp.filePath(QStringLiteral("in/broken.tif"));
        const QString b = f.temp.filePath(QStringLiteral("in dir/beta two.tif"));
        QDir().mkpath(f.temp.filePath(QStringLiteral("in")));
        QDir().mkpath(f.temp.filePath(QStringLiteral("in dir")));
        writeTiff(a, 64);
        // Makes 600 bytes of plain text, a file that is not a TIFF, so the converter must fail on
        // it.
        writeFile(bad, QByteArray("this is not a TIFF file at all").repeated(20));
        writeTiff(b, 48);
        f.main.entries = { a, bad, b };
        QList<int> values;
        QStringList texts; // the bar's text once each value has been set
        // The text is read in a zero-delay timer, after the step that set this value has run. That
        // way each entry is the text that goes with that value.
        QObject::connect(f.main.bar, &QProgressBar::valueChanged, [&](int value) {
            values.append(value);
            QTimer::singleShot(0, f.main.bar, [&] { texts.append(f.main.bar->format()); });
        });

        f.press();
        // Only busy=true has been seen so far; false comes when the run ends.
        QVERIFY(f.starter.isRunning()); // the click returns while the run goes on
        QCOMPARE(f.main.busyChanges, QList<bool> { true });
        ResultsWindow* results = f.resultsShown();

        QVERIFY2(f.t.dialogs.shown.isEmpty(), qPrintable(f.t.dialogs.errorTexts().join(QLatin1Char('\n'))));
        QVERIFY(results);
        QVERIFY(!f.main.isVisible());
        QCOMPARE(f.main.busyChanges, (QList<bool> { true, false }));
        // Three files give 33, 67 and 100, which are 1/3, 2/3 and 3/3 of 100 rounded. The bar then
        // drops to 0 when the run ends, and its text goes back to "Progress Bar".
        QCOMPARE(values, (QList<int> { 33, 67, 100, 0 }));
        QTRY_COMPARE(texts,
            (QStringList { "Processing: alpha.tif", "Processing: broken.tif", "Processing: beta two.tif",
                "Progress Bar" }));
        QCOMPARE(f.main.bar->format(), QStringLiteral("Progress Bar"));
        QCOMPARE(f.main.bar->value(), 0);
        QVERIFY(!f.main.isBusy());

        QCOMPARE(f.list()->topLevelItemCount(), 3);
        const QList<ResultRow> rows = results->rows();
        const QStringList inputs { a, bad, b };
        for (int i = 0; i < 3; ++i) {
            // Column 0 shows the full input path and column 1 the size before, formatted by
            // fileSizeText from the file's byte count.
            QCOMPARE(f.list()->topLevelItem(i)->text(0), inputs.at(i));
            QCOMPARE(f.list()->topLevelItem(i)->text(1), fileSizeText(fileSizeBytes(inputs.at(i))));
            QVERIFY(!f.list()->topLevelItem(i)->text(1).isEmpty());
        }
        const QStringList folders = runFolders(f.temp.path());
        QCOMPARE(folders.size(), 1);
        const QString runFolder = f.temp.filePath(folders.first());
        // Rows 0 and 2 are the readable TIFFs. Each reduced file lies in the single run folder and
        // is named pelorn plus eight digits from 1 to 9. Each is also LZW-compressed, and its size
        // tooltip is either a minus-sign percentage or says the file grew.
        for (int i : { 0, 2 }) {
            const QString reduced = rows.at(i).reducedPath;
            QCOMPARE(QFileInfo(reduced).absolutePath(), runFolder);
            QVERIFY(QRegularExpression(QStringLiteral("^pelorn[1-9]{8}\\.tif$"))
                        .match(QFileInfo(reduced).fileName())
                        .hasMatch());
            QCOMPARE(f.list()->topLevelItem(i)->text(2), fileSizeText(fileSizeBytes(reduced)));
            QCOMPARE(compressionOf(reduced), QStringLiteral("LZW"));
            QVERIFY(f.list()->topLevelItem(i)->toolTip(2).contains(QRegularExpression(
                QStringLiteral("^(\u2212\\d+ %|larger than the original \\(\\+\\d+ %\\))$"))));
        }
        // The unreadable file fails: no reduced file is left, and its tooltip gives a reason other
        // than the generic "wrote no file" message.
        QCOMPARE(f.list()->topLevelItem(1)->text(2), QStringLiteral("Fail to reduce"));
        QVERIFY(!QFileInfo::exists(rows.at(1).reducedPath));
        const QString reason = f.list()->topLevelItem(1)->toolTip(2);
        QVERIFY2(!reason.isEmpty() && reason != QStringLiteral("The converter wrote no file."),
            qPrintable(reason));
        QCOMPARE(results->rows().size(), 3);

        // The run folder holds only the two reduced files, not the converter.
        QVERIFY(!QFileInfo::exists(runFolder + QStringLiteral("/nconvert")));
        QCOMPARE(QDir(runFolder).entryList({ QStringLiteral("pelorn*") }, QDir::Files).size(), 2);

        // Back shows the main window again, but the run folder is removed off the GUI thread, so
        // the check below polls for it.
        results->backClicked();
        QTRY_VERIFY(runFolders(f.temp.path()).isEmpty()); // deleted on Qt's thread pool
        QVERIFY(f.main.isVisible());
    }

    void reorderDuringTheRunCannotMixRowsAndFiles()
    {
        Fixture f(kCopyingConverter);
        QStringList inputs;
        for (const char* name : { "x/one.tif", "y/two.tif", "z/three.tif" }) {
            const QString path = f.temp.filePath(QLatin1String(name));
            writeFile(path, "original " + QByteArray(name));
            inputs.append(path);
        }
        f.main.entries = inputs;
        int busyCalls = 0;
        // onBusy runs on each busy change. On the first change, as the run starts, it reverses and
        // shortens the job list the way a drag would, while the run is under way.
        f.main.onBusy = [&] {
            if (++busyCalls != 1)
                return;
            std::reverse(f.main.entries.begin(), f.main.entries.end()); // dragged during the run
            f.main.entries.removeLast();
            // A second press during the run would stop it (the button reads "Stop"); tested with the real
            // window.
        };
        f.press();

        ResultsWindow* results = f.resultsShown();
        QVERIFY(results);
        // There are two busy changes, start and end. The run still has three rows in the order
        // pressed, and each reduced file names its own input. So the controller works from the
        // list as it was at the press.
        QCOMPARE(busyCalls, 2);
        QCOMPARE(results->rows().size(), 3);
        for (int i = 0; i < 3; ++i) {
            const ResultRow& row = results->rows().at(i);
            QCOMPARE(row.inputPath, inputs.at(i));
            QCOMPARE(readAll(row.reducedPath), "reduced " + QFileInfo(inputs.at(i)).fileName().toUtf8());
        }

        // Saving over the originals: each original gets its own reduced file.
        QTest::mouseClick(results->widgets().saveBesideOriginalOption, Qt::LeftButton);
        QTest::mouseClick(results->widgets().sameNameOption, Qt::LeftButton);
        // Saving beside the originals under the same name overwrites them, so one question is
        // asked; the queued Yes lets the save go on.
        f.t.dialogs.yesNoAnswers.enqueue(true);
        results->saveResultsClicked();
        QVERIFY(waitForSave(results));
        QCOMPARE(f.t.dialogs.shownOf(ScriptedDialogs::Kind::Question).size(), 1);
        // Each original now holds the reduced bytes made from itself, not from a neighbour, and
        // the save ends with a "Done." message.
        for (const QString& input : inputs)
            QCOMPARE(readAll(input), "reduced " + QFileInfo(input).fileName().toUtf8());
        QCOMPARE(f.t.dialogs.shownOf(ScriptedDialogs::Kind::Message).last().text, QStringLiteral("Done."));
    }

    void secondRunAfterBackShowsOnlyTheNewRows()
    {
        Fixture f(kCopyingConverter);
        const QString one = f.temp.filePath(QStringLiteral("one.tif"));
        const QString two = f.temp.filePath(QStringLiteral("two.tif"));
        writeFile(one, "1");
        writeFile(two, "22");
        f.main.entries = { one, two };
        f.press();
        ResultsWindow* results = f.resultsShown();
        QVERIFY(results);
        // The naming option is set on the first run's window, to see whether it survives the
        // second run.
        QTest::mouseClick(results->widgets().sameNameOption, Qt::LeftButton);
        results->backClicked();
        f.main.entries = { two };
        f.press();
        // The second press reuses the first window and replaces its rows with the one new row. The
        // chosen naming option stays, and only one run folder exists.
        QCOMPARE(f.resultsShown(), results); // created once
        QCOMPARE(results->rows().size(), 1);
        QCOMPARE(f.list()->topLevelItemCount(), 1);
        QVERIFY(results->widgets().sameNameOption->isChecked());
        QCOMPARE(runFolders(f.temp.path()).size(), 1);
    }

    void closingTheMainWindowDuringARunKillsTheConverter()
    {
        // Built with an empty image so that the script below can name a pid file inside the
        // fixture's own temporary folder.
        Fixture f { QByteArray() };
        const QString pidFile = f.temp.filePath(QStringLiteral("converter.pid"));
        // The script writes its process id, and exec keeps that id for sleep, so the recorded id
        // belongs to the process that must be killed.
        f.image = "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n";
        const QString input = f.temp.filePath(QStringLiteral("one.tif"));
        writeFile(input, "1234");
        // The same input is given twice; only the first conversion starts before the window
        // closes.
        f.main.entries = { input, input };
        f.press();
        // Waits until the converter has started and written its id.
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
        f.starter.mainWindowClosing();

        // Right after mainWindowClosing returns, the run has stopped and its folder is gone.
        QVERIFY(!f.starter.isRunning());
        QVERIFY(runFolders(f.temp.path()).isEmpty());
        // Sending signal 0 with kill only tests whether the process exists, so -1 below means it
        // has been killed and reaped.
        const pid_t pid = readAll(pidFile).trimmed().toInt();
        QVERIFY(pid > 0);
        // Killed at once and reaped on the event loop: the window's thread never waits for it.
        QTRY_COMPARE(::kill(pid, 0), -1);
        // The short wait gives any late event a chance to show the results window. It must stay
        // hidden and hold only the first file's row.
        QTest::qWait(300);
        QVERIFY(!f.starter.resultsWindow()->isVisible());
        QCOMPARE(f.starter.resultsWindow()->rows().size(), 1); // the second file never started
    }

    void converterThatCannotBeWrittenIsReportedOnce()
    {
        Fixture f(kCopyingConverter);
        // Points the temporary folder at one that does not exist, so the run can't write the
        // converter there.
        f.t.folders.temp = f.temp.filePath(QStringLiteral("no such folder"));
        // Two files (one file under two names would be converted once).
        const QString input = f.temp.filePath(QStringLiteral("one.tif"));
        const QString second = f.temp.filePath(QStringLiteral("two.tif"));
        writeFile(input, "1234");
        writeFile(second, "5678");
        f.main.entries = { input, second };
        f.press();
        ResultsWindow* results = f.resultsShown();
        QVERIFY(results);
        const QStringList errors = f.t.dialogs.errorTexts();
        // Two files still give one error dialog, carrying the location text the error reports.
        // Each row then fails with "Fail to reduce" rather than the run stopping, and the results
        // window is still shown.
        QCOMPARE(errors.size(), 1);
        QVERIFY(
            errors.first().contains(QStringLiteral("in Molvane2021/08/31.Form1.PushButton2_Click at line ")));
        QCOMPARE(results->rows().size(), 2);
        for (const ResultRow& row : results->rows())
            QCOMPARE(sizeAfterText(row), QStringLiteral("Fail to reduce"));
        QVERIFY(results->isVisible());
        QVERIFY(!f.main.isVisible());
    }
};

QTEST_MAIN(TestReductionController)
#include "test_reductioncontroller.moc"
