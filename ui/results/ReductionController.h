#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ResultsWindow;
class Reduction;
class RunFolder;
class RunProgressText;
class QWidget;
struct Services;

// "Start Reducing" of the main window (startReducing): starts the run
// Reduction (one converter at a time) over a snapshot of the job list with the
// method chosen at that moment, tells its progress and whether it runs by
// signals, shows its rows in the results window (created on first use), and
// when the run has ended shows the results window and hides the main window.
class ReductionController : public QObject {
    Q_OBJECT
public:
    ReductionController(QWidget& mainWindow, Services& services, std::function<QByteArray()> converterImage,
        const QString& messageTitle);
    ~ReductionController() override;

    // `entries` and `methodPosition` are the job list and the method list's
    // selected position (-1 when none) at the press. Returns at once; the run
    // goes on through the Reduction's signals. While a run is going, stops it
    // instead (the button then reads "Stop").
    void startReducing(const QStringList& entries, int methodPosition);
    // Ends a running run early; the rows so far are shown as after any run.
    void stop();
    // The main window is closing: a running converter is killed and the run
    // folder removed.
    void mainWindowClosing();

    bool isRunning() const;
    ResultsWindow* resultsWindow() const { return m_results.get(); }

signals:
    void progressValueChanged(int value);
    void progressTextChanged(const QString& text);
    // A run began or ended: the main window is busy and offers "Stop" meanwhile.
    void runningChanged(bool running);

private:
    // The run folder with the converter in it, or why it could not be made.
    struct Deployment {
        std::shared_ptr<RunFolder> folder;
        QString failure;
    };

    ResultsWindow& results();
    void deployThenStart(const QStringList& inputs, int method, int line);
    void connectReduction();
    void runFinished();

    QWidget& m_main;
    Services& m_services;
    std::function<QByteArray()> m_converterImage;
    QString m_messageTitle;
    std::unique_ptr<ResultsWindow> m_results;
    std::unique_ptr<Reduction> m_reduction;
    RunProgressText* m_progress = nullptr; // the bar's words for m_reduction, owned by it
    bool m_deploying = false; // the run folder is being made; the run starts after it
};
