// The pointer convention and the face colouring, on a plain window and on the
// main window.

#include "tests/support/TestServices.h"
#include "tests/ui/main/MainWindowTestKit.h"
#include "ui/look/FaceColouring.h"
#include "ui/look/PointerConvention.h"
#include "ui/look/PointerFiles.h"

#include <QBuffer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

namespace {

// Sends a button-less move at (3, 3) straight to widget with sendEvent, so the pointer state is
// already updated when the next line checks it.
void moveOver(QWidget* widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// A Windows cursor file with the given hot spot, made from an icon file.
void writeCursorFile(const QString& path, quint16 hotX, quint16 hotY)
{
    // The image is saved as an icon into memory and then patched in place; the buffer's block ends
    // before bytes is touched.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "ICO");
    }
    bytes[2] = 2; // type: cursor
    // Each hot-spot coordinate is written as its low byte followed by a zero high byte, so only
    // values up to 255 come through.
    bytes[10] = char(hotX);
    bytes[11] = 0;
    bytes[12] = char(hotY);
    bytes[13] = 0;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace

class TestWindowLook : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so the windows started here do not use
    // the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void handOverButtonsArrowElsewhereNeverOverBusy()
    {
        QWidget window;
        auto* button = new QPushButton("b", &window);
        auto* other = new QPushButton("c", &window);
        auto* frame = new QGroupBox("f", &window);
        PointerConvention pointer(&window);
        QPixmap hand(16, 16);
        hand.fill(Qt::green);
        // A pixmap cursor has shape BitmapCursor, which tells the hand apart from the standard
        // shapes. The cursor is read from window, not from the button.
        pointer.setHandPointer(QCursor(hand));
        pointer.addPlainWidget(&window);
        pointer.addPlainWidget(frame);
        pointer.addHandWidget(button);
        pointer.addHandWidget(other);

        moveOver(button);
        QCOMPARE(pointer.kind(), PointerKind::Custom);
        QCOMPARE(window.cursor().shape(), Qt::BitmapCursor);
        moveOver(other);
        QCOMPARE(pointer.kind(), PointerKind::Custom);
        moveOver(&window);
        QCOMPARE(pointer.kind(), PointerKind::Default);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);

        // While busy, moving over a hand widget or a plain one must leave the wait pointer in
        // place.
        pointer.setBusy(true);
        moveOver(button);
        moveOver(frame);
        QCOMPARE(pointer.kind(), PointerKind::Busy);
        QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
        pointer.setBusy(false);
        // Clearing busy restores the arrow at once, without another move.
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
        moveOver(button);
        QCOMPARE(pointer.kind(), PointerKind::Custom);
    }

    void mainWindowPointerStates()
    {
        QTemporaryDir program;
        // The hand file in the program folder carries hot spot (5, 1), which the checks below use
        // to tell the loaded hand from any other bitmap.
        writeCursorFile(program.path() + "/HAND-M.CUR", 5, 1);
        TestServices t;
        t.folders.program = program.path();
        MainWindow form(t.services());
        form.startUp();

        for (const char* name :
            { "PushButton1", "PushButton2", "PushButton3", "PushButton5", "PushButton7", "PushButton8" }) {
            // Moving over the form first resets the kind to Default, so each button must switch to
            // Custom on its own.
            moveOver(&form);
            QCOMPARE(form.pointerKind(), PointerKind::Default);
            moveOver(kit::button(form, name));
            QCOMPARE(form.pointerKind(), PointerKind::Custom);
            QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);
            QCOMPARE(form.cursor().hotSpot(), QPoint(5, 1));
        }
        moveOver(form.findChild<QGroupBox*>("Frame1"));
        QCOMPARE(form.pointerKind(), PointerKind::Default);
        moveOver(kit::button(form, "PushButton1"));
        // A move over the list after a button goes back to Default, so the list counts as plain.
        kit::mouseOnList(form, QEvent::MouseMove, QPoint(5, 5), 340, Qt::NoButton);
        QCOMPARE(form.pointerKind(), PointerKind::Default);

        form.setBusy(true);
        moveOver(kit::button(form, "PushButton2"));
        moveOver(&form);
        kit::mouseOnList(form, QEvent::MouseMove, QPoint(5, 5), 340, Qt::NoButton);
        QCOMPARE(form.pointerKind(), PointerKind::Busy);
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
        // After busy ends the kind is Default without a further move.
        form.setBusy(false);
        QCOMPARE(form.pointerKind(), PointerKind::Default);
    }

    void withoutHandFileTheHandIsTheArrow()
    {
        TestServices t;
        // A program folder that does not exist means there is no hand file. Hand widgets still
        // report Custom, but the cursor shown is the arrow, and no error dialog appears.
        t.folders.program = QStringLiteral("/nonexistent/velmora");
        MainWindow form(t.services());
        form.startUp();
        moveOver(kit::button(form, "PushButton5"));
        QCOMPARE(form.pointerKind(), PointerKind::Custom);
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(t.dialogs.errorTexts().isEmpty());
    }

    void faceColouringOnlyWithTheSkinFile()
    {
        QTemporaryDir program;
        TestServices t;
        t.folders.program = program.path();
        {
            // Each window lives in its own block, so it is gone before the skin path changes.
            MainWindow plain(t.services());
            plain.startUp();
            QCOMPARE(plain.palette().color(QPalette::Window), QColor(Qt::white));
            QCOMPARE(
                plain.findChild<QGroupBox*>("Frame1")->palette().color(QPalette::Window), QColor(Qt::white));
        }
        QDir(program.path()).mkpath("x/o.cjs"); // a folder of that name is no skin file
        {
            MainWindow stillPlain(t.services());
            stillPlain.startUp();
            QCOMPARE(stillPlain.palette().color(QPalette::Window), QColor(Qt::white));
        }
        // The folder must go first, because writeFile cannot open a file where a folder of that
        // name stands.
        QDir(program.path() + "/x/o.cjs").removeRecursively();
        testfiles::writeFile(program.path() + "/x/o.cjs");
        MainWindow skinned(t.services());
        skinned.startUp();
        // Guards the test itself: were the face colour white, the checks below could not tell
        // skinned from plain.
        QVERIFY(systemFaceColour() != QColor(Qt::white));
        QCOMPARE(skinned.palette().color(QPalette::Window), systemFaceColour());
        QCOMPARE(
            skinned.findChild<QGroupBox*>("Frame1")->palette().color(QPalette::Window), systemFaceColour());
        // Buttons keep a white Button role even on a skinned window.
        QCOMPARE(kit::button(skinned, "PushButton1")->palette().color(QPalette::Button), QColor(Qt::white));
        QVERIFY(t.dialogs.errorTexts().isEmpty());
    }

    void faceColouringTakesFramesAndLabelsOnly()
    {
        QWidget window;
        auto* label = new QLabel("l", &window);
        auto* button = new QPushButton("b", &window);
        const QColor buttonBefore = button->palette().color(QPalette::Window);
        // Only the window and the label take the face colour and background filling; the button's
        // Window colour and filling stay as they were.
        applyFaceColour(&window);
        QCOMPARE(window.palette().color(QPalette::Window), systemFaceColour());
        QCOMPARE(label->palette().color(QPalette::Window), systemFaceColour());
        QVERIFY(label->autoFillBackground());
        QVERIFY(!button->autoFillBackground());
        QCOMPARE(button->palette().color(QPalette::Window), buttonBefore);
    }

    void pointerFiles()
    {
        QTemporaryDir program;
        // An empty folder yields no hand at all but an arrow for the drag pointer. A drag file
        // that is not an image also falls back to the arrow.
        QVERIFY(!loadHandPointer(program.path()).has_value());
        QCOMPARE(loadDragPointer(program.path()).shape(), Qt::ArrowCursor);
        testfiles::writeFile(program.path() + "/drag.ico", "not an icon");
        QCOMPARE(loadDragPointer(program.path()).shape(), Qt::ArrowCursor);
        writeCursorFile(program.path() + "/HAND-M.CUR", 7, 9);
        const std::optional<QCursor> hand = loadHandPointer(program.path());
        QVERIFY(hand.has_value());
        // The hand comes from HAND-M.CUR with its hot spot intact.
        QCOMPARE(hand->hotSpot(), QPoint(7, 9));
    }
};

QTEST_MAIN(TestWindowLook)
#include "test_window_look.moc"
