#include "tests/support/ScriptedDialogs.h"
#include "ui/results/DialogSaveQuestions.h"

#include <QTest>
#include <QWidget>

// A save's questions as the results window asks them: message boxes of the
// window, titled with its message title, answered as the user answers.
class TestDialogSaveQuestions : public QObject {
    Q_OBJECT
private slots:
    void questionsAreBoxesOfTheWindowWithItsTitle()
    {
        ScriptedDialogs dialogs;
        QWidget owner;
        DialogSaveQuestions questions(dialogs, &owner, QStringLiteral("Velmora"));
        dialogs.yesNoAnswers.enqueue(true);
        QVERIFY(questions.confirmReplacingOriginals(QStringLiteral("Replace 1 original file?")));
        QVERIFY(!questions.confirmReplacingOriginals(QStringLiteral("again"))); // unscripted: No
        dialogs.yesNoAnswers.enqueue(true);
        QVERIFY(questions.confirmSavingLarger(QStringLiteral("1 reduced file is larger than its original.")));
        QVERIFY(!questions.confirmSavingLarger(QStringLiteral("again"))); // unscripted: No
        dialogs.existingAnswers.enqueue(ExistingFilesChoice::Skip);
        QCOMPARE(questions.askAboutExistingFiles(QStringLiteral("A file already exists")),
            ExistingFilesChoice::Skip);

        const auto asked = dialogs.shownOf(ScriptedDialogs::Kind::ExistingFiles);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QStringLiteral("A file already exists"));
        QCOMPARE(asked.first().title, QStringLiteral("Velmora"));
        QCOMPARE(asked.first().owner, &owner);
        const auto yesNo = dialogs.shownOf(ScriptedDialogs::Kind::Question);
        QCOMPARE(yesNo.size(), 4);
        QCOMPARE(yesNo.first().title, QStringLiteral("Velmora"));
        QCOMPARE(yesNo.first().text, QStringLiteral("Replace 1 original file?"));
        QCOMPARE(yesNo.at(2).text, QStringLiteral("1 reduced file is larger than its original."));
        QCOMPARE(yesNo.at(2).title, QStringLiteral("Velmora"));
        QCOMPARE(yesNo.at(2).owner, &owner);
        // Replacing originals loses them: No is the default; saving a larger file loses nothing.
        QVERIFY(yesNo.at(0).defaultNo && yesNo.at(1).defaultNo);
        QVERIFY(!yesNo.at(2).defaultNo && !yesNo.at(3).defaultNo);
    }
};

QTEST_MAIN(TestDialogSaveQuestions)
#include "test_dialogsavequestions.moc"
