/*
 * Tests fileSizeBytes on files made in one temporary folder: exact sizes of small files, -1 for a
 * missing path, a folder, an empty path and a named pipe, and the exact size of a sparse file
 * above 3 GiB.
 */
#include "engine/run/FileSize.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

class FileSizeTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns an empty path when the file cannot be created or resized; resizing an empty file
    // extends it, leaving it sparse where the file system allows that.
    QString fileOfSize(const QString& name, qint64 size)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return QString();
        return file.fileName();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void measuresFiles()
    {
        QCOMPARE(fileSizeBytes(fileOfSize("empty", 0)), qint64(0));
        QCOMPARE(fileSizeBytes(fileOfSize("one", 1)), qint64(1));
        QCOMPARE(fileSizeBytes(fileOfSize("two", 2)), qint64(2));
        QCOMPARE(fileSizeBytes(m_dir.filePath("missing")), qint64(-1));
        QCOMPARE(fileSizeBytes(m_dir.path()), qint64(-1));
        QCOMPARE(fileSizeBytes(QString()), qint64(-1));
        QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath("pipe")).constData(), 0600) == 0);
        // The pipe has no writer, so a call that opened and read it could block; the test expects
        // -1 at once.
        QCOMPARE(fileSizeBytes(m_dir.filePath("pipe")), qint64(-1)); // returns at once, no writer needed
    }

    void measuresFilesOfTwoGibibytesAndMore()
    {
        // 3 GiB plus 1234 bytes lies above 2^31 - 1, so a size cut to 32 bits would not compare
        // equal.
        const qint64 size = 3 * 1073741824LL + 1234;
        const QString sparse = fileOfSize("sparse", size);
        if (sparse.isEmpty())
            QSKIP("the temporary folder cannot hold a sparse 3 GiB file");
        QCOMPARE(fileSizeBytes(sparse), size);
        QFile::remove(sparse);
    }
};

QTEST_GUILESS_MAIN(FileSizeTest)
#include "test_filesize.moc"
