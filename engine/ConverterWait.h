#pragma once

#include <QString>
#include <QStringList>

class ProgressSink;
class QEventLoop;
class QProcess;

// What one converter process left behind.
struct WaitOutcome {
    bool started = false;
    int exitCode = 0;
    // First non-empty line the converter wrote to its error output, or the
    // reason it could not be started.
    QString reason;
};

// RunAndWait: starts the converter and waits for it while window events keep
// running. The wait ends as soon as the process ends; a 100 ms timer only
// drives the "Please wait.. " counter and the creeping bar.
class ConverterWait {
public:
    // Exit code of a converter that could not be started.
    static constexpr int kStartFailure = -2147221504;

    WaitOutcome runAndWait(const QString& program, const QStringList& arguments, ProgressSink& bar,
        const QString& baseText, int baseValue, int jobCount);

    // Kills a running converter and ends the wait at once.
    void abort();
    bool isWaiting() const { return m_process != nullptr; }

private:
    QProcess* m_process = nullptr;
    QEventLoop* m_loop = nullptr;
};

// First non-empty line of a converter's error output, trimmed and cut short.
QString firstReasonLine(const QByteArray& errorOutput);
