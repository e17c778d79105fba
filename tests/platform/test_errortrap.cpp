/*
 * Checks that ErrorTrap runs each step of a handler and catches what a step throws. It reports
 * each failure once through the dialogs as an application error that names the handler and a line
 * number, then lets the following steps go on. ScriptedDialogs records each box instead of showing
 * it, so the tests can read back its kind, title and text.
 */
#include "platform/ErrorTrap.h"
#include "tests/support/ScriptedDialogs.h"

#include <QtTest>
#include <vector>

class ErrorTrapTest : public QObject {
    Q_OBJECT
private slots:
    void failingStepShowsBoxAndHandlerGoesOn()
    {
        ScriptedDialogs dialogs;
        ErrorTrap trap(dialogs, nullptr, QStringLiteral("Form1.PushButton2_Click"));
        QStringList ran;
        // step returns true when the step finished and false when it threw, and a failure does not
        // stop later steps.
        QVERIFY(trap.step([&] { ran << "first"; }));
        QVERIFY(!trap.step([&] {
            ran << "second";
            throw AppError("Division by zero");
        }));
        QVERIFY(trap.step([&] { ran << "third"; }));

        QCOMPARE(ran, QStringList({ "first", "second", "third" }));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Error);
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Application Error"));
        QCOMPARE(dialogs.shown[0].text,
            QStringLiteral("Division by zero\r\nin Molvane2021/08/31.Form1.PushButton2_Click at line 102"
                           "\r\rPlease email screenshot of this message to support@kestrova.example"));
        // Plain steps count up from 100 in twos: the three steps took 100, 102 and 104, so 106
        // comes next.
        QCOMPARE(trap.nextLine(), 106);
    }

    void everyFailureIsReportedWithItsOwnLine()
    {
        ScriptedDialogs dialogs;
        ErrorTrap trap(dialogs, nullptr, QStringLiteral("Form1.PushButton3_Click"));
        // An exception from the standard library is caught and reported as well, not only
        // AppError.
        trap.step([] { (void)std::vector<int>().at(3); }); // a standard library failure
        // stepAt reports the number it is given but leaves the count alone, so the next plain step
        // still reports 102.
        trap.stepAt(500, [] { throw AppError("Path not found"); });
        trap.step([] { throw AppError("Permission denied"); });

        const QStringList texts = dialogs.errorTexts();
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts[0].contains(
            QStringLiteral("\r\nin Molvane2021/08/31.Form1.PushButton3_Click at line 100\r\r")));
        QCOMPARE(texts[1],
            QStringLiteral("Path not found\r\nin Molvane2021/08/31.Form1.PushButton3_Click at line "
                           "500\r\rPlease email screenshot of this message to support@kestrova.example"));
        QVERIFY(texts[2].startsWith(QStringLiteral("Permission denied\r\n")));
        QVERIFY(texts[2].contains(QStringLiteral(" at line 102\r\r")));
    }
};

QTEST_GUILESS_MAIN(ErrorTrapTest)
#include "test_errortrap.moc"
