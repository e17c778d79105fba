/*
 * Checks the path helpers against a private temporary folder. Table-driven cases pin down how
 * cleanPath collapses separator runs, how a path splits into folder and name parts, and how
 * fileInFolder joins a folder and a name. existenceTests and the quietDelete test build real
 * files, a directory, a named pipe and a symbolic link to see how each check and the delete treat
 * them. The temporary folder lives as long as the test object, so files made by one test are still
 * there in later ones.
 */
#include "fs/PathHelpers.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

class PathHelpersTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Builds a path inside the shared temporary folder, which QTemporaryDir removes with its
    // contents when the test object is destroyed.
    QString at(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // Test mode sends standard locations to test-only folders, so no test touches the user's
        // real ones.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void cleanPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cleaned");
        // Inner runs do not all shrink to one separator: a pair becomes one, but three and four
        // both become two, while a leading run of any length becomes a single separator.
        QTest::newRow("doubled inside") << "/a//b.tif"
                                        << "/a/b.tif";
        QTest::newRow("three become two") << "/a///b"
                                          << "/a//b";
        QTest::newRow("four become two") << "a////b"
                                         << "a//b";
        QTest::newRow("leading run and inner pair") << "////server//x"
                                                    << "/server/x";
        QTest::newRow("single leading") << "/x"
                                        << "/x";
        QTest::newRow("relative pair") << "a//b.tif"
                                       << "a/b.tif";
        QTest::newRow("only separators") << "///"
                                         << "/";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no separators") << "name.tif"
                                       << "name.tif";
        // Only '/' is treated as a separator, so the two backslashes are kept as they are.
        QTest::newRow("backslash is ordinary") << "C:\\\\a"
                                               << "C:\\\\a";
    }
    void cleanPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, cleaned);
        QCOMPARE(::cleanPath(path), cleaned);
    }

    void folderAndNameParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        // The folder part keeps its trailing separator, so folder plus name gives back the path; a
        // path ending in a separator has an empty name.
        QTest::newRow("file in folder") << "/a/b.tif"
                                        << "/a/"
                                        << "b.tif";
        QTest::newRow("bare name") << "b.tif"
                                   << ""
                                   << "b.tif";
        QTest::newRow("folder with separator") << "/dir/"
                                               << "/dir/"
                                               << "";
        QTest::newRow("root") << "/"
                              << "/"
                              << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void folderAndNameParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QCOMPARE(folderPart(path), folder);
        QCOMPARE(namePart(path), name);
    }

    void fileInFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("joined");
        // Whether or not the folder ends in a separator, exactly one separator joins it to the
        // name, and root does not get a doubled one.
        QTest::newRow("folder without separator") << "/opt/velmora"
                                                  << "/opt/velmora/Samples";
        QTest::newRow("folder with separator") << "/opt/velmora/"
                                               << "/opt/velmora/Samples";
        QTest::newRow("root") << "/"
                              << "/Samples";
    }
    void fileInFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, joined);
        QCOMPARE(::fileInFolder(folder, QStringLiteral("Samples")), joined);
    }

    void existenceTests()
    {
        testfiles::writeFile(at("file.tif"));
        QVERIFY(QDir(m_dir.path()).mkdir("sub"));
        // A named pipe readable and writable by the owner only; mkfifo returns 0 on success.
        QVERIFY(::mkfifo(QFile::encodeName(at("pipe.tif")).constData(), 0600) == 0);
        QVERIFY(QFile::link(at("file.tif"), at("link.tif")));

        QVERIFY(fileExists(at("file.tif")));
        QVERIFY(!fileExists(at("missing.tif")));
        // A missing parent folder just makes the check false.
        QVERIFY(!fileExists(at("nowhere/file.tif")));

        QVERIFY(isRegularFile(at("file.tif")));
        // The symbolic link counts as a regular file because its target is one.
        QVERIFY(isRegularFile(at("link.tif")));
        QVERIFY(!isRegularFile(at("sub")));
        QVERIFY(!isRegularFile(at("missing.tif")));
        // Wildcard characters are taken literally, so a pattern that would match file.tif is not
        // expanded.
        QVERIFY(!isRegularFile(at("*.tif")));
        QVERIFY(!isRegularFile(at("fil?.tif")));
        QVERIFY(!isRegularFile(at("pipe.tif"))); // and it returned: a pipe is never opened

        QVERIFY(folderExists("/"));
        QVERIFY(folderExists(at("sub")));
        // A trailing separator on a folder path is accepted.
        QVERIFY(folderExists(at("sub/")));
        QVERIFY(!folderExists(at("file.tif")));
        QVERIFY(!folderExists(at("missing/")));
        QVERIFY(!folderExists(QString()));
    }

    void quietDeleteRemovesReadOnlyFileAndNothingElse()
    {
        testfiles::writeFile(at("locked.tif"));
        // Mode 0444 makes the file read-only, yet quietDelete still removes it.
        QVERIFY(::chmod(QFile::encodeName(at("locked.tif")).constData(), 0444) == 0);
        quietDelete(at("locked.tif"));
        QVERIFY(!QFileInfo::exists(at("locked.tif")));

        // A missing file raises nothing, and a directory is left in place.
        quietDelete(at("never-there.tif"));
        QVERIFY(QDir(m_dir.path()).mkdir("keep"));
        quietDelete(at("keep"));
        QVERIFY(QFileInfo(at("keep")).isDir());
    }
};

QTEST_GUILESS_MAIN(PathHelpersTest)
#include "test_pathhelpers.moc"
