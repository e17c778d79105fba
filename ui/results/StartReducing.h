#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class Form2;
class MainWindowPort;
class ReductionRun;
struct Services;

// "Start Reducing" of the main window (PushButton2_Click): runs the converter
// over a snapshot of the job list, fills the results window (created on first
// use), then shows it and hides the main window.
class StartReducing {
public:
    StartReducing(MainWindowPort& mainWindow, Services& services, std::function<QByteArray()> converterImage,
        const QString& messageTitle);
    ~StartReducing();

    void PushButton2_Click();
    // The main window is closing: a running converter is killed and the run
    // folder removed.
    void mainWindowClosing();

    bool isRunning() const { return m_run != nullptr; }
    Form2* resultsWindow() const { return m_results.get(); }

private:
    Form2& results();

    MainWindowPort& m_main;
    Services& m_services;
    std::function<QByteArray()> m_converterImage;
    QString m_messageTitle;
    std::unique_ptr<Form2> m_results;
    ReductionRun* m_run = nullptr;
};
