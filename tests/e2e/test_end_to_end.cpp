// A user's whole road, in real X windows with the real converter: the program
// is put together as app/main.cpp does it, its windows are driven through Qt
// Test, its modal dialogs answered like a user would, and the files on disk are
// checked with independent tools (tiffinfo, ImageMagick compare). Screenshots
// of the main window, the results window and a message box are kept in
// <build>/screenshots.
#include "EndToEndKit.h"
#include "ModalAnswerer.h"
#include "tests/support/RestrictedFolder.h"
#include "ui/results/Form2.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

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
Form2* startReducing(RunningProgram& program)
{
    QTest::mouseClick(program.button("PushButton2"), Qt::LeftButton);
    Form2* results = program.resultsWindow();
    if (!results || !QTest::qWaitFor([&] { return results->isVisible(); }, 120000)
        || program.mainWindow().isVisible() || !QTest::qWaitForWindowExposed(results))
        return nullptr;
    return results;
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private:
    const QStringList m_jobNames { "letter-3-pages-black-white.tif", "scans/book-page-grey.tif",
        "scans/photos/lake-photo-colour.tif" };
    QString jobs() const { return g_work + "/jobs"; }
    QString originals() const { return g_work + "/originals"; }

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

    Form2* results = startReducing(program);
    QVERIFY(results);
    QVERIFY(results->widgets().Option1->isChecked() && results->widgets().Option3->isChecked());
    const QString desktop = g_work + "/home/Desktop";
    QCOMPARE(results->widgets().Text1->text(), desktop + "/");
    QString done;
    expectDone(answerer, done);
    QTest::mouseClick(results->widgets().PushButton6, Qt::LeftButton);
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

    QTest::mouseClick(results->widgets().PushButton8, Qt::LeftButton);
    QTRY_VERIFY(program.mainWindow().isVisible());
    verifyCleanTemporaryFolder();
}

// Fill the job list through "Add All TIFF File(s) In Folder" (prompt and folder
// dialog), reduce, and save over the originals with "Save results in folder of
// original file" + "Save x.tiff as x.tiff".
void EndToEndTest::reduceAndReplaceOriginals()
{
    RunningProgram program;
    Form1& form1 = program.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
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
        QTest::keyClicks(edit, "tif");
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
    QTest::mouseClick(program.button("PushButton3"), Qt::LeftButton);
    QVERIFY2(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")));
    QVERIFY2(promptText.startsWith("Enter file extension to load:"), qPrintable(promptText));
    QCOMPARE(prefill, QString("tif"));
    QStringList expected;
    for (const QString& name : m_jobNames)
        expected << jobs() + "/" + name;
    QCOMPARE(form1.jobEntries().join('\n'), expected.join('\n'));
    QTest::qWait(200);
    QVERIFY(saveScreenshot(&form1, "main-window.png"));

    QCOMPARE(form1.selectedMethodPosition(), 1); // "LZW+Prediction", the first-start choice
    Form2* results = startReducing(program);
    QVERIFY(results);
    QCOMPARE(results->rows().size(), 3);
    for (const ResultRow& row : results->rows())
        QVERIFY2(row.reduced && row.sizeAfter != kFailToReduce,
            qPrintable(row.inputPath + ": " + row.failureReason));
    QVERIFY2(processesUsing(g_work).isEmpty(), qPrintable(processesUsing(g_work).join('\n')));
    for (const QString& file : filesBelow(temporaryFolder()))
        QVERIFY2(!file.contains("nconvert"), qPrintable("converter left behind: " + file));

    QTest::mouseClick(results->widgets().Option2, Qt::LeftButton);
    QTest::mouseClick(results->widgets().Option4, Qt::LeftButton);
    QVERIFY(results->widgets().Option2->isChecked() && results->widgets().Option4->isChecked());
    QTest::qWait(200);
    QVERIFY(saveScreenshot(results, "results-window.png"));
    QString question;
    answerer.expect("replace the originals?", [&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        question = box->text();
        clickButtonText(dialog, "Yes");
    });
    QString done;
    expectDone(answerer, done, "message-box.png");
    QTest::mouseClick(results->widgets().PushButton6, Qt::LeftButton);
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
    QTest::mouseClick(results->widgets().PushButton8, Qt::LeftButton);
    QTRY_VERIFY(form1.isVisible());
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
    program.mainWindow().appendJobEntry(input);
    Form2* results = startReducing(program);
    QVERIFY(results);
    QTest::mouseClick(results->widgets().Option1, Qt::LeftButton);
    QTest::mouseClick(results->widgets().Option3, Qt::LeftButton);
    results->widgets().Text1->setText(locked + "/");

    ModalAnswerer answerer;
    QString text;
    answerer.expect("the failure", [&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        text = box->text();
        clickButtonText(dialog, "OK");
    });
    QTest::mouseClick(results->widgets().PushButton6, Qt::LeftButton);
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")), 60000);
    QCOMPARE(text, "Saved 0 of 1 results.\n\nNot saved:\n" + input + ": no permission");
    QCOMPARE(filesBelow(locked), QStringList());

    QTest::mouseClick(results->widgets().PushButton8, Qt::LeftButton);
    QTRY_VERIFY(program.mainWindow().isVisible());
    verifyCleanTemporaryFolder();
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
