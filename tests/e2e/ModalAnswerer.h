#pragma once

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the program's modal dialogs the way a user would, one scripted answer
// per dialog, in order. It polls from a timer, which keeps running inside the
// dialogs' own event loops. A dialog nobody expected is recorded and rejected,
// so a wrong turn fails the test instead of hanging it.
class ModalAnswerer : public QObject {
public:
    using Answer = std::function<void(QWidget* dialog)>;

    ModalAnswerer();
    void expect(const QString& what, Answer answer);
    // Every expected dialog came and was answered, and no other dialog appeared.
    bool allAnswered() const { return m_queue.isEmpty() && m_log.filter("unexpected: ").isEmpty(); }
    // "<what>: <dialog title>" for each dialog answered, "unexpected: ..." for the others.
    QStringList log() const { return m_log; }

private:
    void poll();

    struct Expected {
        QString what;
        Answer answer;
    };
    QTimer m_timer;
    QQueue<Expected> m_queue;
    QStringList m_log;
    QPointer<QWidget> m_answered;
};

// Clicks the button with the given text inside `dialog`, through Qt Test.
void clickButtonText(QWidget* dialog, const QString& text);
// Saves what the X server shows of the window into <build>/screenshots/<name>.
bool saveScreenshot(QWidget* window, const QString& name);
