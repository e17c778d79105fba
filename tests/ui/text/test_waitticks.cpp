/*
 * Checks WaitTicks, which works out from a tick count what the wait display shows while a file
 * converts. The bar value comes only at tick 50 and then every 150 ticks. It starts at the base
 * value and creeps by a step that shrinks with the number of files, up to a limit. The counter
 * text starts at tick 50 and counts ticks since then. When the wait ends the text goes back to the
 * base text.
 */
#include "ui/text/WaitTicks.h"

#include <QTest>

// The progress display while the converter runs, driven tick by tick.
class TestWaitTicks : public QObject {
    Q_OBJECT
private slots:
    // Halves go to the even neighbour (0.5 → 0, 2.5 → 2, 3.5 → 4), and values off the half round
    // to the nearest.
    void roundingHalvesGoToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("33.333") << 100.0 / 3 << 33;
        QTest::newRow("66.667") << 200.0 / 3 << 67;
        QTest::newRow("2.4999") << 2.4999 << 2;
        QTest::newRow("2.5001") << 2.5001 << 3;
    }
    void roundingHalvesGoToEven()
    {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(WaitTicks::roundHalfEven(value), rounded);
    }

    void stepAndLimit_data()
    {
        QTest::addColumn<int>("jobCount");
        QTest::addColumn<int>("baseValue");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("limit");
        // The expected steps agree with 10 / jobCount rounded half to even: 10 / 4 = 2.5 gives 2,
        // 10 / 20 = 0.5 gives 0, and 10 / 3 gives 3.
        QTest::newRow("4 files, second") << 4 << 50 << 2 << 73;
        QTest::newRow("20 files") << 20 << 10 << 0 << 15;
        QTest::newRow("1 file") << 1 << 100 << 10 << 190;
        QTest::newRow("3 files, first") << 3 << 33 << 3 << 63;
        QTest::newRow("6 files") << 6 << 17 << 2 << 32;
    }
    void stepAndLimit()
    {
        QFETCH(int, jobCount);
        QFETCH(int, baseValue);
        QFETCH(int, step);
        QFETCH(int, limit);
        QCOMPARE(WaitTicks::creepStep(jobCount), step);
        QCOMPARE(WaitTicks::creepLimit(jobCount, baseValue), limit);
    }

    void fourFilesSecondConvertingCreepsFrom50To73()
    {
        QList<int> values;
        // Ticks 1 to 3050 hold 21 bar moves, at 50, 200, 350 and so on. From 50 the value climbs
        // by 2 to 72; the next step would give 74 and stops at the limit 73.
        for (int tick = 1; tick <= 50 + 150 * 20; ++tick) {
            const auto display = WaitTicks::displayAtTick(tick, QStringLiteral("Processing: b.tif"), 50, 4);
            if (display.value)
                values.append(*display.value);
        }
        const QList<int> expected { 50, 52, 54, 56, 58, 60, 62, 64, 66, 68, 70, 72, 73, 73, 73, 73, 73, 73,
            73, 73, 73 };
        QCOMPARE(values, expected);
    }

    void bothBarMovesComeAt50And200Ticks()
    {
        QVERIFY(WaitTicks::displayAtTick(50, QString(), 50, 4).value.has_value());
        QVERIFY(!WaitTicks::displayAtTick(51, QString(), 50, 4).value.has_value());
        QVERIFY(!WaitTicks::displayAtTick(199, QString(), 50, 4).value.has_value());
        QCOMPARE(WaitTicks::displayAtTick(200, QString(), 50, 4).value, std::optional<int>(52));
    }

    void oneFileReaches110AfterTwentySeconds()
    {
        // With one file the step is 10, so the first move after the base, at tick 200, gives 100 +
        // 10.
        QCOMPARE(WaitTicks::displayAtTick(200, QStringLiteral("x"), 100, 1).value, std::optional<int>(110));
    }

    void twentyFilesNeverMoveTheBar()
    {
        // With twenty files the step is 0, so at every move tick the value stays at the base 10.
        for (int tick = 50; tick < 2000; tick += 150)
            QCOMPARE(
                WaitTicks::displayAtTick(tick, QStringLiteral("x"), 10, 20).value, std::optional<int>(10));
    }

    void counterTextFromTick50_data()
    {
        QTest::addColumn<int>("tick");
        QTest::addColumn<QString>("baseText");
        QTest::addColumn<QString>("text");
        QTest::newRow("tick 49: nothing") << 49 << QStringLiteral("Processing: a.tif") << QString();
        QTest::newRow("tick 50: counter 0") << 50 << QStringLiteral("Processing: a.tif")
                                            << QStringLiteral("Processing: a.tif, Please wait.. 0");
        // The counter is tick − 50, so tick 351 shows 301. An empty base text drops the prefix and
        // its comma.
        QTest::newRow("tick 351: counter 301") << 351 << QStringLiteral("Processing: a.tif")
                                               << QStringLiteral("Processing: a.tif, Please wait.. 301");
        QTest::newRow("empty base text") << 52 << QString() << QStringLiteral("Please wait.. 2");
    }
    void counterTextFromTick50()
    {
        QFETCH(int, tick);
        QFETCH(QString, baseText);
        QFETCH(QString, text);
        const auto display = WaitTicks::displayAtTick(tick, baseText, 33, 3);
        QCOMPARE(display.text.value_or(QString()), text);
        if (tick < 50)
            QVERIFY(!display.value.has_value());
    }

    void textAfterWaitIsBaseTextOrProgressBar()
    {
        QCOMPARE(WaitTicks::textAfterWait(QStringLiteral("Processing: a.tif")),
            QStringLiteral("Processing: a.tif"));
        // An empty base text falls back to the fixed label.
        QCOMPARE(WaitTicks::textAfterWait(QString()), QStringLiteral("Progress Bar"));
    }
};

QTEST_APPLESS_MAIN(TestWaitTicks)
#include "test_waitticks.moc"
