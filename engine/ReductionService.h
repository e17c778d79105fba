#pragma once

#include "engine/ResultRow.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

class ConverterJob;
class RunFolder;
struct ConversionOutcome;

// One reduction run as a service: the list of inputs and the method are fixed
// when it starts; the converter is written into a private run folder and
// started once per input, in order, each as a ConverterJob. Everything the
// window shows is reported through signals: the bar's value and text (with the
// "Please wait.. " counter from a 100 ms timer), the result rows, and the end.
class ReductionService : public QObject {
    Q_OBJECT
public:
    explicit ReductionService(QObject* parent = nullptr);
    ~ReductionService() override;

    // Creates the run folder and writes the converter into it; throws AppError
    // when either fails. A run started after such a failure still goes through
    // every input, each ending as "Fail to reduce" with the reason.
    void deployConverter(const QString& tempFolder, const QByteArray& converterImage);
    std::shared_ptr<RunFolder> runFolder() const { return m_folder; }

    // Starts converting `inputs` with the converter's method number; returns
    // at once. Does nothing while a run is going.
    void start(const QStringList& inputs, int methodNumber);
    // Kills a running converter and removes the run folder; no further signal.
    void cancel();

    bool isRunning() const { return m_running; }
    const QList<ResultRow>& rows() const { return m_rows; }

signals:
    void progressValueChanged(int value);
    void progressTextChanged(const QString& text);
    void rowAdded(int index, const ResultRow& row);
    void rowUpdated(int index, const ResultRow& row);
    // Every input has its row; the converter is removed and the bar reset.
    void finished();

private:
    void startNext();
    void startFile(int index);
    void fileDone(const ConversionOutcome& outcome);
    void showTick();
    void finish();

    std::shared_ptr<RunFolder> m_folder;
    QStringList m_inputs;
    QList<ResultRow> m_rows;
    int m_method = 0;
    int m_index = -1;
    bool m_running = false;
    ConverterJob* m_job = nullptr;
    QTimer m_ticker;
    int m_tick = 0;
    QString m_baseText;
    int m_baseValue = 0;
};
