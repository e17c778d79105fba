/*
 * Checks how ExtensionList handles the "Add All" answer. parse turns the typed text into a
 * lowercase, de-duplicated list of extensions. patterns turns that list into name filters for the
 * listing, describe turns it into readable text, and noMatchText builds the message for no match.
 * Each parse row compares the whole list, so order matters.
 */
#include "engine/joblist/ExtensionList.h"

#include <QTest>

// The "Add All" answer read forgivingly: dots, stars, case and several extensions.
class TestExtensionList : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("extensions");
        const QStringList tif { "tif" };
        const QStringList both { "tif", "tiff" };
        QTest::newRow("plain") << "tif" << tif;
        QTest::newRow("dot") << ".tif" << tif;
        QTest::newRow("star dot") << "*.tif" << tif;
        QTest::newRow("upper case") << "TIF" << tif;
        QTest::newRow("blanks around") << "  tif " << tif;
        QTest::newRow("blank separated") << "tif tiff" << both;
        QTest::newRow("semicolon") << "tif;tiff" << both;
        QTest::newRow("comma and dots") << ".tif, *.TIFF" << both;
        // Case, dot and star are stripped before duplicates are dropped, so three spellings of one
        // extension give a single entry.
        QTest::newRow("named twice") << "tif TIF .tif" << tif;
        QTest::newRow("every file") << "*" << QStringList { "*" };
        // "*.*" reduces to the same "*" as a bare star, and patterns maps "*" back to "*.*".
        QTest::newRow("every file with dot") << "*.*" << QStringList { "*" };
        // Separators and a lone dot leave no extension, so the result is an empty list.
        QTest::newRow("nothing usable") << ". ;" << QStringList();
    }
    void parse()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, extensions);
        QCOMPARE(ExtensionList::parse(answer), extensions);
    }

    void patternsForTheListing()
    {
        QCOMPARE(ExtensionList::patterns({ "tif", "tiff" }), (QStringList { "*.tif", "*.tiff" }));
        QCOMPARE(ExtensionList::patterns({ "*" }), QStringList { "*.*" });
    }

    void describedAsAUserReadsThem()
    {
        QCOMPARE(ExtensionList::describe({ "tif" }), QString(".tif"));
        QCOMPARE(ExtensionList::describe({ "tif", "tiff" }), QString(".tif or .tiff"));
        QCOMPARE(ExtensionList::describe({ "a", "b", "c" }), QString(".a, .b or .c"));
        // A star anywhere in the list outweighs the named extensions.
        QCOMPARE(ExtensionList::describe({ "tif", "*" }), QString("any extension"));
    }

    void noMatchNamesTheFolderAndTheExtensions()
    {
        QCOMPARE(ExtensionList::noMatchText("tif;tiff", { "tif", "tiff" }, "/scans"),
            QString("No file with .tif or .tiff was found in /scans or the folders below it. Nothing was "
                    "added."));
        // With an empty list, the message quotes the raw answer instead of naming the folder.
        QCOMPARE(ExtensionList::noMatchText(". ;", {}, "/scans"),
            QString("\". ;\" names no file extension. Nothing was added."));
    }
};

QTEST_GUILESS_MAIN(TestExtensionList)
#include "test_extensionlist.moc"
