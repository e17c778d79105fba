#pragma once

#include <QObject>
#include <QString>

class Reduction;
class TickSource;

// The progress bar's value and text for a run: "Processing: NAME" with the
// file's share of the bar as each file begins, the "Please wait.. N" counter
// while a converter runs long (see WaitTicks), and "Progress Bar" at 0 when
// the run ends. It reads the run's numbers and states and puts them into words.
class RunProgressText : public QObject {
    Q_OBJECT
public:
    // `ticks` drives the wait counter (a 100 ms timer when none is given).
    explicit RunProgressText(const Reduction& run, TickSource* ticks = nullptr, QObject* parent = nullptr);

    // The run was cancelled: the counter stops and nothing more is told.
    void stop();

signals:
    void progressValueChanged(int value);
    void progressTextChanged(const QString& text);

private:
    void fileBegun(int index, int count, const QString& inputPath);
    void converterStarted();
    void converterEnded(bool ran, int stillRunning);
    void showTick();
    void runFinished();

    TickSource* m_ticker;
    int m_tick = 0;
    int m_fileCount = 0;
    QString m_baseText;
    int m_baseValue = 0;
};
