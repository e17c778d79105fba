#include "engine/ResultRow.h"
#include "engine/RunFolder.h"
#include "tests/support/TestServices.h"
#include "ui/look/PointerConvention.h"
#include "ui/results/Form2.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

ResultRow reducedRow(const QString& input, const QString& reduced, qint64 before, qint64 after)
{
    ResultRow row;
    row.inputPath = input;
    row.reducedPath = reduced;
    row.reduced = true;
    row.bytesBefore = before;
    row.bytesAfter = after;
    row.sizeBefore = QStringLiteral("before");
    row.sizeAfter = QStringLiteral("after");
    return row;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An event pump that runs a hook on every turn (what a user could do meanwhile).
struct HookPump : EventPump {
    std::function<void()> hook;
    void processEvents() override
    {
        if (hook)
            hook();
    }
};

} // namespace

// The results window's rows and actions: tool tips, pointer, going back,
// closing and saving.
class TestForm2Actions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rowsCarryToolTips()
    {
        TestServices t;
        auto services = t.services();
        Form2 form(services);
        form.beginResults(nullptr);
        form.appendRow(reducedRow(QStringLiteral("/in/a.tif"), QStringLiteral("/run/p1.tif"), 1000, 250));
        form.appendRow(reducedRow(QStringLiteral("/in/b.tif"), QStringLiteral("/run/p2.tif"), 1000, 1200));
        ResultRow failed;
        failed.inputPath = QStringLiteral("/in/c.tif");
        failed.reducedPath = QStringLiteral("/run/p3.tif");
        failed.sizeAfter = QString::fromLatin1(kFailToReduce);
        failed.failureReason = QStringLiteral("not a TIFF file");
        form.appendRow(failed);
        QTreeWidget* list = form.widgets().ListView1;
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("/in/a.tif"));
        QCOMPARE(list->topLevelItem(0)->toolTip(2), QStringLiteral("Saved 75.0%"));
        QCOMPARE(list->topLevelItem(1)->toolTip(0), QStringLiteral("Grew by 20.0%"));
        QCOMPARE(list->topLevelItem(2)->text(2), QStringLiteral("Fail to reduce"));
        QCOMPARE(list->topLevelItem(2)->toolTip(2), QStringLiteral("not a TIFF file"));
        QCOMPARE(form.rows().size(), 3);
        QCOMPARE(form.rows()[0].reducedPath, QStringLiteral("/run/p1.tif"));
        QCOMPARE(form.rows()[1].reducedPath, QStringLiteral("/run/p2.tif"));
        QCOMPARE(form.rows()[2].reducedPath, QStringLiteral("/run/p3.tif"));
    }

    void handOverButtonsArrowElsewhereBusyKept()
    {
        QTemporaryDir program;
        QVERIFY(QFile::copy(qEnvironmentVariable("VELMORA_BUILD_DIR") + QStringLiteral("/bin/HAND-M.CUR"),
            program.filePath(QStringLiteral("HAND-M.CUR"))));
        TestServices t;
        t.folders.program = program.path();
        auto services = t.services();
        Form2 form(services);
        form.show();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(form.widgets().PushButton6, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Custom);
        QVERIFY(form.cursor().shape() == Qt::BitmapCursor);
        QCoreApplication::sendEvent(form.widgets().ListView1->viewport(), &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Default);
        QCoreApplication::sendEvent(form.widgets().PushButton7, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Custom);
        QCoreApplication::sendEvent(form.widgets().Text1, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Default);
        form.pointer()->setBusy(true);
        QCoreApplication::sendEvent(form.widgets().PushButton8, &enter);
        QCOMPARE(form.pointer()->kind(), PointerKind::Busy);
    }

    void backDeletesTheReducedFilesAndShowsTheMainWindow()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        QWidget mainWindow;
        Form2 form(services);
        form.setMainWindow(&mainWindow);
        auto folder = std::make_shared<RunFolder>(temp.path());
        const QString reduced = folder->path() + QStringLiteral("/pelorn12345678.tif");
        writeFile(reduced, "reduced");
        form.beginResults(folder);
        form.appendRow(reducedRow(QStringLiteral("/in/a.tif"), reduced, 10, 7));
        form.show();
        QTest::mouseClick(form.widgets().PushButton8, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(reduced));
        QVERIFY(!QFileInfo::exists(folder->path()));
        QVERIFY(mainWindow.isVisible());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.rows().size(), 1); // kept until the next run
        QCOMPARE(form.rows()[0].reducedPath, reduced);
        QVERIFY(t.dialogs.shown.isEmpty());
    }

    void closingDeletesTheReducedFilesAndEndsTheProgram()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        Form2 form(services);
        int ended = 0;
        form.setEndProgramHandler([&] { ++ended; });
        auto folder = std::make_shared<RunFolder>(temp.path());
        const QString reduced = folder->path() + QStringLiteral("/pelorn12345678.tif");
        writeFile(reduced, "reduced");
        form.beginResults(folder);
        form.appendRow(reducedRow(QStringLiteral("/in/a.tif"), reduced, 10, 7));
        form.show();
        QVERIFY(form.close());
        QCOMPARE(ended, 1);
        QVERIFY(!QFileInfo::exists(reduced));
        QVERIFY(!QFileInfo::exists(folder->path()));
    }

    void savingEndsWithDoneOrRefusesAMissingFolder()
    {
        QTemporaryDir temp;
        TestServices t;
        auto services = t.services();
        Form2 form(services);
        form.setMessageTitle(QStringLiteral("Velmora"));
        const QString reduced = temp.filePath(QStringLiteral("pelorn1.tif"));
        writeFile(reduced, "reduced");
        form.beginResults(nullptr);
        form.appendRow(reducedRow(temp.filePath(QStringLiteral("scan.tif")), reduced, 10, 7));

        form.widgets().Text1->setText(temp.filePath(QStringLiteral("missing")));
        form.PushButton6_Click();
        form.widgets().Text1->setText(temp.path());
        form.PushButton6_Click();
        const auto messages = t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).text, QStringLiteral("Folder does not exist. Please select another folder."));
        QCOMPARE(messages.at(0).title, QStringLiteral("Velmora"));
        QCOMPARE(messages.at(1).text, QStringLiteral("Done."));
        QFile saved(temp.filePath(QStringLiteral("scan-reduced.tif")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("reduced"));
    }

    void whileSavingSaveAndBackAreRefusedAndCloseWaits()
    {
        QTemporaryDir temp;
        TestServices t;
        HookPump pump;
        Services services { t.settings, t.dialogs, t.shell, t.folders, pump };
        QWidget mainWindow;
        Form2 form(services);
        form.setMainWindow(&mainWindow);
        int ended = 0;
        form.setEndProgramHandler([&] { ++ended; });
        auto folder = std::make_shared<RunFolder>(temp.path());
        form.beginResults(folder);
        for (int i = 1; i <= 3; ++i) {
            const QString reduced = folder->path() + QStringLiteral("/pelorn%1.tif").arg(i);
            writeFile(reduced, "reduced");
            form.appendRow(reducedRow(temp.filePath(QStringLiteral("scan%1.tif").arg(i)), reduced, 10, 7));
        }
        form.widgets().Text1->setText(temp.path());
        form.show();
        bool pressed = false;
        pump.hook = [&] {
            if (pressed || !form.isSaving())
                return;
            pressed = true;
            form.PushButton6_Click();
            form.PushButton8_Click();
            form.close();
            QVERIFY(form.isVisible());
            QCOMPARE(ended, 0);
        };
        form.PushButton6_Click();
        QVERIFY(pressed);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(QFileInfo::exists(temp.filePath(QStringLiteral("scan%1-reduced.tif").arg(i))));
        const auto messages = t.dialogs.shownOf(ScriptedDialogs::Kind::Message);
        QCOMPARE(messages.size(), 1); // one save, one "Done."
        QVERIFY(!mainWindow.isVisible()); // "< Back" was refused
        QCOMPARE(ended, 1); // the close went ahead once the save was done
        QVERIFY(!QFileInfo::exists(folder->path()));
    }
};

QTEST_MAIN(TestForm2Actions)
#include "test_form2_actions.moc"
