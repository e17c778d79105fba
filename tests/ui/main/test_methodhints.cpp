#include "engine/run/MethodTable.h"
#include "ui/main/MethodHints.h"

#include <QTest>

// The method list's tool tips (moved here from the job list's test with the tips themselves).
class TestMethodHints : public QObject {
    Q_OBJECT
private slots:
    void everyMethodExplainsItself()
    {
        const QStringList tips = MethodHints::toolTips();
        QCOMPARE(tips.size(), MethodTable::captions().size());
        QVERIFY(tips[1].contains("plain LZW")); // "LZW+Prediction"
        QVERIFY(tips[4].contains("CCITT Group 3") && tips[4].contains("black-and-white")); // "ZLIB"
        QVERIFY(tips[7].contains("lossy"));
        for (const QString& tip : tips)
            QVERIFY(tip.contains("Writes") && tip.contains("Works on"));
    }
};

QTEST_GUILESS_MAIN(TestMethodHints)
#include "test_methodhints.moc"
