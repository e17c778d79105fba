// A user's whole road, in real X windows with the real converter: the program
// is put together as app/main.cpp does it, its windows are driven through Qt
// Test, its modal dialogs answered like a user would, and the files on disk are
// checked with independent tools (tiffinfo, ImageMagick compare). Screenshots
// of the main window, the results window and a message box are kept in
// <build>/screenshots.
#include "EndToEndKit.h"
#include "ModalAnswerer.h"
#include "tests/support/RestrictedFolder.h"
#include "ui/results/ResultsWindow.h"
#include "ui/text/RowTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <tiffio.h>

namespace {

QString g_work; // throw-away folder of this run: home, temporary folder, job files

QString temporaryFolder()
{
    return g_work + "/tmp";
}

QByteArray folderFingerprint(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& name : filesBelow(folder)) {
        QFile file(folder + "/" + name);
        if (file.open(QIODevice::ReadOnly)) {
            hash.addData(name.toUtf8());
            hash.addData(&file);
        }
    }
    return hash.result().toHex();
}

// Answers the "Done." box after saving its screenshot once.
void expectDone(ModalAnswerer& answerer, QString& text, const char* screenshot = nullptr)
{
    answerer.expect("done", [&text, screenshot](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        text = box->text();
        if (screenshot) {
            QTest::qWait(200);
            QVERIFY(saveScreenshot(box, screenshot));
        }
        clickButtonText(dialog, "OK");
    });
}

// "Start Reducing", then the results window must be up with every file reduced.
ResultsWindow* startReducing(RunningProgram& program)
{
    QTest::mouseClick(program.button("PushButton2"), Qt::LeftButton);
    ResultsWindow* results = program.resultsWindow();
    if (!results || !QTest::qWaitFor([&] { return results->isVisible(); }, 120000)
        || program.mainWindow().isVisible() || !QTest::qWaitForWindowExposed(results))
        return nullptr;
    return results;
}

// A colour TIFF of side x side pixels whose rows do not repeat, so the
// converter has seconds of work on it.
bool writeLargeTiff(const QString& path, int side)
{
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 64);
    QByteArray row(side * 3, '\0');
    quint32 state = 2463534242u;
    bool written = true;
    for (int y = 0; y < side && written; ++y) {
        for (int x = 0; x < row.size(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            row[x] = char(((x / 3 + y) & 0xff) ^ (state & 0x0f));
        }
        written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}

// A colour TIFF whose pixels ZIP packs tightly and the converter's method
// behind "Rle" cannot: its reduced copy is larger than it.
bool writeTightlyPackedTiff(const QString& path, int side)
{
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, side);
    QByteArray row(side * 3, '\0');
    bool written = true;
    for (int y = 0; y < side && written; ++y) {
        for (int x = 0; x < row.size(); ++x)
            row[x] = char((x * 7 + y) & 0xff);
        written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}

// Answers the message box that ends a save, keeping its text.
void expectMessage(ModalAnswerer& answerer, QString& text)
{
    answerer.expect("the save's message", [&text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        text = box->text();
        clickButtonText(dialog, "OK");
    });
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private:
    const QStringList m_jobNames { "letter-3-pages-black-white.tif", "scans/book-page-grey.tif",
        "scans/photos/lake-photo-colour.tif" };
    QString jobs() const { return g_work + "/jobs"; }
    QString originals() const { return g_work + "/originals"; }

    // "< Back": the main window returns and the run's files are gone.
    void goBackAndCheckClean(RunningProgram& program, ResultsWindow* results)
    {
        QTest::mouseClick(results->widgets().backButton, Qt::LeftButton);
        QTRY_VERIFY(program.mainWindow().isVisible());
        QVERIFY(!results->isVisible());
        verifyCleanTemporaryFolder();
    }

    void verifyCleanTemporaryFolder()
    {
        QVERIFY2(processesUsing(g_work).isEmpty(), qPrintable(processesUsing(g_work).join('\n')));
        QCOMPARE(QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        for (const QString& name : m_jobNames) {
            const QString sample = buildDir() + "/bin/Samples/" + QFileInfo(name).fileName();
            QVERIFY2(QFileInfo::exists(sample), qPrintable("missing sample " + sample));
            for (const QString& copy : { jobs() + "/" + name, originals() + "/" + name }) {
                QDir().mkpath(QFileInfo(copy).path());
                QVERIFY(QFile::copy(sample, copy));
            }
        }
        QFile note(jobs() + "/scans/notes.txt"); // not a TIFF: the folder scan must pass it by
        QVERIFY(note.open(QIODevice::WriteOnly) && note.write("not an image\n") > 0);
    }

    void init() { QTest::failOnWarning(QRegularExpression(".*")); } // a user's terminal stays quiet

    void firstTryWithTheSamples();
    void reduceAndReplaceOriginals();
    void failedSaveShowsTheFailureNotDone();
    void originalEditedWhileResultsAreOpenIsKept();
    void grownWindowStaysUsableAndEscapeStopsALargeRun();
    void everyFileFailingIsNamedNotDone();
    void largerCopyIsSavedOnlyWhenTheUserSaysSo();
};

// A new user: "Load Sample/Example Files", "Start Reducing", "Save Results" with
// the results window as it comes up. The reduced copies land on the desktop as
// "<name>-reduced.tif"; the samples themselves stay untouched.
void EndToEndTest::firstTryWithTheSamples()
{
    const QString samples = buildDir() + "/bin/Samples";
    const QByteArray samplesBefore = folderFingerprint(samples);
    RunningProgram program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.mainWindow()));

    ModalAnswerer answerer;
    QString question;
    answerer.expect("open the sample folder?", [&](QWidget* dialog) {
        question
            = qobject_cast<QMessageBox*>(dialog) ? qobject_cast<QMessageBox*>(dialog)->text() : QString();
        clickButtonText(dialog, "No");
    });
    QTest::mouseClick(program.button("PushButton8"), Qt::LeftButton);
    QVERIFY2(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")));
    QVERIFY2(question.startsWith("Would you like this software to open the folder"), qPrintable(question));
    QStringList loaded = program.mainWindow().jobEntries();
    loaded.sort();
    QCOMPARE(loaded,
        QStringList({ samples + "/book-page-grey.tif", samples + "/lake-photo-colour.tif",
            samples + "/letter-3-pages-black-white.tif" }));

    ResultsWindow* results = startReducing(program);
    QVERIFY(results);
    QVERIFY(results->widgets().saveIntoFolderOption->isChecked()
        && results->widgets().reducedNameOption->isChecked());
    const QString desktop = g_work + "/home/Desktop";
    QCOMPARE(results->widgets().outputFolderText->text(), desktop + "/");
    QString done;
    expectDone(answerer, done);
    QTest::mouseClick(results->widgets().saveResultsButton, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")), 60000);
    QCOMPARE(done, QString("Done."));

    QCOMPARE(filesBelow(desktop),
        QStringList({ "book-page-grey-reduced.tif", "lake-photo-colour-reduced.tif",
            "letter-3-pages-black-white-reduced.tif" }));
    for (const QString& name : filesBelow(desktop)) {
        const QString difference
            = differenceFromOriginal(samples + "/" + name.chopped(12) + ".tif", desktop + "/" + name);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    QCOMPARE(folderFingerprint(samples), samplesBefore);

    goBackAndCheckClean(program, results);
}

// Fill the job list through "Add All TIFF File(s) In Folder" (prompt and folder
// dialog), reduce, and save over the originals with "Save results in folder of
// original file" + "Save x.tiff as x.tiff".
void EndToEndTest::reduceAndReplaceOriginals()
{
    RunningProgram program;
    MainWindow& mainWindow = program.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QTest::mouseClick(program.button("PushButton7"), Qt::LeftButton); // "Clear List"

    ModalAnswerer answerer;
    QString promptText, prefill;
    answerer.expect("extension", [&](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(input);
        promptText = input->labelText();
        auto* edit = input->findChild<QLineEdit*>();
        prefill = edit->text();
        edit->selectAll();
        QTest::keyClicks(edit, ".tif"); // read as "tif"
        clickButtonText(dialog, "OK");
    });
    answerer.expect("folder", [&](QWidget* dialog) {
        auto* picker = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(picker);
        picker->setDirectory(jobs()); // open the folder, then "Choose" takes the open folder
        QTest::qWait(100);
        auto* choices = picker->findChild<QDialogButtonBox*>();
        QVERIFY(choices && choices->button(QDialogButtonBox::Open));
        QTest::mouseClick(choices->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    QSignalSpy added(&mainWindow, &MainWindow::additionCompleted);
    QTest::mouseClick(program.button("PushButton3"), Qt::LeftButton);
    QVERIFY(added.count() == 1 || added.wait()); // the folder is scanned off the window's thread
    QVERIFY2(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")));
    QVERIFY2(promptText.startsWith("Enter file extension to load:"), qPrintable(promptText));
    QCOMPARE(prefill, QString("tif"));
    QStringList expected;
    for (const QString& name : m_jobNames)
        expected << jobs() + "/" + name;
    QCOMPARE(mainWindow.jobEntries().join('\n'), expected.join('\n'));
    QTest::qWait(200);
    QVERIFY(saveScreenshot(&mainWindow, "main-window.png"));

    QCOMPARE(mainWindow.selectedMethodPosition(), 1); // "LZW+Prediction", the first-start choice
    ResultsWindow* results = startReducing(program);
    QVERIFY(results);
    QCOMPARE(results->rows().size(), 3);
    for (const ResultRow& row : results->rows())
        QVERIFY2(row.reduced() && sizeAfterText(row) != kFailToReduce,
            qPrintable(row.inputPath + ": " + row.failureReason));
    QVERIFY2(processesUsing(g_work).isEmpty(), qPrintable(processesUsing(g_work).join('\n')));
    for (const QString& file : filesBelow(temporaryFolder()))
        QVERIFY2(!file.contains("nconvert"), qPrintable("converter left behind: " + file));

    QTest::mouseClick(results->widgets().saveBesideOriginalOption, Qt::LeftButton);
    QTest::mouseClick(results->widgets().sameNameOption, Qt::LeftButton);
    QVERIFY(results->widgets().saveBesideOriginalOption->isChecked()
        && results->widgets().sameNameOption->isChecked());
    QTest::qWait(200);
    QVERIFY(saveScreenshot(results, "results-window.png"));
    results->resize(900, 700);
    QTest::qWait(300);
    QVERIFY(saveScreenshot(results, "results-window-enlarged.png"));
    results->resize(results->minimumSize());
    QTest::qWait(100);
    QString question;
    answerer.expect("replace the originals?", [&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        question = box->text();
        clickButtonText(dialog, "Yes");
    });
    QString done;
    expectDone(answerer, done, "message-box.png");
    QTest::mouseClick(results->widgets().saveResultsButton, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")), 60000);
    QVERIFY2(question.startsWith("Replace 3 original files with their reduced files?"), qPrintable(question));
    QCOMPARE(done, QString("Done."));

    for (const QString& name : m_jobNames) {
        const QString difference = differenceFromOriginal(originals() + "/" + name, jobs() + "/" + name);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY(runTool("tiffinfo", { jobs() + "/" + name }).output.contains("Compression Scheme: LZW"));
    }
    QStringList expectedFiles = m_jobNames;
    expectedFiles << "scans/notes.txt";
    expectedFiles.sort();
    QCOMPARE(filesBelow(jobs()), expectedFiles); // nothing half-written or hidden left beside them

    // "< Back" drops the reduced files: the temporary folder is empty again.
    QTest::mouseClick(results->widgets().backButton, Qt::LeftButton);
    QTRY_VERIFY(mainWindow.isVisible());
    QVERIFY(!results->isVisible());
    verifyCleanTemporaryFolder();
}

// Saving into a folder that cannot be written: the message says what was not
// saved and why, never "Done.", and nothing lands in the folder.
void EndToEndTest::failedSaveShowsTheFailureNotDone()
{
    const QString locked = g_work + "/locked";
    QVERIFY(QDir().mkpath(locked));
    UnwritableFolder unwritable;
    QString why;
    if (!unwritable.make(locked, &why))
        QSKIP(qPrintable("no unwritable folder can be made: " + why));
    RunningProgram program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.mainWindow()));
    QTest::mouseClick(program.button("PushButton7"), Qt::LeftButton); // "Clear List"
    const QString input = originals() + "/" + m_jobNames.first();
    program.mainWindow().addJobEntry(input);
    ResultsWindow* results = startReducing(program);
    QVERIFY(results);
    QTest::mouseClick(results->widgets().saveIntoFolderOption, Qt::LeftButton);
    QTest::mouseClick(results->widgets().reducedNameOption, Qt::LeftButton);
    results->widgets().outputFolderText->setText(locked + "/");

    ModalAnswerer answerer;
    QString text;
    expectMessage(answerer, text);
    QTest::mouseClick(results->widgets().saveResultsButton, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")), 60000);
    QCOMPARE(text,
        "Saved 0 of 1 files.\n\nNot saved:\ncould not be written (1 file):\n" + input
            + ": no permission to write in " + locked);
    QCOMPARE(filesBelow(locked), QStringList());

    goBackAndCheckClean(program, results);
}

// An original edited after its run, while the results window is open, is not
// replaced by the reduced old content: the message says so and the edit stays.
void EndToEndTest::originalEditedWhileResultsAreOpenIsKept()
{
    const QString input = g_work + "/edited/" + QFileInfo(m_jobNames.first()).fileName();
    QVERIFY(QDir().mkpath(g_work + "/edited"));
    QFile::remove(input);
    QVERIFY(QFile::copy(originals() + "/" + m_jobNames.first(), input));
    RunningProgram program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.mainWindow()));
    QTest::mouseClick(program.button("PushButton7"), Qt::LeftButton); // "Clear List"
    program.mainWindow().addJobEntry(input);
    ResultsWindow* results = startReducing(program);
    QVERIFY(results);
    QFile edit(input);
    QVERIFY(edit.open(QIODevice::Append));
    QVERIFY(edit.write("an edit made after the run") > 0);
    edit.close();
    const QByteArray edited = folderFingerprint(g_work + "/edited");
    QTest::mouseClick(results->widgets().saveBesideOriginalOption, Qt::LeftButton);
    QTest::mouseClick(results->widgets().sameNameOption, Qt::LeftButton);

    ModalAnswerer answerer;
    answerer.expect("replace the originals?", [](QWidget* dialog) { clickButtonText(dialog, "Yes"); });
    QString text;
    expectMessage(answerer, text);
    QTest::mouseClick(results->widgets().saveResultsButton, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")), 60000);
    QCOMPARE(text, "Saved 0 of 1 files.\n\nNot saved:\nchanged since it was reduced (1 file):\n" + input);
    QCOMPARE(folderFingerprint(g_work + "/edited"), edited);

    goBackAndCheckClean(program, results);
}

// The main window enlarged to 900 x 700: the list takes the room and every
// control stays in the window, uncovered and working. A run of a large file is
// started there and Escape stops it promptly: the converter is gone, the
// results window shows the row, and the run folder holds nothing more.
void EndToEndTest::grownWindowStaysUsableAndEscapeStopsALargeRun()
{
    const QString large = g_work + "/large/large-scan-colour.tif";
    QVERIFY(QDir().mkpath(g_work + "/large"));
    QVERIFY(writeLargeTiff(large, 9000));
    RunningProgram program;
    MainWindow& mainWindow = program.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QTest::mouseClick(program.button("PushButton7"), Qt::LeftButton); // "Clear List"
    auto* list = mainWindow.findChild<QTreeWidget*>("ListView1");
    const QRect listBefore = list->geometry();

    mainWindow.resize(900, 700);
    QTRY_COMPARE(mainWindow.size(), QSize(900, 700));
    QTRY_COMPARE(list->geometry().size(), listBefore.size() + QSize(364, 289));
    for (QWidget* control : mainWindow.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!control->isVisible())
            continue;
        QVERIFY2(mainWindow.rect().contains(control->geometry()), qPrintable(control->objectName()));
        QWidget* hit = mainWindow.childAt(control->geometry().center());
        QVERIFY2(hit == control || control->isAncestorOf(hit), qPrintable(control->objectName()));
    }
    mainWindow.addJobEntry(large);
    for (const QString& name : m_jobNames)
        mainWindow.addJobEntry(jobs() + "/" + name);
    QTest::qWait(300);
    QVERIFY(saveScreenshot(&mainWindow, "main-window-enlarged.png"));

    mainWindow.findChild<QComboBox*>("Combo1")->setCurrentIndex(3); // "LZW" writes ZLIB: the slowest method
    QTest::mouseClick(program.button("PushButton2"), Qt::LeftButton);
    QCOMPARE(program.button("PushButton2")->text(), QString("Stop"));
    QTRY_VERIFY_WITH_TIMEOUT(!processesUsing(g_work).isEmpty(), 30000);
    QTest::qWait(300);
    QVERIFY2(!processesUsing(g_work).isEmpty(), "the converter ended before it could be stopped");

    QElapsedTimer stopping;
    stopping.start();
    QTest::keyClick(&mainWindow, Qt::Key_Escape);
    // A stop that is not prompt is a fault the user sees: the bound is the promise, not a speed goal.
    QTRY_VERIFY_WITH_TIMEOUT(processesUsing(g_work).isEmpty(), 1000);
    ResultsWindow* results = program.resultsWindow();
    QTRY_VERIFY_WITH_TIMEOUT(results && results->isVisible() && !mainWindow.isVisible(), 1000);
    qInfo("stopped after %lld ms", static_cast<long long>(stopping.elapsed()));

    // Every file of the job list has its row: the stopped one and those never started.
    QCOMPARE(results->rows().size(), 1 + m_jobNames.size());
    QCOMPARE(results->rows().first().inputPath, large);
    QCOMPARE(sizeAfterText(results->rows().first()), QString("Stopped"));
    auto* resultList = results->widgets().resultList;
    QCOMPARE(resultList->topLevelItemCount(), 1 + m_jobNames.size());
    for (int index = 1; index < results->rows().size(); ++index) {
        QCOMPARE(results->rows().at(index).inputPath, jobs() + "/" + m_jobNames.at(index - 1));
        QCOMPARE(resultList->topLevelItem(index)->text(2), QString("Not started"));
    }
    const QString stoppedLine
        = QString("The run was stopped: 0 of %1 files were reduced.").arg(1 + m_jobNames.size());
    QCOMPARE(results->findChild<QLabel*>("runSummaryLabel")->text(), stoppedLine);
    QVERIFY(results->findChild<QLabel*>("runSummaryLabel")->isVisible());
    QCOMPARE(program.button("PushButton2")->text(), QString("Start Reducing"));
    QCOMPARE(mainWindow.progressBar()->format(), QString("Progress Bar"));
    for (const QString& file : filesBelow(temporaryFolder()))
        QVERIFY2(!file.contains("nconvert") && !file.contains("pelorn"), qPrintable("left behind: " + file));

    // Saving after the stop says what the stop left out: never "Done.".
    const QString stopSaves = g_work + "/stop-saves";
    QVERIFY(QDir().mkpath(stopSaves));
    QTest::mouseClick(results->widgets().saveIntoFolderOption, Qt::LeftButton);
    results->widgets().outputFolderText->setText(stopSaves + "/");
    ModalAnswerer answerer;
    QString message;
    expectMessage(answerer, message);
    QTest::mouseClick(results->widgets().saveResultsButton, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")), 60000);
    QStringList notReduced { large };
    for (const QString& name : m_jobNames)
        notReduced << jobs() + "/" + name;
    QCOMPARE(message,
        QString("Saved 0 of %1 files.\n\nNot saved:\nnot reduced: the run was stopped (%1 files):\n%2")
            .arg(notReduced.size())
            .arg(notReduced.join('\n')));
    QCOMPARE(filesBelow(stopSaves), QStringList());

    QTest::mouseClick(results->widgets().backButton, Qt::LeftButton); // "< Back"
    QTRY_VERIFY(mainWindow.isVisible());
    QCOMPARE(mainWindow.size(), QSize(900, 700));
    verifyCleanTemporaryFolder();
}

// "CCITT G4 only B/W" for a grey and a colour page: both fail, each row says
// why, and saving names both with the converter's reason instead of "Done.".
void EndToEndTest::everyFileFailingIsNamedNotDone()
{
    RunningProgram program;
    MainWindow& mainWindow = program.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QTest::mouseClick(program.button("PushButton7"), Qt::LeftButton); // "Clear List"
    const QStringList inputs { originals() + "/" + m_jobNames.at(1), originals() + "/" + m_jobNames.at(2) };
    for (const QString& input : inputs)
        mainWindow.addJobEntry(input);
    auto* methods = mainWindow.findChild<QComboBox*>("Combo1");
    methods->setCurrentIndex(6);
    QCOMPARE(methods->currentText(), QString("CCITT G4 only B/W"));
    ResultsWindow* results = startReducing(program);
    QVERIFY(results);
    QCOMPARE(results->rows().size(), inputs.size());
    auto* resultList = results->widgets().resultList;
    for (int index = 0; index < inputs.size(); ++index) {
        const ResultRow& row = results->rows().at(index);
        QCOMPARE(sizeAfterText(row), QString("Fail to reduce"));
        QVERIFY2(row.failureReason.contains("needs a black-and-white image"), qPrintable(row.failureReason));
        QCOMPARE(resultList->topLevelItem(index)->text(3), "failed: " + row.failureReason);
    }
    QCOMPARE(results->findChild<QLabel*>("runSummaryLabel")->text(), QString("0 of 2 files were reduced."));

    const QString folder = g_work + "/failed-saves";
    QVERIFY(QDir().mkpath(folder));
    QTest::mouseClick(results->widgets().saveIntoFolderOption, Qt::LeftButton);
    results->widgets().outputFolderText->setText(folder + "/");
    ModalAnswerer answerer;
    QString message;
    expectMessage(answerer, message);
    QTest::mouseClick(results->widgets().saveResultsButton, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")), 60000);
    QVERIFY2(message.startsWith(
                 "Saved 0 of 2 files.\n\nNot saved:\nnot reduced: the conversion failed (2 files):\n"),
        qPrintable(message));
    for (int index = 0; index < inputs.size(); ++index)
        QVERIFY2(message.contains(inputs.at(index) + ": " + results->rows().at(index).failureReason),
            qPrintable(message));
    QCOMPARE(filesBelow(folder), QStringList());

    methods->setCurrentIndex(1); // the method the other tests expect
    goBackAndCheckClean(program, results);
}

// A ZIP-packed page reduced with "Rle" grows. Saving into a folder asks first:
// No writes nothing and names it; Yes writes it and the message names it.
void EndToEndTest::largerCopyIsSavedOnlyWhenTheUserSaysSo()
{
    const QString input = g_work + "/packed/packed-page.tif";
    QVERIFY(QDir().mkpath(g_work + "/packed"));
    QVERIFY(writeTightlyPackedTiff(input, 256));
    RunningProgram program;
    MainWindow& mainWindow = program.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QTest::mouseClick(program.button("PushButton7"), Qt::LeftButton); // "Clear List"
    mainWindow.addJobEntry(input);
    auto* methods = mainWindow.findChild<QComboBox*>("Combo1");
    methods->setCurrentIndex(2);
    QCOMPARE(methods->currentText(), QString("Rle"));
    ResultsWindow* results = startReducing(program);
    QVERIFY(results);
    QVERIFY(results->rows().first().reduced());
    QVERIFY(results->rows().first().bytesAfter > results->rows().first().bytesBefore);

    const QString folder = g_work + "/larger-saves";
    QVERIFY(QDir().mkpath(folder));
    QTest::mouseClick(results->widgets().saveIntoFolderOption, Qt::LeftButton);
    QTest::mouseClick(results->widgets().reducedNameOption, Qt::LeftButton);
    results->widgets().outputFolderText->setText(folder + "/");
    const QString saved = folder + "/packed-page-reduced.tif";
    for (const bool yes : { false, true }) {
        ModalAnswerer answerer;
        QString question;
        answerer.expect("save the larger copy?", [&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            question = box->text();
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
            clickButtonText(dialog, yes ? "Yes" : "No");
        });
        QString message;
        expectMessage(answerer, message);
        QTest::mouseClick(results->widgets().saveResultsButton, Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")), 60000);
        QCOMPARE(question, "1 reduced file is not smaller than its original:\n" + input + "\n\nSave it too?");
        QCOMPARE(QFileInfo::exists(saved), yes);
        if (yes)
            QVERIFY2(message.startsWith(
                         "Saved 1 of 1 files.\n\nSaved larger than the original:\n" + input + " (+"),
                qPrintable(message));
        else
            QVERIFY2(
                message.startsWith("Saved 0 of 1 files.\n\nNot saved:\nkept because not smaller than the "
                                   "original (1 file):\n"
                    + input + ": kept because larger than the original (+"),
                qPrintable(message));
    }
    QFile written(saved);
    QFile reduced(results->rows().first().reducedPath);
    QVERIFY(written.open(QIODevice::ReadOnly) && reduced.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), reduced.readAll());

    methods->setCurrentIndex(1); // the method the other tests expect
    goBackAndCheckClean(program, results);
}

// A throw-away home, settings store and temporary folder, set before Qt starts.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "test_end_to_end needs an X server: scripts/test.sh starts Xvfb for it\n");
        return 1;
    }
    QByteArray workTemplate = "/tmp/velmora-e2e-XXXXXX";
    if (!mkdtemp(workTemplate.data()))
        return 2;
    g_work = QString::fromLocal8Bit(workTemplate);
    for (const char* sub : { "/home/Desktop", "/home/.config", "/tmp", "/runtime" })
        QDir().mkpath(g_work + sub);
    QFile::setPermissions(
        g_work + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", (g_work + "/home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (g_work + "/home/.config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (g_work + "/runtime").toLocal8Bit());
    qputenv("TMPDIR", temporaryFolder().toLocal8Bit());
    qunsetenv("XDG_CURRENT_DESKTOP"); // Qt's own dialogs, whatever desktop the tests run in
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    EndToEndTest test;
    const int status = QTest::qExec(&test, argc, argv);
    QDir(g_work).removeRecursively();
    return status;
}

#include "test_end_to_end.moc"
