/*
 * Answers modal dialogs from a 50 ms timer. The timer keeps firing inside each dialog's own event
 * loop, and each new visible dialog takes the next queued answer. A dialog that arrives with an
 * empty queue is logged and closed. clickButtonText and saveScreenshot are the tools the answers
 * use.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <QtTest>

ModalAnswerer::ModalAnswerer()
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

void ModalAnswerer::expect(const QString& what, Answer answer)
{
    m_queue.enqueue({ what, std::move(answer) });
}

void ModalAnswerer::poll()
{
    QWidget* dialog = QApplication::activeModalWidget();
    // m_answered stops one dialog from being answered again on later ticks; being a QPointer, it
    // clears once that dialog is deleted.
    if (!dialog || !dialog->isVisible() || dialog == m_answered)
        return;
    if (!dialog->windowHandle() || !dialog->windowHandle()->isExposed())
        return; // not on screen yet: answer what the user can see
    m_answered = dialog;
    if (m_queue.isEmpty()) {
        m_log << "unexpected: " + dialog->windowTitle();
        dialog->close();
        return;
    }
    const Expected next = m_queue.dequeue();
    m_log << next.what + ": " + dialog->windowTitle();
    m_timer.stop(); // the answer may open the next nested event loop itself
    next.answer(dialog);
    m_timer.start();
}

void clickButtonText(QWidget* dialog, const QString& text)
{
    const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        // '&' is removed so a mnemonic does not stop the match. If no visible button matches, the
        // dialog is closed so the test cannot hang on it.
        if (button->isVisible() && button->text().remove('&') == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    dialog->close();
}

bool saveScreenshot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELMORA_BUILD_DIR") + "/screenshots";
    QDir().mkpath(folder);
    QScreen* screen = window->screen();
    if (!screen)
        return false;
    // The grab covers what the screen shows of the window; it fails when the grab is empty or the
    // file cannot be saved.
    const QPixmap shot = screen->grabWindow(window->winId());
    return !shot.isNull() && shot.save(folder + "/" + name);
}
