/*
 * Tests three name helpers against one temporary folder: folderFileListing, which lists the
 * entries matching a wildcard, matchesWildcard on its own, and isUnusableName. initTestCase builds
 * the folder once with plain files, a dot file, a name without an extension, a folder, a named
 * pipe, a working link and a dangling link. Several of these share the .tif ending so the listing
 * must tell them apart. Each expected listing is put in the directory's own order through
 * QDirIterator, so the tests require folderFileListing to keep that order rather than sort.
 */
#include "fs/FolderScan.h"
#include "fs/UnusableName.h"
#include "fs/WildcardMatch.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

class FolderListingTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The directory's own order, restricted to the expected names.
    QStringList inDirectoryOrder(const QStringList& names) const
    {
        QStringList ordered;
        // Hidden and System are needed so dot files, the pipe and the dangling link are seen at
        // all; the names filter alone decides what stays.
        QDirIterator entries(
            m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            const QString name = entries.nextFileInfo().fileName();
            if (names.contains(name))
                ordered << name;
        }
        return ordered;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char* name : { "x.tif", "y.TIF", ".hidden.tif", "noext", "a.b.c", "~temp.tif" })
            testfiles::writeFile(m_dir.filePath(QString::fromLatin1(name)), QByteArray());
        QVERIFY(QDir(m_dir.path()).mkdir("folder.tif"));
        // mkfifo makes a named pipe whose name matches *.tif, yet every expected list leaves it
        // out.
        QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath("pipe.tif")).constData(), 0600) == 0);
        QVERIFY(QFile::link(m_dir.filePath("x.tif"), m_dir.filePath("link.tif")));
        // The target gone is never created, so dead.tif dangles and is absent from every expected
        // list, while link.tif, pointing at x.tif, is listed.
        QVERIFY(QFile::link(m_dir.filePath("gone"), m_dir.filePath("dead.tif")));
    }

    void listing_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("names");
        const QStringList tifs { "x.tif", "y.TIF", ".hidden.tif", "~temp.tif", "link.tif" };
        QTest::newRow("*.tif, any case, hidden, no folder, pipe or dead link") << "*.tif" << tifs;
        QTest::newRow("*.TIF") << "*.TIF" << tifs;
        // noext is expected here, so the dot in *.* does not require a dot in the name.
        QTest::newRow("*.* includes names without a dot")
            << "*.*"
            << QStringList { "x.tif", "y.TIF", ".hidden.tif", "noext", "a.b.c", "~temp.tif", "link.tif" };
        QTest::newRow("?.tif") << "?.tif" << QStringList { "x.tif", "y.TIF" };
        QTest::newRow("dot in the answer matches nothing") << "*..tif" << QStringList {};
        QTest::newRow("prefix") << "no*" << QStringList { "noext" };
        QTest::newRow("exact name") << "A.B.C" << QStringList { "a.b.c" };
    }
    void listing()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, names);
        QCOMPARE(folderFileListing(m_dir.path(), pattern), inDirectoryOrder(names));
        // A trailing slash on the folder path must give the same listing.
        QCOMPARE(folderFileListing(m_dir.path() + "/", pattern), inDirectoryOrder(names));
    }

    void missingFolderHasNoFiles()
    {
        // A folder that does not exist gives an empty list, not an error.
        QCOMPARE(folderFileListing(m_dir.filePath("none"), "*.*"), QStringList());
    }

    void wildcard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("star middle") << "abc"
                                     << "a*c" << true;
        // For aXbXc the first star may stop at the first X, so matching must retry it with a
        // longer run before the final c can be reached.
        QTest::newRow("star needs backtracking") << "aXbXc"
                                                 << "a*b*c" << true;
        QTest::newRow("star empty run") << "ac"
                                        << "a*c" << true;
        QTest::newRow("question needs one") << "ac"
                                            << "a?c" << false;
        QTest::newRow("tail mismatch") << "abcd"
                                       << "a*c" << false;
        QTest::newRow("case") << QStringLiteral("ÄRGER.Tif") << QStringLiteral("ärger.tif") << true;
        QTest::newRow("dot star without dot") << "readme"
                                              << "read*.*" << true;
        // The emoji is two UTF-16 code units, yet one ? matches it, so ? stands for a whole
        // character.
        QTest::newRow("question on non-BMP") << QStringLiteral("\U0001F600.tif") << "?.tif" << true;
        QTest::newRow("empty pattern") << "a"
                                       << "" << false;
    }
    void wildcard()
    {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(matchesWildcard(name, pattern), matches);
    }

    void unusableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unusable");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("plain") << "Scans 2021" << false;
        QTest::newRow("cyrillic") << QStringLiteral("Сканы") << false;
        QTest::newRow("chinese") << QStringLiteral("图像") << false;
        QTest::newRow("no-break space") << QStringLiteral("a\u00a0b") << false;
        QTest::newRow("code 1") << QStringLiteral("a\u0001b") << true;
        QTest::newRow("code 31") << QStringLiteral("a\u001f") << true;
        QTest::newRow("code 127") << QStringLiteral("a\u007f") << true;
        QTest::newRow("code 133") << QStringLiteral("\u0085") << true;
        QTest::newRow("code 159") << QStringLiteral("\u009f") << true;
        QTest::newRow("question mark") << "what?" << true;
        // fromUtf8 replaces the invalid 0xff byte with a replacement character, and that name is
        // expected to be unusable.
        QTest::newRow("undecodable bytes") << QString::fromUtf8("bad\xff") << true;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << true;
    }
    void unusableNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, unusable);
        QCOMPARE(isUnusableName(name), unusable);
    }
};

QTEST_GUILESS_MAIN(FolderListingTest)
#include "test_folderlisting.moc"
