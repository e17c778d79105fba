#include "fs/PathHelpers.h"
#include "platform/ErrorTrap.h"
#include "tests/support/FixedSystemFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

class PathHelpersTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void cleanPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cleaned");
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

    void existenceTests()
    {
        writeFile(at("file.tif"), "x");
        QVERIFY(QDir(m_dir.path()).mkdir("sub"));
        QVERIFY(::mkfifo(QFile::encodeName(at("pipe.tif")).constData(), 0600) == 0);
        QVERIFY(QFile::link(at("file.tif"), at("link.tif")));

        QVERIFY(fileExists(at("file.tif")));
        QVERIFY(!fileExists(at("missing.tif")));
        QVERIFY(!fileExists(at("nowhere/file.tif")));

        QVERIFY(isRegularFile(at("file.tif")));
        QVERIFY(isRegularFile(at("link.tif")));
        QVERIFY(!isRegularFile(at("sub")));
        QVERIFY(!isRegularFile(at("missing.tif")));
        QVERIFY(!isRegularFile(at("*.tif")));
        QVERIFY(!isRegularFile(at("fil?.tif")));
        QVERIFY(!isRegularFile(at("pipe.tif"))); // and it returned: a pipe is never opened

        QVERIFY(folderExists("/"));
        QVERIFY(folderExists(at("sub")));
        QVERIFY(folderExists(at("sub/")));
        QVERIFY(!folderExists(at("file.tif")));
        QVERIFY(!folderExists(at("missing/")));
        QVERIFY(!folderExists(QString()));
    }

    void quietDeleteRemovesReadOnlyFileAndNothingElse()
    {
        writeFile(at("locked.tif"), "x");
        QVERIFY(::chmod(QFile::encodeName(at("locked.tif")).constData(), 0444) == 0);
        quietDelete(at("locked.tif"));
        QVERIFY(!QFileInfo::exists(at("locked.tif")));

        quietDelete(at("never-there.tif"));
        QVERIFY(QDir(m_dir.path()).mkdir("keep"));
        quietDelete(at("keep"));
        QVERIFY(QFileInfo(at("keep")).isDir());
    }

    void guardedCopy_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QByteArray>("expected"); // contents of copy/out.tif afterwards
        QTest::newRow("both valid overwrites") << "copy/in.tif"
                                               << "copy/out.tif" << QByteArray("new");
        QTest::newRow("doubled separators cleaned") << "copy//in.tif"
                                                    << "copy//out.tif" << QByteArray("new");
        QTest::newRow("missing source") << "copy/none.tif"
                                        << "copy/out.tif" << QByteArray("old");
        QTest::newRow("wildcard source") << "copy/*.tif"
                                         << "copy/out.tif" << QByteArray("old");
        QTest::newRow("source is a folder") << "copy/sub"
                                            << "copy/out.tif" << QByteArray("old");
        QTest::newRow("blank source") << "  "
                                      << "copy/out.tif" << QByteArray("old");
        QTest::newRow("missing destination folder") << "copy/in.tif"
                                                    << "copy/nowhere/out.tif" << QByteArray("old");
    }
    void guardedCopy()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(QByteArray, expected);
        QDir(at("copy")).removeRecursively();
        QVERIFY(QDir(m_dir.path()).mkpath("copy/sub"));
        writeFile(at("copy/in.tif"), "new");
        writeFile(at("copy/out.tif"), "old");
        const QString fullSource = source.trimmed().isEmpty() ? source : at(source);
        ::guardedCopy(fullSource, at(destination));
        QCOMPARE(contentsOf(at("copy/out.tif")), expected);
        QVERIFY(!QFileInfo::exists(at("copy/nowhere")));
        // Nothing is left beside the destination.
        QCOMPARE(QDir(at("copy")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({ "in.tif", "out.tif" }));
    }

    void quietCopyLeavesReadOnlyDestination()
    {
        QVERIFY(QDir(m_dir.path()).mkpath("ro"));
        writeFile(at("ro/in.tif"), "new");
        writeFile(at("ro/out.tif"), "old");
        QVERIFY(::chmod(QFile::encodeName(at("ro/out.tif")).constData(), 0444) == 0);
        quietCopy(at("ro/in.tif"), at("ro/out.tif"));
        QCOMPARE(contentsOf(at("ro/out.tif")), QByteArray("old"));
        quietCopy(at("ro/in.tif"), at("ro/fresh.tif"));
        QCOMPARE(contentsOf(at("ro/fresh.tif")), QByteArray("new"));
        const QString longestName = QString(251, QLatin1Char('n')) + ".tif"; // 255 bytes, the most allowed
        quietCopy(at("ro/in.tif"), at("ro/" + longestName));
        QCOMPARE(contentsOf(at("ro/" + longestName)), QByteArray("new"));
    }

    void desktopFolderEndsWithSeparator()
    {
        QCOMPARE(desktopFolderWithSeparator(FixedSystemFolders("/p", "/t", "/home/u/Desktop")),
            QStringLiteral("/home/u/Desktop/"));
        QCOMPARE(desktopFolderWithSeparator(FixedSystemFolders("/p", "/t", "/")), QStringLiteral("/"));
        QVERIFY_THROWS_EXCEPTION(AppError, desktopFolderWithSeparator(FixedSystemFolders("/p", "/t", "")));
    }
};

QTEST_GUILESS_MAIN(PathHelpersTest)
#include "test_pathhelpers.moc"
