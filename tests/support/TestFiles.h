#pragma once

// Small file fixtures shared by the tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

namespace testfiles {

// Writes bytes to path (replacing what is there), making its folder first.
inline void writeFile(const QString& path, const QByteArray& bytes = QByteArrayLiteral("x"))
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The whole content of the file at path; "<missing>" when it cannot be read, so a comparison with
// what was expected fails visibly.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<missing>");
}

} // namespace testfiles
