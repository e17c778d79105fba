// The line beside the method list naming what the chosen entry writes and for which images,
// shown at start and after every change of the list.

#include "tests/support/TestServices.h"
#include "tests/ui/main/MainWindowTestKit.h"

#include <QGroupBox>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

namespace {

// Finds the label by object name anywhere under the form.
QLabel* writesLabel(MainWindow& form)
{
    return form.findChild<QLabel*>(QStringLiteral("methodWritesLabel"));
}

} // namespace

class TestMethodWrites : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One row per position from 0 to 7. Each expected line is "Writes: " followed by what the
    // method writes, an em dash (U+2014) and the images it suits.
    void lineNamesWhatIsWritten_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("line");
        const QString dash = QString(QChar(0x2014));
        const auto row = [&](int position, const char* written, const char* images) {
            QTest::newRow(qPrintable(QString::number(position)))
                << position << QStringLiteral("Writes: %1 %2 %3").arg(written, dash, images);
        };
        row(0, "PackBits (RLE)", "any image");
        row(1, "LZW, no predictor", "any image");
        row(2, "LZW with predictor", "any image");
        row(3, "ZLIB (Deflate)", "any image");
        row(4, "CCITT G3, 1-D", "black-and-white images only");
        row(5, "CCITT G3, 2-D", "black-and-white images only");
        row(6, "CCITT G4", "black-and-white images only");
        row(7, "JPEG, lossy", "8-bit RGB or CMYK without alpha");
    }

    // The first window starts from the stored position and must show its line straight away.
    void lineNamesWhatIsWritten()
    {
        QFETCH(int, position);
        QFETCH(QString, line);
        TestServices t;
        t.settings.write("Combo", QString::number(position));
        MainWindow form(t.services());
        form.startUp();
        QCOMPARE(writesLabel(form)->text(), line); // at start, from the stored choice

        TestServices other;
        // The second window starts from (position + 3) % 8, always a different position: 6, for
        // example, gives 1. Its line must differ before the change, which proves that the change
        // itself updates the label.
        other.settings.write("Combo", QString::number((position + 3) % 8));
        MainWindow changed(other.services());
        changed.startUp();
        QVERIFY(writesLabel(changed)->text() != line);
        kit::comboOf(changed)->setCurrentIndex(position);
        QCOMPARE(writesLabel(changed)->text(), line); // after a change of the list
    }

    // A stored -1 selects nothing, and the line then reads uncompressed for any image.
    void nothingChosenWritesUncompressed()
    {
        TestServices t;
        t.settings.write("Combo", "-1");
        MainWindow form(t.services());
        form.startUp();
        QCOMPARE(form.selectedMethodPosition(), -1);
        QCOMPARE(writesLabel(form)->text(), QString("Writes: uncompressed \u2014 any image"));
    }

    // The label must be a visible child of Frame1, lie wholly inside it and not overlap the combo.
    // It must also start right of the frame title, whose right edge is taken as 8 plus the title's
    // width.
    void lineSitsInTheFrameBesideItsTitleAndFits()
    {
        TestServices t;
        MainWindow form(t.services());
        form.startUp();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QLabel* label = writesLabel(form);
        auto* frame = form.findChild<QGroupBox*>(QStringLiteral("Frame1"));
        QCOMPARE(label->parentWidget(), frame);
        QVERIFY(label->isVisible());
        QVERIFY(frame->rect().contains(label->geometry()));
        QVERIFY(!label->geometry().intersects(kit::comboOf(form)->geometry()));
        const int titleRight = 8 + frame->fontMetrics().horizontalAdvance(frame->title());
        QVERIFY(label->geometry().left() > titleRight);
        // Each of the combo's lines must fit the label's width without clipping.
        for (int position = 0; position < kit::comboOf(form)->count(); ++position) {
            kit::comboOf(form)->setCurrentIndex(position);
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                qPrintable(label->text()));
        }
    }
};

QTEST_MAIN(TestMethodWrites)
#include "test_method_writes.moc"
