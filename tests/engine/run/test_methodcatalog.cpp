// The catalog of compression methods: one record per converter number, the window's list positions,
// the --method names and the tool tips built from the records.

#include "engine/run/MethodCatalog.h"

#include <QSet>
#include <QTest>

class TestMethodCatalog : public QObject {
    Q_OBJECT
private slots:
    void oneRecordPerConverterNumber()
    {
        const QList<CompressionMethod>& methods = MethodCatalog::methods();
        QCOMPARE(methods.size(), 10);
        // Index in methods() and each record's number match, running from 0 to 9.
        for (int number = 0; number < methods.size(); ++number)
            QCOMPARE(methods[number].number, number);
        QCOMPARE(MethodCatalog::names(),
            QStringList({ "none", "packbits", "lzw", "lzw-pred", "deflate", "g3", "g3-2d", "g4", "jpeg",
                "smallest" }));
    }

    void listHoldsEightMethodsInTheirOldOrder()
    {
        QCOMPARE(MethodCatalog::captions(),
            QStringList({ "CCITT G3", "LZW+Prediction", "Rle", "LZW", "ZLIB", "CCITT G3-2D",
                "CCITT G4 only B/W", "JPEG only 24/32 bits" }));
        const QList<CompressionMethod> listed = MethodCatalog::listedMethods();
        for (int position = 0; position < listed.size(); ++position) {
            QCOMPARE(listed[position].listPosition, position);
            // List position p holds converter number p + 1, so numbers 1 to 8 are listed while 0
            // ("none") and 9 ("smallest") are not, and their captions are empty.
            QCOMPARE(listed[position].number, position + 1);
            QCOMPARE(MethodCatalog::atListPosition(position).number, position + 1);
        }
        // Any position outside 0 to 7 gives the "none" record.
        QCOMPARE(MethodCatalog::atListPosition(-1).name, QString("none"));
        QCOMPARE(MethodCatalog::atListPosition(8).name, QString("none"));
        QVERIFY(MethodCatalog::methods()[0].caption.isEmpty());
        QVERIFY(MethodCatalog::methods()[9].caption.isEmpty());
    }

    void namesAreFoundInAnyCase()
    {
        QCOMPARE(MethodCatalog::numberForName("LZW-Pred"), 3);
        QCOMPARE(MethodCatalog::numberForName("smallest"), 9);
        // "Rle" is only a caption, not a name, so it is not found; case is ignored when matching
        // names.
        QCOMPARE(MethodCatalog::numberForName("Rle"), -1);
        QCOMPARE(MethodCatalog::numberForName(""), -1);
    }

    // Moved here from the window's tests together with the tool tips.
    void everyMethodExplainsItself()
    {
        QStringList tips;
        for (const CompressionMethod& method : MethodCatalog::listedMethods())
            tips << MethodCatalog::toolTip(method);
        QCOMPARE(tips.size(), MethodCatalog::captions().size());
        // Tips are indexed by list position, so tips[1] belongs to number 2 ("lzw") and tips[4] to
        // number 5 ("g3"), whatever caption stands at that position.
        QVERIFY(tips[1].contains("LZW, no predictor")); // "LZW+Prediction"
        QVERIFY(tips[4].contains("CCITT G3, 1-D") && tips[4].contains("black-and-white")); // "ZLIB"
        // tips[7] belongs to number 8, "jpeg".
        QVERIFY(tips[7].contains("lossy"));
        for (const QString& tip : tips)
            QVERIFY(tip.contains("Writes") && tip.contains("Works on"));
        // tips[0] belongs to number 1, "packbits", and is checked word for word.
        QCOMPARE(tips[0],
            QString("Writes PackBits (RLE), lossless. Works on any image; saves only where one value repeats "
                    "(paper, margins)."));
        QVERIFY(!tips[7].contains("lossless"));
    }
};

QTEST_GUILESS_MAIN(TestMethodCatalog)
#include "test_methodcatalog.moc"
