#include "app/RunWiring.h"
#include "tests/support/TestServices.h"
#include "ui/main/Form1.h"
#include "ui/results/Form2.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <sys/time.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList runFolders(const QString& temp)
{
    return QDir(temp).entryList(
        { RunFolder::namePrefix() + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot);
}

struct Program {
    QTemporaryDir temp;
    TestServices t;
    Services services = t.services();
    Form1 form1 { services };
    int ended = 0;

    Program()
    {
        t.folders.temp = temp.path();
        t.folders.program = temp.path();
        form1.setRandomSource([] { return 0.5; });
        form1.setProgramEnder([this] { ++ended; });
        form1.Form_Load();
        form1.show();
    }
    void pressStartReducing() { form1.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click(); }
};

} // namespace

// The run wired to the real main window, as the program starts it.
class TestRunWithForm1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        std::signal(SIGPIPE, SIG_IGN);
    }

    void startReducingSwapsTheWindowsAndResetsTheBar()
    {
        Program p;
        const QString stale = p.temp.filePath(RunFolder::namePrefix() + QStringLiteral("crashed"));
        QDir().mkpath(stale);
        const struct timeval old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
        ::utimes(QFile::encodeName(stale).constData(), old);
        RunWiring wiring(
            p.form1, p.services, [] { return QByteArray("#!/bin/sh\nprintf reduced > \"$7\"\n"); });
        QVERIFY(!QFileInfo::exists(stale)); // left by a crashed run, removed at start

        const QString input = p.temp.filePath(QStringLiteral("scan.tif"));
        writeFile(input, "original bytes");
        p.form1.appendJobEntry(input);
        p.form1.appendJobEntry(input);
        p.pressStartReducing();

        Form2* results = wiring.startReducing().resultsWindow();
        QVERIFY(results && results->isVisible());
        QVERIFY(!p.form1.isVisible());
        QCOMPARE(results->widgets().ListView1->topLevelItemCount(), 2);
        QCOMPARE(results->rows().at(1).sizeAfter, QStringLiteral("7 Bytes"));
        QCOMPARE(p.form1.progressBar()->value(), 0);
        QCOMPARE(p.form1.progressBar()->format(), QStringLiteral("Progress Bar"));
        QVERIFY(!p.form1.isBusy());
        QVERIFY(p.t.dialogs.errorTexts().isEmpty());

        results->PushButton8_Click();
        QVERIFY(p.form1.isVisible());
        QVERIFY(runFolders(p.temp.path()).isEmpty());
    }

    void emptyJobListSaysNoFilesAddedWithTheShortTitle()
    {
        Program p;
        RunWiring wiring(p.form1, p.services);
        p.pressStartReducing();
        const auto messages = p.t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("No files added."));
        QCOMPARE(messages.first().title, QStringLiteral("Velmora"));
        QVERIFY(!wiring.startReducing().resultsWindow());
    }

    void closingTheMainWindowDuringARunEndsItCleanly()
    {
        Program p;
        const QString pidFile = p.temp.filePath(QStringLiteral("converter.pid"));
        RunWiring wiring(p.form1, p.services,
            [&] { return "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n"; });
        const QString input = p.temp.filePath(QStringLiteral("scan.tif"));
        writeFile(input, "original bytes");
        p.form1.appendJobEntry(input);
        QTimer::singleShot(500, &p.form1, [&] { p.form1.close(); });
        p.pressStartReducing();
        QCOMPARE(p.ended, 1);
        QVERIFY(runFolders(p.temp.path()).isEmpty());
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(::kill(file.readAll().trimmed().toInt(), 0), -1);
    }
};

QTEST_MAIN(TestRunWithForm1)
#include "test_runwithform1.moc"
