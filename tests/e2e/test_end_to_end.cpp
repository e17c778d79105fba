// The whole road of a user, in real X windows: the real main window fills its
// job list through "Add All TIFF File(s) In Folder" (real prompt and folder
// dialog, answered like a user), "Start Reducing" runs the real embedded
// converter on real TIFF files, the results window saves them over the
// originals ("Save results in folder of original file" + "Save x.tiff as
// x.tiff"), and "< Back" cleans up. Then the files on disk are checked with
// independent tools, and screenshots of the windows are kept in the build.
#include "ModalAnswerer.h"
#include "app/RunWiring.h"
#include "platform/QtDialogs.h"
#include "platform/QtEventPump.h"
#include "platform/QtSettingsStore.h"
#include "platform/QtShell.h"
#include "platform/QtSystemFolders.h"
#include "ui/main/Form1.h"
#include "ui/results/Form2.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdlib>

namespace {

QString g_work; // throw-away folder of this run: home, temporary folder, job files

QString buildDir()
{
    return qEnvironmentVariable("VELMORA_BUILD_DIR");
}

// The program folder of the build, where the program finds its pointer files.
class BuildProgramFolder : public QtSystemFolders {
public:
    QString programFolder() const override { return buildDir() + "/bin"; }
};

struct Tool {
    int exitCode;
    QString output;
};

Tool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return { -1, "did not finish" };
    return { process.exitCode(), QString::fromLocal8Bit(process.readAll()).trimmed() };
}

int pageCount(const QString& tiff)
{
    return runTool("tiffinfo", { tiff }).output.count("=== TIFF directory");
}

// Every file below `folder`, hidden ones included, relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// Command lines of running processes that mention the throw-away folder.
QStringList processesUsing(const QString& folder)
{
    QStringList found;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (pid.toInt() > 0 && pid.toLongLong() != QCoreApplication::applicationPid()
            && cmdline.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromLocal8Bit(cmdline.readAll()).replace(QChar(0), ' ');
            if (text.contains(folder))
                found << text;
        }
    }
    return found;
}

QPushButton* button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private:
    const QStringList m_jobNames { "letter-3-pages-black-white.tif", "scans/book-page-grey.tif",
        "scans/photos/lake-photo-colour.tif" };
    QString jobs() const { return g_work + "/jobs"; }
    QString originals() const { return g_work + "/originals"; }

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

    void reduceAndReplaceOriginals();
};

void EndToEndTest::reduceAndReplaceOriginals()
{
    QTest::failOnWarning(QRegularExpression(".*")); // a first try must print no warning
    QtSettingsStore settings; // the user's real store, in the throw-away home
    QtDialogs dialogs;
    QtShell shell;
    BuildProgramFolder folders;
    QtEventPump pump;
    Services services { settings, dialogs, shell, folders, pump };

    Form1 form1(services);
    form1.setProgramEnder([] {});
    form1.setRandomSource([] { return 0.5; }); // no home-page visit in the middle of the test
    RunWiring wiring(form1, services);
    form1.Form_Load();
    form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));

    // Fill the job list: extension prompt, then the folder dialog.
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
    QTest::mouseClick(button(&form1, "PushButton3"), Qt::LeftButton);
    QVERIFY2(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")));
    QVERIFY2(promptText.startsWith("Enter file extension to load:"), qPrintable(promptText));
    QCOMPARE(prefill, QString("tif"));
    QStringList expected;
    for (const QString& name : m_jobNames)
        expected << jobs() + "/" + name;
    QCOMPARE(form1.jobEntries().join('\n'), expected.join('\n'));
    QTest::qWait(200);
    QVERIFY(saveScreenshot(&form1, "main-window.png"));

    // Reduce with the method chosen at first start ("LZW+Prediction").
    QCOMPARE(form1.selectedMethodPosition(), 1);
    QTest::mouseClick(button(&form1, "PushButton2"), Qt::LeftButton);
    Form2* form2 = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        form2 = form2 ? form2 : qobject_cast<Form2*>(w);
    QVERIFY(form2);
    QTRY_VERIFY(form2->isVisible());
    QVERIFY(!form1.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(form2));
    QCOMPARE(form2->rows().size(), 3);
    for (const ResultRow& row : form2->rows())
        QVERIFY2(row.reduced && row.sizeAfter != kFailToReduce,
            qPrintable(row.inputPath + ": " + row.failureReason));
    QVERIFY2(processesUsing(g_work).isEmpty(), qPrintable(processesUsing(g_work).join('\n')));
    for (const QString& file : filesBelow(g_work + "/tmp"))
        QVERIFY2(!file.contains("nconvert"), qPrintable("converter left behind: " + file));

    // Save over the originals.
    QTest::mouseClick(form2->widgets().Option2, Qt::LeftButton);
    QTest::mouseClick(form2->widgets().Option4, Qt::LeftButton);
    QVERIFY(form2->widgets().Option2->isChecked() && form2->widgets().Option4->isChecked());
    QTest::qWait(200);
    QVERIFY(saveScreenshot(form2, "results-window.png"));
    QString doneText;
    answerer.expect("done", [&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        doneText = box->text();
        QTest::qWait(200);
        QVERIFY(saveScreenshot(box, "message-box.png"));
        clickButtonText(dialog, "OK");
    });
    QTest::mouseClick(form2->widgets().PushButton6, Qt::LeftButton);
    QVERIFY2(answerer.allAnswered(), qPrintable(answerer.log().join(" | ")));
    QCOMPARE(doneText, QString("Done."));

    // Every original is now a smaller TIFF with the very same pixels, page for page.
    for (const QString& name : m_jobNames) {
        const QString reduced = jobs() + "/" + name, original = originals() + "/" + name;
        QVERIFY2(QFileInfo(reduced).size() < QFileInfo(original).size(), qPrintable(name));
        const int pages = pageCount(original);
        QVERIFY(pages >= 1);
        QCOMPARE(pageCount(reduced), pages);
        QVERIFY(runTool("tiffinfo", { reduced }).output.contains("Compression Scheme: LZW"));
        for (int page = 0; page < pages; ++page) {
            const Tool compare = runTool("compare",
                { "-metric", "AE", QString("%1[%2]").arg(original).arg(page),
                    QString("%1[%2]").arg(reduced).arg(page), "null:" });
            QVERIFY2(
                compare.exitCode == 0 && compare.output == "0", qPrintable(name + ": " + compare.output));
        }
    }
    QStringList expectedFiles = m_jobNames;
    expectedFiles << "scans/notes.txt";
    expectedFiles.sort();
    QCOMPARE(filesBelow(jobs()), expectedFiles); // nothing half-written or hidden left beside them

    // "< Back" drops the reduced files: the temporary folder is empty again.
    QTest::mouseClick(form2->widgets().PushButton8, Qt::LeftButton);
    QTRY_VERIFY(form1.isVisible());
    QVERIFY(!form2->isVisible());
    QCOMPARE(filesBelow(g_work + "/tmp"), QStringList());
    QCOMPARE(QDir(g_work + "/tmp").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

// A throw-away home, settings store and temporary folder, set before Qt starts.
int main(int argc, char* argv[])
{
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
    qputenv("TMPDIR", (g_work + "/tmp").toLocal8Bit());
    qunsetenv("XDG_CURRENT_DESKTOP"); // Qt's own dialogs, whatever desktop the tests run in
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    EndToEndTest test;
    const int status = QTest::qExec(&test, argc, argv);
    QDir(g_work).removeRecursively();
    return status;
}

#include "test_end_to_end.moc"
