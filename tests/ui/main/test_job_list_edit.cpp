// Removing entries from the job list: the Delete key and a double-click remove
// the selected entry, "Clear List" empties the list; none acts while busy.

#include "tests/support/TestServices.h"
#include "tests/ui/main/MainWindowTestKit.h"

#include <QStandardPaths>
#include <QTest>

// Each test starts from the three entries /a.tif, /b.tif and /c.tif added in init, with no row
// selected until the test selects one.
class TestJobListEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServices> t;
    std::unique_ptr<MainWindow> form;

    void pressDelete() { QTest::keyClick(kit::listOf(*form), Qt::Key_Delete); }
    // Replays the whole press, release, double-click, release sequence of a real double-click, all
    // below the last row. No entry is hit, so any removal must go by the selection, not by the
    // clicked item.
    void doubleClickBelowEntries()
    {
        kit::mouseOnList(*form, QEvent::MouseButtonPress, kit::belowLastRow(*form));
        kit::mouseOnList(*form, QEvent::MouseButtonRelease, kit::belowLastRow(*form), 340, Qt::NoButton);
        kit::mouseOnList(*form, QEvent::MouseButtonDblClick, kit::belowLastRow(*form));
        kit::mouseOnList(*form, QEvent::MouseButtonRelease, kit::belowLastRow(*form), 340, Qt::NoButton);
    }
    // PushButton7 is the "Clear List" button, as fixedLayout in the start-up tests confirms.
    void clickClear() { kit::button(*form, "PushButton7")->click(); }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        t = std::make_unique<TestServices>();
        form = std::make_unique<MainWindow>(t->services());
        form->startUp();
        for (const char* path : { "/a.tif", "/b.tif", "/c.tif" })
            form->addJobEntry(path);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        form.reset();
        t.reset();
    }

    void deleteKeyRemovesTheSelectedEntry()
    {
        kit::selectRow(*form, 1);
        pressDelete();
        QCOMPARE(form->jobEntries(), (QStringList { "/a.tif", "/c.tif" }));
    }

    // Only Delete removes an entry. Backspace and X leave all three in place.
    void otherKeysChangeNothing()
    {
        kit::selectRow(*form, 1);
        QTest::keyClick(kit::listOf(*form), Qt::Key_Backspace);
        QTest::keyClick(kit::listOf(*form), Qt::Key_X);
        QCOMPARE(form->jobEntries().size(), 3);
    }

    // With nothing selected, Delete has nothing to remove and the count stays 3.
    void deleteWithoutSelectionChangesNothing()
    {
        kit::listOf(*form)->clearSelection();
        pressDelete();
        QCOMPARE(form->jobEntries().size(), 3);
    }

    void doubleClickBelowTheEntriesRemovesTheSelectedOne()
    {
        kit::selectRow(*form, 2);
        doubleClickBelowEntries();
        QCOMPARE(form->jobEntries(), (QStringList { "/a.tif", "/b.tif" }));
    }

    // Clear leaves the list empty, so /only.tif becomes the sole entry. After it is deleted, a
    // second Delete on the empty list must leave the header text as it was.
    void removingTheOnlyEntryKeepsTheColumn()
    {
        kit::button(*form, "PushButton7")->click();
        form->addJobEntry("/only.tif");
        kit::selectRow(*form, 0);
        pressDelete();
        QVERIFY(form->jobEntries().isEmpty());
        pressDelete(); // on an empty list
        QCOMPARE(kit::listOf(*form)->headerItem()->text(0), QString("TIFF File(s)"));
    }

    // Clear empties the list without showing any dialog.
    void clearEmptiesTheListAndKeepsTheColumn()
    {
        clickClear();
        QVERIFY(form->jobEntries().isEmpty());
        QCOMPARE(kit::listOf(*form)->headerItem()->text(0), QString("TIFF File(s)"));
        QVERIFY(t->dialogs.shown.isEmpty());
    }

    // While busy, Delete, the double-click and Clear are all ignored. After setBusy(false) the
    // same selection and key remove one entry, which proves the ignored inputs would otherwise
    // have acted.
    void nothingRemovesWhileBusy()
    {
        form->setBusy(true);
        kit::selectRow(*form, 0);
        pressDelete();
        doubleClickBelowEntries();
        clickClear();
        QCOMPARE(form->jobEntries(), (QStringList { "/a.tif", "/b.tif", "/c.tif" }));

        form->setBusy(false);
        kit::selectRow(*form, 0);
        pressDelete();
        QCOMPARE(form->jobEntries().size(), 2);
    }
};

QTEST_MAIN(TestJobListEdit)
#include "test_job_list_edit.moc"
