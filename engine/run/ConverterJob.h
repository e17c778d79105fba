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
    // Under method 9, the encoding of each page from the converter's
    // "encodings: G4, G4, LZW+predictor" line on its standard output.
    QString encodings;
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
    void collectStandardOutput();
    void processFinished(int exitCode, int exitStatus);
    void processError(int error);
    void complete();

    QProcess* m_process;
    QByteArray m_errorOutput;
    QByteArray m_standardOutput;
    ConversionOutcome m_outcome;
    bool m_done = false;
};

// First non-empty line of a converter's error output, trimmed and cut short.
QString firstReasonLine(const QByteArray& errorOutput);

// What follows "encodings: " on a line of a converter's standard output
// ("G4, G4, LZW+predictor"), or an empty string.
QString encodingsLine(const QByteArray& standardOutput);

Q_DECLARE_METATYPE(ConversionOutcome)
