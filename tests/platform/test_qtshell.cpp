// QtShell runs the desktop's opener without waiting and reports its failure (a non-zero exit
// status, or an opener that cannot start) through the late-failure callback; without the opener on
// the PATH it opens through QDesktopServices.

#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An executable script at `path` that records its argument beside itself and exits with `status`.
QString writeOpener(const QTemporaryDir& dir, int status)
{
    const QString path = dir.filePath(QStringLiteral("opener"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1.arg\"\nexit %2\n")
                   .arg(path)
                   .arg(status)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestQtShell : public QObject {
    Q_OBJECT
public slots:
    void handleTestScheme(const QUrl& url) { m_handled.append(url); }

private slots:
    void openerStatusDecides_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("failed");
        QTest::newRow("opened") << 0 << false;
        QTest::newRow("nothing took it") << 4 << true;
        QTest::newRow("opener error") << 1 << true;
    }
    void openerStatusDecides()
    {
        QFETCH(int, status);
        QFETCH(bool, failed);
        QTemporaryDir dir;
        const QString opener = writeOpener(dir, status);
        QtShell shell(opener);
        int failures = 0;
        QVERIFY(shell.openFolder(dir.filePath("folder/"), [&failures] { ++failures; }));
        QCOMPARE(failures, 0); // the window's thread does not wait for the opener
        QTRY_COMPARE(
            readAll(opener + ".arg"), QUrl::fromLocalFile(dir.filePath("folder/")).toString().toUtf8());
        if (failed)
            QTRY_COMPARE(failures, 1);
        else
            QTest::qWait(300);
        QCOMPARE(failures, failed ? 1 : 0);
    }

    void webAddressGoesToTheOpenerAsItIs()
    {
        QTemporaryDir dir;
        const QString opener = writeOpener(dir, 3);
        QtShell shell(opener);
        bool failed = false;
        QVERIFY(shell.openUrl("https://example.org/a?b=1", [&failed] { failed = true; }));
        QTRY_VERIFY(failed);
        QCOMPARE(readAll(opener + ".arg"), QByteArray("https://example.org/a?b=1"));
    }

    void withoutTheOpenerQtOpens()
    {
        QDesktopServices::setUrlHandler("velmoratest", this, "handleTestScheme");
        QtShell shell(QStringLiteral("velmora-no-such-opener"));
        bool failed = false;
        QVERIFY(shell.openUrl("velmoratest://page", [&failed] { failed = true; }));
        QCOMPARE(m_handled, QList<QUrl> { QUrl("velmoratest://page") });
        QVERIFY(!failed);
        QDesktopServices::unsetUrlHandler("velmoratest");
    }

private:
    QList<QUrl> m_handled;
};

QTEST_MAIN(TestQtShell)
#include "test_qtshell.moc"
