// Reordering the job list by dragging: exchanges, the dragged entry that stays
// armed after release, the drag pointer and the scrolling thresholds.

#include "tests/support/TestServices.h"
#include "tests/ui/main/MainWindowTestKit.h"
#include "ui/main/DragReorder.h"

#include <QImage>
#include <QStandardPaths>
#include <QTest>

namespace {

// Sends a left-button press on the list through the kit helper, leaving the screen height and held
// buttons to the helper's own defaults.
void press(MainWindow& form, const QPoint& pos)
{
    kit::mouseOnList(form, QEvent::MouseButtonPress, pos);
}
// The default screen height of 340 lies in the band where scrollThresholds expects no scrolling
// (305 to 364), so a plain move only exchanges entries. The held buttons default to the left
// button, which makes the move part of a drag; pass Qt::NoButton for a hover.
void moveTo(MainWindow& form, const QPoint& pos, int screenY = 340, Qt::MouseButtons held = Qt::LeftButton)
{
    kit::mouseOnList(form, QEvent::MouseMove, pos, screenY, held);
}
// No button is held once the release has happened, so the release passes Qt::NoButton.
void release(MainWindow& form, const QPoint& pos)
{
    kit::mouseOnList(form, QEvent::MouseButtonRelease, pos, 340, Qt::NoButton);
}

} // namespace

// Every test gets a fresh services object and window from init and loses them in cleanup, so no
// drag state carries from one test to the next.
class TestDragReorder : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServices> t;
    std::unique_ptr<MainWindow> form;
    // One temporary folder serves as the program folder for all tests. The pointer test writes
    // drag.ico into it, and cleanup deletes that file so later tests start without an icon.
    QTemporaryDir program;

    void fill(const QStringList& entries)
    {
        for (const QString& entry : entries)
            form->addJobEntry(entry);
    }
    // Returns the first selected entry's text, or a null string when nothing is selected, so a
    // comparison fails instead of reading past an empty list.
    QString selectedText() const
    {
        const QList<QTreeWidgetItem*> selected = kit::listOf(*form)->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text(0);
    }
    // Centre point of row r, used as the target of presses and moves.
    QPoint row(int r) { return kit::centreOfRow(*form, r); }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The program folder is set before the window is built so that the window sees the temporary
    // folder. The window is shown and awaited because the mouse positions and itemAt depend on a
    // laid-out list.
    void init()
    {
        t = std::make_unique<TestServices>();
        t->folders.program = program.path();
        form = std::make_unique<MainWindow>(t->services());
        form->startUp();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // The window goes before the services it was built from, the reverse of init. The icon file is
    // removed last.
    void cleanup()
    {
        form.reset();
        t.reset();
        QFile::remove(program.path() + "/drag.ico");
    }

    // Each step onto the next row exchanges the dragged entry with that row: A,B,C becomes B,A,C
    // and then B,C,A. The selection stays on A.
    void slowMoveWalksTheEntryDown()
    {
        fill({ "A", "B", "C" });
        press(*form, row(0));
        moveTo(*form, row(1));
        moveTo(*form, row(2));
        QCOMPARE(form->jobEntries(), (QStringList { "B", "C", "A" }));
        QCOMPARE(selectedText(), QString("A"));
    }

    // A move from row 0 straight to row 3 swaps only those two entries, A and D. B and C stay
    // where they were.
    void jumpExchangesOnlyTheTwoEntries()
    {
        fill({ "A", "B", "C", "D" });
        press(*form, row(0));
        moveTo(*form, row(3));
        QCOMPARE(form->jobEntries(), (QStringList { "D", "B", "C", "A" }));
    }

    // After the first step the list is B,A,A,C with the dragged A on row 1. Row 2 holds the same
    // text, so no exchange happens and the current row stays 1. The jump to row 3 then swaps rows
    // 1 and 3, giving B,C,A,A.
    void equalTextStopsTheDraggedEntry()
    {
        fill({ "A", "B", "A", "C" });
        press(*form, row(0));
        moveTo(*form, row(1));
        moveTo(*form, row(2));
        QCOMPARE(form->jobEntries(), (QStringList { "B", "A", "A", "C" }));
        QCOMPARE(selectedText(), QString("A"));
        QCOMPARE(kit::listOf(*form)->currentIndex().row(), 1);
        moveTo(*form, row(3)); // a jump past the equal entry is an ordinary exchange
        QCOMPARE(form->jobEntries(), (QStringList { "B", "C", "A", "A" }));
    }

    // Moves made without a held button leave the order alone, even with row 0 selected.
    void movingWithoutButtonChangesNothing()
    {
        fill({ "A", "B", "C" });
        kit::selectRow(*form, 0);
        moveTo(*form, row(1), 340, Qt::NoButton);
        moveTo(*form, row(2), 340, Qt::NoButton);
        QCOMPARE(form->jobEntries(), (QStringList { "A", "B", "C" }));
    }

    // The hover after the release leaves B,A,C,D unchanged. A new press below the last row hits no
    // entry, yet the following moves still carry A, the entry dragged before: onto row 2 it gives
    // B,C,A,D, and onto row 3 it gives B,C,D,A.
    void draggedEntryStaysArmedAfterRelease()
    {
        fill({ "A", "B", "C", "D" });
        press(*form, row(0));
        moveTo(*form, row(1));
        release(*form, row(1));
        moveTo(*form, row(2), 340, Qt::NoButton);
        QCOMPARE(form->jobEntries(), (QStringList { "B", "A", "C", "D" }));

        press(*form, kit::belowLastRow(*form));
        moveTo(*form, row(2));
        moveTo(*form, row(3));
        QCOMPARE(form->jobEntries(), (QStringList { "B", "C", "D", "A" }));
    }

    // The press and release arm A, and Delete then removes it. A later drag from below the rows
    // must find nothing to move, so B,C stays.
    void removedDraggedEntryIsNotMovedAgain()
    {
        fill({ "A", "B", "C" });
        press(*form, row(0));
        release(*form, row(0));
        QTest::keyClick(kit::listOf(*form), Qt::Key_Delete); // removes A, the dragged entry
        QCOMPARE(form->jobEntries(), (QStringList { "B", "C" }));
        press(*form, kit::belowLastRow(*form));
        moveTo(*form, row(0));
        moveTo(*form, row(1));
        QCOMPARE(form->jobEntries(), (QStringList { "B", "C" }));
    }

    // With drag.ico present, the press turns the viewport cursor into a bitmap cursor. The release
    // unsets the cursor (WA_SetCursor cleared) rather than setting an arrow explicitly.
    void dragPointerFromTheIconFileThenArrow()
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(program.path() + "/drag.ico", "ICO"));
        fill({ "A", "B" });
        QWidget* viewport = kit::listOf(*form)->viewport();
        press(*form, row(0));
        QCOMPARE(viewport->cursor().shape(), Qt::BitmapCursor);
        release(*form, row(0));
        QVERIFY(!viewport->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    }

    // Without drag.ico the press keeps the arrow, and the move still exchanges A and B.
    void missingIconGivesTheArrowAndTheDragStillWorks()
    {
        fill({ "A", "B" });
        QWidget* viewport = kit::listOf(*form)->viewport();
        press(*form, row(0));
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
        moveTo(*form, row(1));
        QCOMPARE(form->jobEntries(), (QStringList { "B", "A" }));
    }

    // Sixty entries make the list taller than its viewport. lastVisible is taken from the item 4
    // pixels above the point below the last row. The check that it lies between 1 and 49
    // guarantees that lastVisible - 1 and lastVisible + 1 both exist.
    void dragScrollsNearTheScreenEdges()
    {
        QStringList many;
        for (int i = 0; i < 60; ++i)
            many.append(QString("entry %1").arg(i, 2, 10, QChar('0')));
        fill(many);
        QTreeWidget* list = kit::listOf(*form);
        const int lastVisible
            = list->indexOfTopLevelItem(list->itemAt(kit::belowLastRow(*form) - QPoint(0, 4)));
        QVERIFY(lastVisible > 0 && lastVisible < 50);
        // True only when the entry after lastVisible fits wholly inside the viewport.
        const auto entryAfterInView = [&] {
            return list->viewport()->rect().contains(
                list->visualItemRect(list->topLevelItem(lastVisible + 1)));
        };
        QVERIFY(!entryAfterInView());
        press(*form, row(lastVisible - 1));
        moveTo(*form, row(lastVisible), 340); // between the thresholds: no scrolling
        QVERIFY(!entryAfterInView());
        // After the first move the dragged entry sits on lastVisible. Stepping back one row first
        // makes the next move a step onto another entry again, this time at a screen height of
        // 365, which is in the low scrolling zone.
        moveTo(*form, row(lastVisible - 1), 340);
        moveTo(*form, row(lastVisible), 365);
        QVERIFY(entryAfterInView());
        // Index of the entry at the top of the scrolled view. A move there at height 304 must
        // scroll up by exactly one entry.
        const int firstVisible = list->indexOfTopLevelItem(list->itemAt(QPoint(5, 2)));
        QVERIFY(firstVisible > 0);
        moveTo(*form, row(firstVisible), 304);
        QCOMPARE(list->indexOfTopLevelItem(list->itemAt(QPoint(5, 2))), firstVisible - 1);
    }

    // Each row gives the target row in a 10-entry list, the pointer's screen height and the
    // expected row to scroll to, or -1 for none. Heights of 304 and below scroll to target - 1,
    // heights from 305 to 364 give none, and 365 and above scroll to target + 1. Row 0 has nothing
    // before it and row 9 has nothing after it, so neither scrolls.
    void scrollThresholds_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("screenY");
        QTest::addColumn<int>("scrollRow");
        QTest::newRow("high: entry before") << 5 << 304 << 4;
        QTest::newRow("at 305: none") << 5 << 305 << -1;
        QTest::newRow("between: none") << 5 << 340 << -1;
        QTest::newRow("at 364: none") << 5 << 364 << -1;
        QTest::newRow("low: entry after") << 5 << 365 << 6;
        QTest::newRow("high on first entry: none") << 0 << 10 << -1;
        QTest::newRow("low on last entry: none") << 9 << 900 << -1;
    }

    void scrollThresholds()
    {
        QFETCH(int, target);
        QFETCH(int, screenY);
        QFETCH(int, scrollRow);
        // The middle argument, 10, is the entry count that the data rows assume.
        QCOMPARE(scrollRowForDragStep(target, 10, screenY), scrollRow);
    }
};

QTEST_MAIN(TestDragReorder)
#include "test_drag_reorder.moc"
