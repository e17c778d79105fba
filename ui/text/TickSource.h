#pragma once

#include <QObject>
#include <QTimer>

// The clock of the wait counter: tick() while started. The run uses a 100 ms
// timer; tests hand in a source they advance themselves.
class TickSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void tick();
};

// Ticks every `milliseconds` from a QTimer.
class TimerTicks : public TickSource {
    Q_OBJECT
public:
    explicit TimerTicks(int milliseconds, QObject* parent = nullptr)
        : TickSource(parent)
    {
        m_timer.setInterval(milliseconds);
        connect(&m_timer, &QTimer::timeout, this, &TickSource::tick);
    }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};
