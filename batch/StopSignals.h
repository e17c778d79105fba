#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal through a self-pipe: the
// handler only records the number and writes one byte, the event loop does
// the rest. One instance per process.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // The first stop signal received, or 0. Safe to ask at any time, also
    // before the event loop has seen the pipe (a converter killed by the
    // terminal's Ctrl-C may end first).
    static int caught();

signals:
    void stopRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
