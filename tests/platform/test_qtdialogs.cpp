/*
 * Drives the real Qt dialogs behind QtDialogs. Before each call, onNextModal arms a timer that
 * waits for the modal box, reads what it shows and presses a button or key, and the test then
 * checks the value the call returned. The cases cover the error box, the yes/no questions and
 * their default buttons, the replace/skip/cancel question, the text prompt and the folder picker.
 * A last case covers the helper that trims a picked folder path. QTEST_MAIN is used because these
 * are widgets and need a QApplication.
 */
#include "platform/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {
// Runs action on the next modal dialog once it is open (the caller then blocks in exec()).
void onNextModal(std::function<void(QWidget*)> action)
{
    // A timer is needed because the dialog call blocks in its own event loop; the timer keeps
    // firing inside that loop until a visible modal widget exists.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopping before the action runs keeps one timer from acting on a second box, and
        // deleteLater frees it once control is back in the event loop.
        poll->stop();
        poll->deleteLater();
        action(modal);
    });
    poll->start();
}
} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void applicationErrorIsWarningWithOk()
    {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        Qt::TextFormat format = Qt::AutoText;
        onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            format = box->textFormat();
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        // Each \r\n and each \r becomes a newline in the shown text, so \r\r gives an empty line.
        QtDialogs().applicationError(nullptr, QStringLiteral("Oops\r\nin here at <line> 102\r\rPlease"));
        QCOMPARE(title, QStringLiteral("Application Error"));
        // Shown on separate lines, as plain text even where it looks like markup.
        QCOMPARE(text, QStringLiteral("Oops\nin here at <line> 102\n\nPlease"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void questionAnswersYesAndNo()
    {
        // Both answers are tried in turn, each with its own timer.
        for (const bool yes : { true, false }) {
            QMessageBox::Icon icon = QMessageBox::Warning;
            onNextModal([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                icon = box->icon();
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            QCOMPARE(QtDialogs().askYesNo(nullptr, QStringLiteral("Velmora"), QStringLiteral("Clear?")), yes);
            // Questions show no icon, unlike the error box.
            QCOMPARE(icon, QMessageBox::NoIcon);
        }
    }

    void defaultButtonOfEachQuestion_data()
    {
        QTest::addColumn<bool>("defaultNo");
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("askYesNo") << false << int(QMessageBox::Yes);
        QTest::newRow("askYesNoDefaultNo") << true << int(QMessageBox::No);
    }
    void defaultButtonOfEachQuestion()
    {
        QFETCH(bool, defaultNo);
        QFETCH(int, defaultButton);
        QAbstractButton* shownDefault = nullptr;
        QAbstractButton* expected = nullptr;
        onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            shownDefault = box->defaultButton();
            expected = box->button(QMessageBox::StandardButton(defaultButton));
            // Return presses the default button, so the answer also shows which button was the
            // default: Yes for askYesNo and No for askYesNoDefaultNo.
            QTest::keyClick(box, Qt::Key_Return); // Enter presses the default button
        });
        QtDialogs dialogs;
        const bool yes = defaultNo ? dialogs.askYesNoDefaultNo(nullptr, "Velmora", "Replace?")
                                   : dialogs.askYesNo(nullptr, "Velmora", "Open?");
        QVERIFY(expected);
        QCOMPARE(shownDefault, expected);
        QCOMPARE(yes, !defaultNo);
    }

    void existingFilesQuestionAnswersEachButtonAndEscapeCancels_data()
    {
        QTest::addColumn<QString>("press"); // a button's text, or "Escape"
        QTest::addColumn<int>("answer");
        QTest::newRow("Replace") << "Replace" << int(ExistingFilesChoice::Replace);
        QTest::newRow("Skip") << "Skip" << int(ExistingFilesChoice::Skip);
        QTest::newRow("Cancel") << "Cancel" << int(ExistingFilesChoice::Cancel);
        // Escape and closing the window both count as Cancel.
        QTest::newRow("Escape") << "Escape" << int(ExistingFilesChoice::Cancel);
        QTest::newRow("closed") << "close" << int(ExistingFilesChoice::Cancel);
    }
    void existingFilesQuestionAnswersEachButtonAndEscapeCancels()
    {
        QFETCH(QString, press);
        QFETCH(int, answer);
        QString title, text;
        onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            if (press == QLatin1String("Escape")) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            if (press == QLatin1String("close")) {
                box->close();
                return;
            }
            // A button's text may carry an & marking its keyboard shortcut, so it is removed
            // before comparing with the row's name.
            for (QAbstractButton* button : box->buttons())
                if (button->text().remove(QLatin1Char('&')) == press)
                    button->click();
        });
        const ExistingFilesChoice choice = QtDialogs().askReplaceSkipCancel(
            nullptr, QStringLiteral("Velmora"), QStringLiteral("A file already exists."));
        QCOMPARE(int(choice), answer);
        QCOMPARE(title, QStringLiteral("Velmora"));
        QCOMPARE(text, QStringLiteral("A file already exists."));
    }

    void promptIsPrefilledAndEmptyOnCancel()
    {
        QString shownPrefill, shownLabel;
        onNextModal([&](QWidget* modal) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            QVERIFY(input);
            shownPrefill = input->textValue();
            shownLabel = input->labelText();
            input->accept();
        });
        // The prompt opens with the default text filled in and returns it when accepted unchanged;
        // its \r\r label is shown as two newlines.
        QCOMPARE(QtDialogs().prompt(nullptr, QStringLiteral("Velmora"),
                     QStringLiteral("Extension?\r\r(* for all)"), QStringLiteral("tif")),
            QStringLiteral("tif"));
        QCOMPARE(shownPrefill, QStringLiteral("tif"));
        QCOMPARE(shownLabel, QStringLiteral("Extension?\n\n(* for all)"));

        onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        // Cancelling gives a null string, not the default.
        QCOMPARE(QtDialogs().prompt(
                     nullptr, QStringLiteral("Velmora"), QStringLiteral("Extension?"), QStringLiteral("tif")),
            QString());
    }

    void folderPickerStartsAtStartFolderAndGivesItBack()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("start/inner")));
        const QString start = root.filePath(QStringLiteral("start"));
        QString title, shownDirectory;
        onNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            shownDirectory = dialog->directory().absolutePath();
            static_cast<QDialog*>(dialog)->accept();
        });
        // Accepting without choosing returns the start folder, which is where the picker opened.
        const QString chosen
            = QtDialogs().pickFolder(nullptr, QStringLiteral("Please select folder:"), start);
        QCOMPARE(title, QStringLiteral("Please select folder:"));
        QCOMPARE(shownDirectory, start);
        QCOMPARE(chosen, start);

        onNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        // Rejecting returns an empty string.
        QCOMPARE(QtDialogs().pickFolder(nullptr, QStringLiteral("Please select folder:"), start), QString());
    }

    void pickedFolderKeepsOnlyTheRootSeparator()
    {
        // Root keeps its only separator, any other trailing separator is removed, and an empty
        // path stays empty.
        QCOMPARE(QtDialogs::pickedFolderText(QStringLiteral("/")), QStringLiteral("/"));
        QCOMPARE(QtDialogs::pickedFolderText(QStringLiteral("/data/scans/")), QStringLiteral("/data/scans"));
        QCOMPARE(QtDialogs::pickedFolderText(QStringLiteral("/data/scans")), QStringLiteral("/data/scans"));
        QCOMPARE(QtDialogs::pickedFolderText(QString()), QString());
    }
};

QTEST_MAIN(QtDialogsTest)
#include "test_qtdialogs.moc"
