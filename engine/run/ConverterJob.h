#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

// What one converter process left behind.
struct ConversionOutcome {
    bool started = false; // the process could be started
    bool cancelled = false; // ended by cancel()
    int exitCode = 0;
    QString outputPath;
    bool produced = false; // a regular file exists at outputPath
    qint64 outputBytes = -1;
    // First non-empty line the converter wrote to its error output, or the
    // reason it could not be started.
    QString reason;
};

// One input through the converter: start() launches the process and returns
// at once; finished() reports the outcome once the process has ended. Any
// number of jobs may run side by side; each owns its process.
class ConverterJob : public QObject {
    Q_OBJECT
public:
    // Exit code of a converter that could not be started.
    static constexpr int kStartFailure = -2147221504;

    ConverterJob(const QString& program, const QStringList& arguments, const QString& outputPath,
        QObject* parent = nullptr);
    ~ConverterJob() override;

    void start();
    // Kills the process and returns at once: the process is reaped when it has ended, on the event
    // loop (never waited for here); finished() is not emitted.
    void cancel();
    bool isRunning() const;
    const ConversionOutcome& outcome() const { return m_outcome; }

signals:
    void finished(const ConversionOutcome& outcome);

private:
    void collectErrorOutput();
    void processFinished(int exitCode, int exitStatus);
    void processError(int error);
    void complete();

    QProcess* m_process;
    QByteArray m_errorOutput;
    ConversionOutcome m_outcome;
    bool m_done = false;
};

// First non-empty line of a converter's error output, trimmed and cut short.
QString firstReasonLine(const QByteArray& errorOutput);

Q_DECLARE_METATYPE(ConversionOutcome)
