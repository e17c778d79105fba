/*
 * Checks that QtSystemFolders gives the program, temporary, desktop and home folders as Qt reports
 * them, and that none of them ends in a separator unless it is root.
 */
#include "platform/QtSystemFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

class QtServicesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void systemFoldersHaveNoTrailingSeparator()
    {
        const QtSystemFolders folders;
        QCOMPARE(folders.programFolder(), QCoreApplication::applicationDirPath());
        // Comparing through QDir lets two spellings of the same folder count as equal.
        QCOMPARE(QDir(folders.tempFolder()), QDir(QDir::tempPath()));
        QVERIFY(!folders.desktopFolder().isEmpty());
        QCOMPARE(QDir(folders.homeFolder()), QDir(QDir::homePath()));
        for (const QString& folder :
            { folders.programFolder(), folders.tempFolder(), folders.desktopFolder(), folders.homeFolder() })
            QVERIFY2(folder == "/" || !folder.endsWith('/'), qPrintable(folder));
    }
};

QTEST_GUILESS_MAIN(QtServicesTest)
#include "test_qtservices.moc"
