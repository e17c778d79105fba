/*
 * Table-driven checks of two layout helpers. anchoredRect moves a designed rectangle's edges by
 * fractions of the window's growth. nameColumnWidth fits the name column between a designed width,
 * the list's viewport and a floor.
 */
#include "ui/look/EdgeAnchors.h"

#include <QTest>

// Lets EdgeAnchors be a QTest data column.
Q_DECLARE_METATYPE(EdgeAnchors)

// How a control follows a growing window, and how wide the name column may be.
class TestEdgeAnchors : public QObject {
    Q_OBJECT
private slots:
    void anchoredRect_data()
    {
        QTest::addColumn<EdgeAnchors>("anchors");
        QTest::addColumn<QSize>("growth");
        QTest::addColumn<QRect>("expected");
        const EdgeAnchors fixed;
        const EdgeAnchors across { 0, 0, 1, 0 };
        const EdgeAnchors growing { 0, 0, 1, 1 };
        const EdgeAnchors below { 0, 1, 1, 1 };
        const EdgeAnchors leftHalf { 0, 1, 0.5, 1 };
        const EdgeAnchors rightHalf { 0.5, 1, 1, 1 };
        // The expected rects read each anchor as the share of growth an edge moves by, in left,
        // top, right, bottom order. With this growth, right half moves its left edge by 0.5 × 364
        // = 182, giving x 190 and width 884 − 182 = 702.
        const QSize grown(364, 289);
        QTest::newRow("designed size") << growing << QSize(0, 0) << QRect(8, 42, 520, 169);
        // Negative growth must leave the designed rect as it is rather than shrink it.
        QTest::newRow("smaller than designed") << growing << QSize(-10, -10) << QRect(8, 42, 520, 169);
        QTest::newRow("fixed") << fixed << grown << QRect(8, 42, 520, 169);
        QTest::newRow("across") << across << grown << QRect(8, 42, 884, 169);
        QTest::newRow("growing") << growing << grown << QRect(8, 42, 884, 458);
        QTest::newRow("below") << below << grown << QRect(8, 331, 884, 169);
        QTest::newRow("left half") << leftHalf << grown << QRect(8, 331, 702, 169);
        QTest::newRow("right half") << rightHalf << grown << QRect(190, 331, 702, 169);
    }
    void anchoredRect()
    {
        QFETCH(EdgeAnchors, anchors);
        QFETCH(QSize, growth);
        QFETCH(QRect, expected);
        QCOMPARE(::anchoredRect(QRect(8, 42, 520, 169), anchors, growth), expected);
    }

    void halvesKeepTheirGapForOddGrowth()
    {
        const QRect left = ::anchoredRect(QRect(8, 217, 256, 27), { 0, 1, 0.5, 1 }, QSize(101, 0));
        const QRect right = ::anchoredRect(QRect(272, 217, 256, 27), { 0.5, 1, 1, 1 }, QSize(101, 0));
        // The halves end at 263 and start at 272, an 8-pixel gap. A growth of 101 splits as 50.5,
        // so both halves must round the shared split the same way for the gap to survive, while
        // the right edge takes the full 101.
        QCOMPARE(right.left() - left.right() - 1, 8);
        QCOMPARE(right.right(), 527 + 101);
    }

    void nameColumnWidth_data()
    {
        QTest::addColumn<int>("growth");
        QTest::addColumn<int>("viewport");
        QTest::addColumn<int>("expected");
        // The rows fix the rule max(60, min(333 + growth, viewport − 174)). For 516 the limit is
        // 342, which leaves 333; 880 gives 697; 480 cuts to 306; 150 would give −24, so the floor
        // of 60 wins.
        QTest::newRow("designed") << 0 << 516 << 333;
        QTest::newRow("grows with the list") << 364 << 880 << 697;
        QTest::newRow("sizes keep their room") << 0 << 480 << 306;
        QTest::newRow("never below the narrowest") << 0 << 150 << 60;
    }
    void nameColumnWidth()
    {
        QFETCH(int, growth);
        QFETCH(int, viewport);
        QFETCH(int, expected);
        QCOMPARE(::nameColumnWidth(333, growth, viewport, 174, 60), expected);
    }
};

QTEST_GUILESS_MAIN(TestEdgeAnchors)
#include "test_edgeanchors.moc"
