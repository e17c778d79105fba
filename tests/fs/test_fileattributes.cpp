#include "fs/FileAttributes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}
} // namespace

class FileAttributesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString at(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void attributes()
    {
        QVERIFY(QDir(m_dir.path()).mkpath("attr/.hiddenfolder"));
        writeFile(at("attr/plain.tif"), "x");
        writeFile(at("attr/.dot.tif"), "x");
        writeFile(at("attr/.readonly.tif"), "x");
        writeFile(at("attr/readonly.tif"), "x");
        QVERIFY(::chmod(QFile::encodeName(at("attr/.readonly.tif")).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(at("attr/readonly.tif")).constData(), 0444) == 0);

        QCOMPARE(fileAttributes("/"), kAttrFolder);
        QCOMPARE(fileAttributes(at("attr")), 16);
        QCOMPARE(fileAttributes(at("attr/")), 16);
        QCOMPARE(fileAttributes(at("attr/.hiddenfolder")), 18);
        QCOMPARE(fileAttributes(at("attr/plain.tif")), 32);
        QCOMPARE(fileAttributes(at("attr/.dot.tif")), 34);
        QCOMPARE(fileAttributes(at("attr/.readonly.tif")), 35);
        QCOMPARE(fileAttributes(at("attr/readonly.tif")), 33);
        QCOMPARE(fileAttributes(at("attr/missing.tif")), -1);
    }
};

QTEST_GUILESS_MAIN(FileAttributesTest)
#include "test_fileattributes.moc"
