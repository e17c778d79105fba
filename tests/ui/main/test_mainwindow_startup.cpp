// Start-up of the main window: the method list and its "Combo" restore, the
// sample record, the caption and column, the Help message, the home-page draw,
// the fixed layout and the end of the program on closing.

#include "engine/run/MethodCatalog.h"
#include "engine/settings/TextScramble.h"
#include "tests/support/TestServices.h"
#include "tests/ui/main/MainWindowTestKit.h"
#include "ui/look/ShortTitle.h"
#include "ui/main/MainWindowLayout.h"
#include "ui/main/MakerPages.h"

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

using Kind = ScriptedDialogs::Kind;

// Each test builds its own services and window on the stack, so settings start empty unless the
// test writes them before startUp.
class TestMainWindowStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // With one file in Samples and no stored Combo, startUp lists the 8 captions in catalog order,
    // selects position 1 and stores "1". Snapshot holds the scrambled path of the sample found,
    // checked by unscrambling with the same key.
    void firstStartSelectsSecondMethodAndRecordsSamples()
    {
        QTemporaryDir program;
        testfiles::writeFile(program.path() + "/Samples/one.tif");
        TestServices t;
        t.folders.program = program.path();
        MainWindow form(t.services());
        form.startUp();

        QCOMPARE(kit::comboOf(form)->count(), 8);
        QStringList shownCaptions;
        for (int i = 0; i < 8; ++i)
            shownCaptions.append(kit::comboOf(form)->itemText(i));
        QCOMPARE(shownCaptions, MethodCatalog::captions());
        QCOMPARE(form.selectedMethodPosition(), 1);
        QCOMPARE(t.settings.values().value("Combo"), QString("1"));
        QVERIFY(t.dialogs.shown.isEmpty());

        const QString snapshot = t.settings.values().value("Snapshot");
        QVERIFY(!snapshot.isEmpty());
        QCOMPARE(unscrambleText(snapshot, kScrambleKey), program.path() + "/Samples/one.tif");
    }

    // A program folder that does not exist leaves Snapshot written but empty. A second window on
    // the same settings, with a folder that now holds a.tif, records that file. An empty record
    // therefore counts as not recorded.
    void emptySampleRecordIsStoredEmptyAndRecordedAgainNextStart()
    {
        TestServices t;
        t.folders.program = QStringLiteral("/nonexistent/velmora");
        MainWindow first(t.services());
        first.startUp();
        QVERIFY(t.settings.contains("Snapshot"));
        QCOMPARE(t.settings.values().value("Snapshot"), QString());

        QTemporaryDir program;
        testfiles::writeFile(program.path() + "/Samples/a.tif");
        t.folders.program = program.path();
        MainWindow second(t.services());
        second.startUp();
        QCOMPARE(unscrambleText(t.settings.values().value("Snapshot"), kScrambleKey),
            program.path() + "/Samples/a.tif");
    }

    // The stored record names a file that still exists in another folder. It is kept, even though
    // the program folder holds new.tif.
    void recordedSamplesThatExistAreNeverRecordedAgain()
    {
        QTemporaryDir program;
        QTemporaryDir old;
        testfiles::writeFile(program.path() + "/Samples/new.tif");
        testfiles::writeFile(old.path() + "/Samples/a.tif");
        TestServices t;
        t.folders.program = program.path();
        t.settings.write("Snapshot", scrambleText(old.path() + "/Samples/a.tif", kScrambleKey));
        MainWindow form(t.services());
        form.startUp();
        QCOMPARE(unscrambleText(t.settings.values().value("Snapshot"), kScrambleKey),
            old.path() + "/Samples/a.tif");
    }

    // The stored record lists two paths joined by '|' that do not exist. It is replaced by the
    // program folder's new.tif.
    void recordedSamplesThatAreGoneAreRecordedAgainFromTheProgramFolder()
    {
        QTemporaryDir program;
        testfiles::writeFile(program.path() + "/Samples/new.tif");
        TestServices t;
        t.folders.program = program.path();
        t.settings.write("Snapshot", scrambleText("/old/Samples/a.tif|/old/Samples/b.tif", kScrambleKey));
        MainWindow form(t.services());
        form.startUp();
        QCOMPARE(unscrambleText(t.settings.values().value("Snapshot"), kScrambleKey),
            program.path() + "/Samples/new.tif");
    }

    // Values that parse: blanks are trimmed (" 3 " gives 3), 2.5 rounds to the even 2, and -1
    // selects nothing. Values that fail: 9 is past positions 0 to 7, -2 is below -1, and 70000
    // does not fit in 16 bits. Text that is not a number fails with its own message.
    void comboRestore_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("failure"); // description in the one error box, or empty
        QTest::newRow("eighth") << "7" << 7 << "";
        QTest::newRow("first") << "0" << 0 << "";
        QTest::newRow("none") << "-1" << -1 << "";
        QTest::newRow("blanks around") << " 3 " << 3 << "";
        QTest::newRow("half rounds to even") << "2.5" << 2 << "";
        QTest::newRow("not a number") << "x" << -1 << "Type mismatch";
        QTest::newRow("empty text") << "" << -1 << "Type mismatch";
        QTest::newRow("past the list") << "9" << -1 << "Invalid property value";
        QTest::newRow("below none") << "-2" << -1 << "Invalid property value";
        QTest::newRow("beyond 16 bits") << "70000" << -1 << "Overflow";
    }

    // The selected position is checked first, then the error boxes shown during startUp.
    void comboRestore()
    {
        QFETCH(QString, stored);
        QFETCH(int, selected);
        QFETCH(QString, failure);
        TestServices t;
        t.settings.write("Combo", stored);
        MainWindow form(t.services());
        form.startUp();

        QCOMPARE(form.selectedMethodPosition(), selected);
        const QStringList errors = t.dialogs.errorTexts();
        if (failure.isEmpty()) {
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
            // Without a failure, Combo is rewritten as the selected number, so " 3 " becomes "3"
            // and "2.5" becomes "2". A selection of -1 leaves the stored text as it was.
            QCOMPARE(t.settings.values().value("Combo"), selected == -1 ? stored : QString::number(selected));
            return;
        }
        // On a failure exactly one error box appears. Its text is the reason, then CR LF, then a
        // fixed location prefix. The stored text is left unchanged.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith(failure + "\r\nin Molvane2021/08/31.Form1.Form_Load at line "));
        QCOMPARE(t.settings.values().value("Combo"), stored);
        QVERIFY(!form.windowTitle().isEmpty()); // the sequence went on around the failure
    }

    // Each setCurrentIndex call stores its new position at once, not only at start-up.
    void everySelectionChangeIsStored()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        kit::comboOf(form)->setCurrentIndex(5);
        QCOMPARE(t.settings.values().value("Combo"), QString("5"));
        kit::comboOf(form)->setCurrentIndex(0);
        QCOMPARE(t.settings.values().value("Combo"), QString("0"));
    }

    // Caption, window icon and the single list column: header shown, 467 pixels wide, with the
    // drag-and-drop tooltip.
    void captionAndColumn()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        QCOMPARE(form.windowTitle(), QString("Velmora"));
        // The program's own icon, carried inside the program.
        QVERIFY(QFile::exists(":/velmora/velmora.png"));
        QVERIFY(!form.windowIcon().availableSizes().isEmpty());
        QTreeWidget* list = kit::listOf(form);
        QCOMPARE(list->columnCount(), 1);
        QCOMPARE(list->headerItem()->text(0), QString("TIFF File(s)"));
        QCOMPARE(list->columnWidth(0), 467);
        QVERIFY(!list->isHeaderHidden());
        QCOMPARE(list->toolTip(),
            QString(
                "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
                "window to reveal full names."));
    }

    // The starting text equals the format set at start-up.
    void progressBarShowsItsTextAsSet()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        QCOMPARE(form.progressBar()->text(), QString("Progress Bar"));
        // A file name with Qt's %p/%v/%m placeholders must not be expanded.
        form.progressBar()->setValue(50);
        // At value 50, Qt's expansion would turn %p into 50. The text must still equal the format
        // exactly.
        form.progressBar()->setFormat(QString("Processing: 100%p %v.tif"));
        QCOMPARE(form.progressBar()->text(), QString("Processing: 100%p %v.tif"));
    }

    // A 200-character name does not widen the column on its own, so the horizontal range stays 0.
    // Only a column widened to 1200 by hand opens a scroll range.
    void columnCanBeWidenedPastTheList()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        form.addJobEntry("/a/very/long/path/" + QString(200, 'x') + ".tif");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeWidget* list = kit::listOf(form);
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        list->header()->resizeSection(0, 1200);
        QCoreApplication::processEvents();
        QCOMPARE(list->columnWidth(0), 1200);
        QVERIFY(list->horizontalScrollBar()->maximum() > 0);
    }

    // PushButton5 is Help. It shows exactly one Message box, titled with the caption, whose lines
    // are split on CR.
    void helpMessage()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        kit::button(form, "PushButton5")->click();
        QCOMPARE(t.dialogs.shown.size(), 1);
        const ScriptedDialogs::Shown& box = t.dialogs.shown[0];
        QCOMPARE(box.kind, Kind::Message);
        QCOMPARE(box.title, QString("Velmora"));
        const QStringList lines = box.text.split('\r');
        // The contact line stays, as the last line.
        QCOMPARE(lines.last(),
            QString("Questions? Please contact Team Kestrova at https://www.kestrova.example/contact/"));
        QVERIFY(QString(kContactPageAddress).endsWith("/contact/"));
        // The how-to names where the files go and what each method writes.
        QCOMPARE(lines.first(), QString("How to make TIFF files smaller:"));
        QVERIFY(box.text.contains("\"Start Reducing\""));
        QVERIFY(box.text.contains("temporary folder"));
        QVERIFY(box.text.contains("\"Save Results\" saves them into the folder you choose, or into each "
                                  "original's folder"));
        QVERIFY(lines.contains(QString("LZW+Prediction: writes LZW, no predictor \u2014 any image")));
        QVERIFY(lines.contains(QString("ZLIB: writes CCITT G3, 1-D \u2014 black-and-white images only")));
        QVERIFY(lines.contains(
            QString("JPEG only 24/32 bits: writes JPEG, lossy \u2014 8-bit RGB or CMYK without alpha")));
        // Each catalog caption heads exactly one "caption: writes " line, so none is missing or
        // repeated.
        for (const QString& caption : MethodCatalog::captions())
            QCOMPARE(lines.filter(caption + ": writes ").size(), 1);
    }

    // The draw maps a uniform value u in [0, 1) to a whole number from 1 to 100. 0.0599 gives 6,
    // 0.06 and 0.0699 give 7, and 0.07 gives 8. Only a draw of 7 opens the home page.
    void homePageDraw_data()
    {
        QTest::addColumn<double>("uniform");
        QTest::addColumn<bool>("opened");
        QTest::newRow("draws 1") << 0.0 << false;
        QTest::newRow("draws 6") << 0.0599 << false;
        QTest::newRow("draws 7") << 0.06 << true;
        QTest::newRow("draws 7 at top") << 0.0699 << true;
        QTest::newRow("draws 8") << 0.07 << false;
        QTest::newRow("draws 100") << 0.9999 << false;
    }

    void homePageDraw()
    {
        QFETCH(double, uniform);
        QFETCH(bool, opened);
        TestServices t;
        MainWindow form(t.services());
        // The random source must be set before startUp, because the draw happens during start-up.
        form.setRandomSource([uniform] { return uniform; });
        form.startUp();
        QCOMPARE(t.shell.openedUrls, opened ? QStringList { kHomePageAddress } : QStringList {});
        QVERIFY(t.dialogs.shown.isEmpty());
    }

    // The two ends of the range: 0.0 draws 1 and 0.999999 draws 100.
    void drawCoversOneToHundred()
    {
        QCOMPARE(::homePageDraw(0.0), 1);
        QCOMPARE(::homePageDraw(0.999999), 100);
    }

    // A one-word title stays whole, and a longer title always loses its last word. The
    // 57-character title then loses words until it fits in 40: dropping "safely" leaves 50, "and"
    // leaves 46, and "quickly" leaves 38.
    void shortTitleRule_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one word stays whole") << "Velmora"
                                              << "Velmora";
        QTest::newRow("last word goes") << "Velmora TIFF Reducer"
                                        << "Velmora TIFF";
        QTest::newRow("shortened to 40") << "Velmora reduces the size of TIFF files quickly and safely"
                                         << "Velmora reduces the size of TIFF files";
    }

    void shortTitleRule()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(shortTitle(title), expected);
    }

    // Each row gives the object name, the expected geometry and the expected text; an empty text
    // means that only the geometry is checked.
    void fixedLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("Help") << "PushButton5" << QRect(8, 8, 520, 27) << "Help";
        QTest::newRow("list") << "ListView1" << QRect(8, 42, 520, 169) << "";
        QTest::newRow("add") << "PushButton1" << QRect(8, 217, 256, 27) << "Add TIFF File(s)";
        QTest::newRow("add all") << "PushButton3" << QRect(272, 217, 256, 27)
                                 << "Add All TIFF File(s) In Folder";
        QTest::newRow("clear") << "PushButton7" << QRect(8, 251, 256, 27) << "Clear List";
        QTest::newRow("samples") << "PushButton8" << QRect(272, 251, 256, 27) << "Load Sample/Example Files";
        QTest::newRow("frame") << "Frame1" << QRect(8, 280, 520, 53) << "Compression Method";
        QTest::newRow("methods") << "Combo1" << QRect(16, 20, 489, 23) << "";
        QTest::newRow("start") << "PushButton2" << QRect(8, 341, 520, 27) << "Start Reducing";
        QTest::newRow("progress") << "ProgressBar1" << QRect(8, 376, 520, 27) << "Progress Bar";
    }

    void fixedLayout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        // The window is 536 by 411 and cannot be shrunk below that size.
        QCOMPARE(form.size(), QSize(536, 411));
        QCOMPARE(form.minimumSize(), QSize(536, 411)); // the designed size is the default and the least
        QWidget* control = form.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        // Buttons must show their text in bold Arial at 11.25 points. The group box is checked by
        // title and the progress bar by its text. The list and combo are checked by geometry only.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), text);
            QCOMPARE(button->font().pointSizeF(), 11.25);
            QVERIFY(button->font().bold());
            QCOMPARE(button->font().family(), QString("Arial"));
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            QCOMPARE(frame->title(), text);
        } else if (auto* bar = qobject_cast<QProgressBar*>(control)) {
            QCOMPARE(bar->text(), text);
        }
    }

    // The form uses bold Arial at 9 points on a white background. It has a minimize button but no
    // maximize button, and the method list cannot be edited.
    void windowLook()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        QCOMPARE(form.font().family(), QString("Arial"));
        QCOMPARE(form.font().pointSizeF(), 9.0);
        QVERIFY(form.font().bold());
        QCOMPARE(kit::listOf(form)->font().pointSizeF(), 9.0);
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(kit::comboOf(form)->isEditable() == false);
    }

    // Starting at the list, the walk follows the focus chain. It skips unnamed widgets and widgets
    // that refuse tab focus, and records one name for each expected entry.
    void tabOrder()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        const QStringList expected { "ListView1", "Combo1", "PushButton5", "PushButton1", "PushButton3",
            "PushButton7", "PushButton8", "PushButton2" };
        QStringList order;
        QWidget* widget = kit::listOf(form);
        for (int i = 0; i < expected.size(); ++i) {
            order.append(widget->objectName());
            do
                widget = widget->nextInFocusChain();
            while (widget->objectName().isEmpty() || !(widget->focusPolicy() & Qt::TabFocus));
        }
        QCOMPARE(order, expected);
    }

    // Both hooks are installed before startUp. Closing the window must call the close handler
    // first and the program ender second.
    void closingRunsTheCloseHandlerThenEndsTheProgram()
    {
        TestServices t;
        MainWindow form(t.services());
        QStringList calls;
        form.setCloseHandler([&] { calls.append("close handler"); });
        form.setProgramEnder([&] { calls.append("end"); });
        form.startUp();
        form.show();
        form.close();
        QCOMPARE(calls, (QStringList { "close handler", "end" }));
    }

    // Escape emits startReducingRequested only when the running source returns true. The first
    // key, with no run, does nothing.
    void escapePressesStartReducingOnlyWhileTheRunsOwnerSaysARunGoes()
    {
        TestServices t;
        MainWindow form(t.services());
        int presses = 0;
        bool running = false;
        QObject::connect(&form, &MainWindow::startReducingRequested, [&] { ++presses; });
        form.setRunningSource([&] { return running; });
        form.startUp();
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(presses, 0);
        form.showRunning(true); // the caption alone does not make a run
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(presses, 0);
        running = true;
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(presses, 1);
    }
};

QTEST_MAIN(TestMainWindowStartup)
#include "test_mainwindow_startup.moc"
