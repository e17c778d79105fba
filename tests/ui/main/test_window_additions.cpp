// The main window's additions: it grows with every control usable, the job
// column follows and shows whole paths in tips, its size is kept, the methods
// explain themselves, repeated paths are not added again, and failures to open
// a folder or a page are said.

#include "tests/support/TestServices.h"
#include "tests/ui/main/MainWindowTestKit.h"

#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QMimeData>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using Kind = ScriptedDialogs::Kind;

namespace {

// The names are looked up in a fixed order. A name that is missing gives a null entry in the list.
QList<QWidget*> controlsOf(MainWindow& form)
{
    QList<QWidget*> controls;
    for (const char* name : { "PushButton5", "ListView1", "PushButton1", "PushButton3", "PushButton7",
             "PushButton8", "Frame1", "PushButton2", "ProgressBar1" })
        controls.append(form.findChild<QWidget*>(QLatin1String(name)));
    return controls;
}

// Sends enter, move and then drop to the list's viewport, the same sequence a real drag produces.
// Whatever the view sets up on enter and move is then in place when the drop arrives.
void dropFiles(MainWindow& form, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QWidget* viewport = kit::listOf(form)->viewport();
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // QDropEvent takes a QPointF, while the enter and move events take a QPoint at the same spot.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
}

} // namespace

class TestWindowAdditions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // 536 by 411 is both the starting size and the minimum, so resizing to 300 by 200 is clamped
    // back. The list's width of 520 leaves 8 pixels on each side: 8 + 520 + 8 = 536.
    void designedSizeIsTheMinimum()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        QCOMPARE(form.size(), QSize(536, 411));
        QCOMPARE(form.minimumSize(), QSize(536, 411));
        QVERIFY(form.maximumSize().width() > 2000);
        form.resize(300, 200);
        QCOMPARE(form.size(), QSize(536, 411));
        QCOMPARE(kit::listOf(form)->geometry(), QRect(8, 42, 520, 169));
    }

    void grownWindowKeepsEveryControlUsableAndTheListGrows()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(900, 700);
        QCoreApplication::processEvents();

        // The window grew by 364 in width (900 - 536) and 289 in height (700 - 411). The list
        // takes all of it, going from 520 to 884 wide and from 169 to 458 high.
        QCOMPARE(kit::listOf(form)->geometry(), QRect(8, 42, 884, 458));
        const QList<QWidget*> controls = controlsOf(form);
        for (QWidget* control : controls) {
            // Every control has to lie inside the window, and no two may overlap. The inner loop
            // checks each pair twice and skips a control compared with itself.
            QVERIFY2(form.rect().contains(control->geometry()), qPrintable(control->objectName()));
            QVERIFY(control->isVisible() && control->isEnabled());
            for (QWidget* other : controls)
                QVERIFY2(control == other || !control->geometry().intersects(other->geometry()),
                    qPrintable(control->objectName() + " overlaps " + other->objectName()));
        }
        QCOMPARE(kit::button(form, "PushButton3")->geometry(), QRect(454, 506, 438, 27));
        // The bar ends 8 pixels above the bottom edge: 665 + 27 = 692, which is 700 - 8.
        QCOMPARE(form.progressBar()->geometry(), QRect(8, 665, 884, 27));
        // The combo and the first list column take the full width growth of 364 pixels.
        QCOMPARE(kit::comboOf(form)->width(), 489 + 364);
        QCOMPARE(kit::listOf(form)->columnWidth(0), 467 + 364);

        // Every control still does its work in the grown window.
        t.dialogs.fileAnswers.enqueue({ "/grown/a.tif" });
        kit::button(form, "PushButton1")->click();
        QCOMPARE(form.jobEntries(), QStringList { "/grown/a.tif" });
        kit::comboOf(form)->setCurrentIndex(3);
        // Choosing a method stores its index at once, as the string "3" under Combo.
        QCOMPARE(t.settings.values().value("Combo"), QString("3"));
        kit::button(form, "PushButton7")->click();
        QVERIFY(form.jobEntries().isEmpty());

        // Shrinking back restores the designed list geometry and the first column's width, so
        // growing is not one-way.
        form.resize(536, 411);
        QCoreApplication::processEvents();
        QCOMPARE(kit::listOf(form)->geometry(), QRect(8, 42, 520, 169));
        QCOMPARE(kit::listOf(form)->columnWidth(0), 467);
    }

    void longPathsAreElidedInTheMiddleWithTheWholePathInTheTip()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        // A path well over 150 characters forces eliding, while the tip still holds the full path.
        const QString path = "/scans/" + QString(150, 'x') + "/CMYK Proof.tif";
        t.dialogs.fileAnswers.enqueue({ path });
        kit::button(form, "PushButton1")->click();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeWidget* list = kit::listOf(form);
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        QCOMPARE(list->topLevelItem(0)->toolTip(0), path);
        // Entries moved by the drag carry their own tips along.
        form.addJobEntry("/b.tif");
        // Pressing on row 0 and moving and releasing on row 1 drags the first entry below the
        // second. The checks below show the tips move with their entries.
        kit::mouseOnList(form, QEvent::MouseButtonPress, kit::centreOfRow(form, 0));
        kit::mouseOnList(form, QEvent::MouseMove, kit::centreOfRow(form, 1));
        kit::mouseOnList(form, QEvent::MouseButtonRelease, kit::centreOfRow(form, 1));
        QCOMPARE(form.jobEntries(), (QStringList { "/b.tif", path }));
        QCOMPARE(list->topLevelItem(0)->toolTip(0), QString("/b.tif"));
        QCOMPARE(list->topLevelItem(1)->toolTip(0), path);
    }

    // By the end of the inner block the first window is hidden and destroyed, and its size has
    // been stored as width x height.
    void windowSizeIsKeptForTheNextStart()
    {
        TestServices t;
        {
            MainWindow form(t.services());
            form.startUp();
            form.show();
            form.resize(800, 600);
            form.hide();
        }
        QCOMPARE(t.settings.values().value("MainWindowSize"), QString("800x600"));
        MainWindow again(t.services());
        again.startUp();
        QCOMPARE(again.size(), QSize(800, 600));
        // A stored size below the minimum is raised to the designed size. The check on small comes
        // before startUp, so the stored size is already applied when the window is built.
        t.settings.write("MainWindowSize", "100x100"); // never below the designed size
        MainWindow small(t.services());
        QCOMPARE(small.size(), QSize(536, 411));
    }

    // There are eight captions in a fixed order, and each tip starts with "Writes ". The default
    // method is index 1, and the combo's own tip follows whichever item is current.
    void everyMethodHasItsTipAndCaptionsStay()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        QComboBox* combo = kit::comboOf(form);
        const QStringList captions { "CCITT G3", "LZW+Prediction", "Rle", "LZW", "ZLIB", "CCITT G3-2D",
            "CCITT G4 only B/W", "JPEG only 24/32 bits" };
        QCOMPARE(combo->count(), captions.size());
        for (int i = 0; i < combo->count(); ++i) {
            QCOMPARE(combo->itemText(i), captions[i]);
            QVERIFY(combo->itemData(i, Qt::ToolTipRole).toString().startsWith("Writes "));
        }
        QVERIFY(combo->itemData(4, Qt::ToolTipRole).toString().contains("CCITT G3, 1-D"));
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(combo->toolTip(), combo->itemData(1, Qt::ToolTipRole).toString());
        combo->setCurrentIndex(7);
        QVERIFY(combo->toolTip().contains("JPEG"));
    }

    // The second dialog answer repeats /x.tif, so only /y.tif is added and one message counts the
    // repeat.
    void pathsAlreadyListedAreNotAddedAgain()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        t.dialogs.fileAnswers.enqueue({ "/x.tif" });
        t.dialogs.fileAnswers.enqueue({ "/x.tif", "/y.tif" });
        kit::button(form, "PushButton1")->click();
        // The first add had no repeats, so no message was shown.
        QVERIFY(t.dialogs.shownOf(Kind::Message).isEmpty()); // nothing passed by, nothing said
        kit::button(form, "PushButton1")->click();
        QCOMPARE(form.jobEntries(), (QStringList { "/x.tif", "/y.tif" }));
        QCOMPARE(t.dialogs.shownOf(Kind::Message).size(), 1);
        QCOMPARE(t.dialogs.shownOf(Kind::Message)[0].text,
            QString("1 file was added; 1 file was already in the list and was not added again."));
        QCOMPARE(t.dialogs.shownOf(Kind::Message)[0].title, QString("Velmora"));

        // /y.tif is already listed. The first /z.tif is added, and the second /z.tif counts as a
        // repeat of it within the same drop, which makes two repeats in all.
        dropFiles(form, { "/y.tif", "/z.tif", "/z.tif" });
        QCOMPARE(form.jobEntries(), (QStringList { "/x.tif", "/y.tif", "/z.tif" }));
        QCOMPARE(t.dialogs.shownOf(Kind::Message).size(), 2);
        QCOMPARE(t.dialogs.shownOf(Kind::Message)[1].text,
            QString("1 file was added; 2 files were already in the list and were not added again."));
    }

    // Return and Enter each click the focused button once, so every button ends with two clicks.
    void enterPressesTheFocusedButton()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const char* name :
            { "PushButton5", "PushButton1", "PushButton7", "PushButton8", "PushButton2" }) {
            QPushButton* button = kit::button(form, name);
            QSignalSpy clicked(button, &QPushButton::clicked);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            QCOMPARE(clicked.size(), 1);
            QTest::keyClick(button, Qt::Key_Enter);
            QVERIFY2(clicked.size() == 2, name);
        }
        // PushButton1 was clicked twice, and the file dialog opened once for each click.
        QCOMPARE(t.dialogs.shownOf(Kind::OpenFiles).size(), 2); // "Add TIFF File(s)" did its work
    }

    void sampleFolderThatCannotBeOpenedIsSaid()
    {
        QTemporaryDir program;
        testfiles::writeFile(program.path() + "/Samples/a.tif");
        TestServices t;
        t.folders.program = program.path();
        // With opens set to false, opening fails at once. A message then names the folder, with
        // its trailing slash.
        t.shell.opens = false;
        t.dialogs.yesNoAnswers.enqueue(true);
        MainWindow form(t.services());
        form.startUp();
        kit::button(form, "PushButton8")->click();
        QCOMPARE(t.shell.openedFolders, QStringList { program.path() + "/Samples/" });
        const QList<ScriptedDialogs::Shown> messages = t.dialogs.shownOf(Kind::Message);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.startsWith("The folder could not be opened:"));
        QVERIFY(messages[0].text.contains(program.path() + "/Samples/"));
        QCOMPARE(messages[0].title, QString("Velmora"));
    }

    void folderOpenedOrDeclinedSaysNothing()
    {
        QTemporaryDir program;
        testfiles::writeFile(program.path() + "/Samples/a.tif");
        TestServices t;
        t.folders.program = program.path();
        t.dialogs.yesNoAnswers.enqueue(true);
        t.dialogs.yesNoAnswers.enqueue(false);
        MainWindow form(t.services());
        form.startUp();
        kit::button(form, "PushButton8")->click();
        // Clearing the list makes the next load add the sample again and so ask again, and the
        // second queued answer is No.
        kit::button(form, "PushButton7")->click(); // cleared, so the next load adds and asks again
        t.shell.opens = false;
        kit::button(form, "PushButton8")->click(); // No: the shell is not asked
        // Only the first load, answered Yes, reached the shell, so the failing shell set up
        // afterwards is never called.
        QCOMPARE(t.shell.openedFolders.size(), 1);
        QVERIFY(t.dialogs.shownOf(Kind::Message).isEmpty());
    }

    void homePageThatCannotBeOpenedIsSaid()
    {
        TestServices t;
        t.shell.opens = false;
        MainWindow form(t.services());
        // The random source is fixed so the draw is the same on every run. startUp then opens one
        // web page, and the failing shell makes the message quote that URL.
        form.setRandomSource([] { return 0.065; }); // draws 7
        form.startUp();
        QCOMPARE(t.shell.openedUrls.size(), 1);
        const QList<ScriptedDialogs::Shown> messages = t.dialogs.shownOf(Kind::Message);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.startsWith("The web page could not be opened:"));
        QVERIFY(messages[0].text.contains(t.shell.openedUrls[0]));
        QVERIFY(t.dialogs.errorTexts().isEmpty());
    }

    // With failsLater set, nothing is said during startUp. The message appears only once the late
    // failure is reported.
    void homePageThatFailsLaterIsSaid()
    {
        TestServices t;
        t.shell.failsLater = true;
        MainWindow form(t.services());
        form.setRandomSource([] { return 0.065; }); // draws 7
        form.startUp();
        QCOMPARE(t.shell.openedUrls.size(), 1);
        QVERIFY(t.dialogs.shownOf(Kind::Message).isEmpty());
        t.shell.reportLateFailures();
        const QList<ScriptedDialogs::Shown> messages = t.dialogs.shownOf(Kind::Message);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.startsWith("The web page could not be opened:"));
    }
};

QTEST_MAIN(TestWindowAdditions)
#include "test_window_additions.moc"
