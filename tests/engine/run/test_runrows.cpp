/*
 * Checks RunRows, one list of result rows that reports every change by signal. append returns the
 * new row's index and emits rowAdded with it, replace emits rowChanged only for an index that
 * exists, and clear emits cleared. Three QSignalSpy objects count each signal separately.
 */
#include "engine/run/RunRows.h"

#include <QSignalSpy>
#include <QTest>

namespace {

ResultRow rowFor(const QString& input, RowState state)
{
    ResultRow row;
    row.inputPath = input;
    row.state = state;
    return row;
}

} // namespace

// The run's one row list: what it keeps and the signal of each change.
class TestRunRows : public QObject {
    Q_OBJECT
private slots:
    void appendReplaceAndClearAreEachTold()
    {
        RunRows rows;
        QSignalSpy added(&rows, &RunRows::rowAdded);
        QSignalSpy changed(&rows, &RunRows::rowChanged);
        QSignalSpy cleared(&rows, &RunRows::cleared);

        QCOMPARE(rows.append(rowFor(QStringLiteral("/in/a.tif"), RowState::Converting)), 0);
        QCOMPARE(rows.append(rowFor(QStringLiteral("/in/b.tif"), RowState::Skipped)), 1);
        QCOMPARE(added.size(), 2);
        // The first argument of the second rowAdded emission is the index that append returned, 1.
        QCOMPARE(added.at(1).at(0).toInt(), 1);

        rows.replace(0, rowFor(QStringLiteral("/in/a.tif"), RowState::Reduced));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 0);
        QVERIFY(rows.at(0).reduced());
        QCOMPARE(rows.all().size(), 2);

        // Index 2 is one past the end and -1 is below it. Both are ignored: the rowChanged count
        // stays 1 and the size stays 2.
        rows.replace(2, rowFor(QStringLiteral("/in/c.tif"), RowState::Reduced)); // no such row
        rows.replace(-1, rowFor(QStringLiteral("/in/c.tif"), RowState::Reduced));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(rows.size(), 2);

        rows.clear();
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(rows.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRunRows)
#include "test_runrows.moc"
