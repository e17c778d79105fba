/*
 * Checks RunFolder: the private folder it creates under a base directory with a run.lock file, the
 * converter image written into it and removed again, removal of the folder, and reduced file names
 * drawn through ReducedName. It also checks removeStale, which deletes folders left by ended runs
 * and keeps those of runs still alive. main either runs the tests or, given --hold-run-folder,
 * acts as a second process that holds a run folder while the parent test cleans up.
 */
#include "engine/image/ConverterImage.h"
#include "engine/run/ReducedName.h"
#include "engine/run/RunFolder.h"
#include "platform/AppError.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <sys/stat.h>
#include <sys/time.h>

namespace {

// Returns the permission bits including setuid, setgid and sticky, such as 0700, or -1 when stat
// fails.
int modeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

void makeOld(const QString& path)
{
    // Sets both access and modification time to a fixed moment far in the past, so the folder
    // counts as old; the result of utimes is not checked.
    const struct timeval old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    ::utimes(QFile::encodeName(path).constData(), old);
}

// Returns the pid of a shell that has already exited, giving a pid with no live process behind it
// unless the system has reused it.
qint64 pidOfEndedProcess()
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("echo $$") });
    shell.waitForFinished();
    return shell.readAllStandardOutput().trimmed().toLongLong();
}

// Creates base/name and writes a file with a reduced-style name into it, so that removal has to
// deal with a non-empty folder. With name "." the file lands in base itself.
QString makeFolder(const QString& base, const QString& name)
{
    QDir(base).mkpath(name);
    QFile marker(base + QLatin1Char('/') + name + QStringLiteral("/pelorn11111111.tif"));
    marker.open(QIODevice::WriteOnly);
    marker.write("left over");
    return base + QLatin1Char('/') + name;
}

} // namespace

// The private run folder, the converter written into it, and the clean-up of
// folders left behind by crashed runs.
class TestRunFolder : public QObject {
    Q_OBJECT
private slots:
    void folderIsPrivateAndLocked()
    {
        QTemporaryDir temp;
        RunFolder folder(temp.path());
        QVERIFY(QFileInfo(folder.path()).isDir());
        QVERIFY(QFileInfo(folder.path()).fileName().startsWith(RunFolder::namePrefix()));
        QCOMPARE(QFileInfo(folder.path()).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        // Mode 0700: only the owner may enter, list or write the folder.
        QCOMPARE(modeOf(folder.path()), 0700);
        QVERIFY(QFileInfo::exists(folder.path() + QStringLiteral("/run.lock")));
    }

    void twoRunsGetTwoFolders()
    {
        QTemporaryDir temp;
        RunFolder first(temp.path());
        RunFolder second(temp.path());
        QVERIFY(first.path() != second.path());
    }

    void deployedConverterIsByteIdenticalAndExecutable()
    {
        const QByteArray image = embeddedConverterImage();
        // NCONVERT_FILE names the built converter on disk, and the embedded image must equal it
        // byte for byte.
        const QByteArray built = testfiles::readAll(QStringLiteral(NCONVERT_FILE));
        QVERIFY(!built.isEmpty());
        QCOMPARE(image.size(), built.size());
        QVERIFY(image == built);

        QTemporaryDir temp;
        RunFolder folder(temp.path());
        folder.deployConverter(image);
        const QByteArray written = testfiles::readAll(folder.converterPath());
        QCOMPARE(written.size(), image.size());
        QVERIFY(written == image);
        QCOMPARE(modeOf(folder.converterPath()), 0700);
        QCOMPARE(QFileInfo(folder.converterPath()).fileName(), QStringLiteral("nconvert"));

        // removeConverter deletes only the converter; the run folder stays.
        folder.removeConverter();
        QVERIFY(!QFileInfo::exists(folder.converterPath()));
        QVERIFY(QFileInfo(folder.path()).isDir());
    }

    void emptyImageIsAnError()
    {
        QTemporaryDir temp;
        RunFolder folder(temp.path());
        // An empty image throws AppError and leaves no converter file behind.
        QVERIFY_THROWS_EXCEPTION(AppError, folder.deployConverter(QByteArray()));
        QVERIFY(!QFileInfo::exists(folder.converterPath()));
    }

    void removingTakesTheReducedFilesAndTheFolder()
    {
        QTemporaryDir temp;
        QString path;
        {
            RunFolder folder(temp.path());
            path = folder.path();
            // Puts a leftover file into the run folder, so remove must delete a non-empty folder.
            makeFolder(path, QStringLiteral("."));
            folder.remove();
            QVERIFY(!QFileInfo::exists(path));
            folder.remove(); // twice is harmless
        }
        {
            // The folder is not removed by hand here: leaving the scope must remove it.
            RunFolder folder(temp.path());
            path = folder.path();
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    void reducedNamesStayInsideTheFolder_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("pattern");
        // A reduced name is "pelorn" plus eight digits from 1 to 9, then a dot and the input's
        // extension in its original case. With no extension there is no dot. For /data.v2/scan the
        // name has no dot, even though extensionOf, tested below, would return "v2/scan".
        QTest::newRow("tif") << QStringLiteral("/data/scan.tif") << QStringLiteral("^pelorn[1-9]{8}\\.tif$");
        QTest::newRow("upper case") << QStringLiteral("/data/P.01.TIFF")
                                    << QStringLiteral("^pelorn[1-9]{8}\\.TIFF$");
        QTest::newRow("no dot") << QStringLiteral("/data/scan") << QStringLiteral("^pelorn[1-9]{8}$");
        QTest::newRow("dotted folder, no dot in name")
            << QStringLiteral("/data.v2/scan") << QStringLiteral("^pelorn[1-9]{8}$");
    }
    void reducedNamesStayInsideTheFolder()
    {
        QFETCH(QString, input);
        QFETCH(QString, pattern);
        QTemporaryDir temp;
        RunFolder folder(temp.path());
        const QString reduced = folder.freshReducedPath(input);
        QCOMPARE(QFileInfo(reduced).absolutePath(), folder.path());
        QVERIFY2(
            QRegularExpression(pattern).match(QFileInfo(reduced).fileName()).hasMatch(), qPrintable(reduced));
    }

    void extensionIsTheLastPieceAfterADot_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << QStringLiteral("/a/b.tif") << QStringLiteral("tif");
        QTest::newRow("two dots") << QStringLiteral("/a/b.c.tiff") << QStringLiteral("tiff");
        // extensionOf works on the whole path as text: it returns everything after the last dot,
        // even across a slash, and the whole input when there is no dot at all.
        QTest::newRow("dotted folder") << QStringLiteral("/a.b/c") << QStringLiteral("b/c");
        QTest::newRow("no dot at all") << QStringLiteral("/a/b") << QStringLiteral("/a/b");
    }
    void extensionIsTheLastPieceAfterADot()
    {
        QFETCH(QString, input);
        QFETCH(QString, extension);
        QCOMPARE(ReducedName::extensionOf(input), extension);
    }

    void takenNameIsDrawnAgain()
    {
        int asked = 0;
        QStringList seen;
        // drawFree passes candidates to the callback while it returns true, meaning taken. Here
        // the first three are taken, the fourth is free, and that fourth candidate is the name
        // returned.
        const QString name = ReducedName::drawFree(QStringLiteral("tif"), [&](const QString& candidate) {
            seen.append(candidate);
            return ++asked < 4;
        });
        QCOMPARE(asked, 4);
        QCOMPARE(name, seen.last());
    }

    void takenNameInTheFolderIsNeverReturned()
    {
        QTemporaryDir temp;
        RunFolder folder(temp.path());
        QSet<QString> names;
        // Each drawn path is created on disk, so later draws must avoid it; all 200 paths must be
        // new and different from one another.
        for (int i = 0; i < 200; ++i) {
            const QString path = folder.freshReducedPath(QStringLiteral("/x/a.tif"));
            QVERIFY(!QFileInfo::exists(path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            names.insert(path);
        }
        QCOMPARE(names.size(), 200);
    }

    void digitsAreDrawnFromOneToNine()
    {
        QSet<QChar> digits;
        for (int i = 0; i < 200; ++i) {
            const QString name = ReducedName::draw(QStringLiteral("tif"));
            // Positions 6 to 13 are the eight digits after the six-letter prefix. Over 200 names
            // all nine digits 1 to 9 must appear, and 0 never.
            for (int position = 6; position < 14; ++position)
                digits.insert(name.at(position));
        }
        QCOMPARE(digits.size(), 9);
        QVERIFY(!digits.contains(QLatin1Char('0')));
    }

    void staleFoldersAreRemovedButLockedOnesKept()
    {
        QTemporaryDir temp;
        // This folder's lock belongs to the test process itself, which is alive, so removeStale
        // must keep it.
        RunFolder running(temp.path());

        const QString crashed = makeFolder(temp.path(), RunFolder::namePrefix() + QStringLiteral("crashed"));
        QFile lock(crashed + QStringLiteral("/run.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock holds three lines: a pid, a program name and this machine's host name. With the
        // pid of a process that has ended, the folder counts as left by a crash.
        lock.write(QByteArray::number(pidOfEndedProcess()) + "\nvelmora\n"
            + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();

        const QString unlockedOld = makeFolder(temp.path(), RunFolder::namePrefix() + QStringLiteral("old"));
        makeOld(unlockedOld);
        const QString unlockedNew = makeFolder(temp.path(), RunFolder::namePrefix() + QStringLiteral("new"));
        const QString foreign = makeFolder(temp.path(), QStringLiteral("other-program"));
        makeOld(foreign);

        // Two folders are removed: the crashed one and the old unlocked one. The recent unlocked
        // one is kept, and so is the old folder whose name lacks the prefix.
        QCOMPARE(RunFolder::removeStale(temp.path()), 2);
        QVERIFY(!QFileInfo::exists(crashed));
        QVERIFY(!QFileInfo::exists(unlockedOld));
        QVERIFY(QFileInfo(running.path()).isDir());
        QVERIFY(QFileInfo::exists(running.path() + QStringLiteral("/run.lock")));
        QVERIFY(QFileInfo(unlockedNew).isDir());
        QVERIFY(QFileInfo(foreign).isDir());
    }

    void folderOfAnotherRunningCopyIsKept()
    {
        // A second process (this test program in holder mode, named like the
        // real program) keeps its run folder while we clean up.
        QTemporaryDir temp;
        QProcess holder;
        // Starts this same program in holder mode and reads the folder path from the first line it
        // prints.
        holder.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--hold-run-folder"), temp.path() });
        QVERIFY(holder.waitForStarted());
        QVERIFY(holder.waitForReadyRead(10000));
        const QString folder = QString::fromLocal8Bit(holder.readLine()).trimmed();
        QVERIFY(QFileInfo(folder).isDir());
        makeOld(folder);
        // While the holder lives, its folder is kept even though it is old. Once it is killed, the
        // same call removes it and counts 1.
        QCOMPARE(RunFolder::removeStale(temp.path()), 0);
        QVERIFY(QFileInfo(folder).isDir());
        holder.kill(); // a crash: the folder stays behind
        holder.waitForFinished();
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(RunFolder::removeStale(temp.path()), 1);
        QVERIFY(!QFileInfo::exists(folder));
    }
};

// Holder mode: create a run folder, print its path and wait to be killed.
static int holdRunFolder(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The name is set before the RunFolder is constructed, since the constructor creates the
    // folder.
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    RunFolder folder(QString::fromLocal8Bit(argv[2]));
    // The path is flushed at once so that the parent's waitForReadyRead sees it while this process
    // stays in the event loop until killed.
    std::printf("%s\n", QFile::encodeName(folder.path()).constData());
    std::fflush(stdout);
    return app.exec();
}

int main(int argc, char* argv[])
{
    // Holder mode needs exactly the flag and one folder argument; any other command line runs the
    // tests.
    if (argc == 3 && qstrcmp(argv[1], "--hold-run-folder") == 0)
        return holdRunFolder(argc, argv);
    QCoreApplication app(argc, argv);
    TestRunFolder test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_runfolder.moc"
