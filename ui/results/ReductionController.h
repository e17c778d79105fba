#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class ResultsWindow;
class MainWindowPort;
class Reduction;
struct Services;

// "Start Reducing" of the main window (startReducingClicked): starts the run
// Reduction (one converter at a time) over a snapshot of the job list with the method chosen at that
// moment, shows its progress on the main window's bar and its rows in the
// results window (created on first use), and when the run has ended shows the
// results window and hides the main window.
class ReductionController {
public:
    ReductionController(MainWindowPort& mainWindow, Services& services,
        std::function<QByteArray()> converterImage, const QString& messageTitle);
    ~ReductionController();

    // Returns at once; the run goes on through the Reduction's signals. While a
    // run is going, stops it instead (the button then reads "Stop").
    void startReducingClicked();
    // Ends a running run early; the rows so far are shown as after any run.
    void stop();
    // The main window is closing: a running converter is killed and the run
    // folder removed.
    void mainWindowClosing();

    bool isRunning() const;
    ResultsWindow* resultsWindow() const { return m_results.get(); }

private:
    ResultsWindow& results();
    void connectReduction();
    void runFinished();

    MainWindowPort& m_main;
    Services& m_services;
    std::function<QByteArray()> m_converterImage;
    QString m_messageTitle;
    std::unique_ptr<ResultsWindow> m_results;
    std::unique_ptr<Reduction> m_reduction;
};
