/*
 * Checks fileAttributes against a temporary tree that holds a folder, a dot-named folder, and
 * files that differ by a leading dot and by read-only mode. It also covers the root folder, a
 * trailing slash and a missing path.
 */
#include "fs/FileAttributes.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

class FileAttributesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void attributes()
    {
        QVERIFY(QDir(m_dir.path()).mkpath("attr/.hiddenfolder"));
        testfiles::writeFile(at("attr/plain.tif"), "x");
        testfiles::writeFile(at("attr/.dot.tif"), "x");
        testfiles::writeFile(at("attr/.readonly.tif"), "x");
        testfiles::writeFile(at("attr/readonly.tif"), "x");
        // chmod to 0444 clears every write bit, so both readonly files count as read-only whatever
        // the umask left on them.
        QVERIFY(::chmod(QFile::encodeName(at("attr/.readonly.tif")).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(at("attr/readonly.tif")).constData(), 0444) == 0);

        QCOMPARE(fileAttributes("/"), kAttrFolder);
        QCOMPARE(fileAttributes(at("attr")), 16);
        QCOMPARE(fileAttributes(at("attr/")), 16);
        QCOMPARE(fileAttributes(at("attr/.hiddenfolder")), 18);
        QCOMPARE(fileAttributes(at("attr/plain.tif")), 32);
        // Against plain.tif's 32, the expected values rise by 2 for a leading dot and by 1 for
        // read-only mode, so the dot-named read-only file expects 35.
        QCOMPARE(fileAttributes(at("attr/.dot.tif")), 34);
        QCOMPARE(fileAttributes(at("attr/.readonly.tif")), 35);
        QCOMPARE(fileAttributes(at("attr/readonly.tif")), 33);
        // A path that does not exist yields -1 rather than any attribute value.
        QCOMPARE(fileAttributes(at("attr/missing.tif")), -1);
    }
};

QTEST_GUILESS_MAIN(FileAttributesTest)
#include "test_fileattributes.moc"
