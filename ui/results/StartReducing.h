#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class Form2;
class MainWindowPort;
class ReductionService;
struct Services;

// "Start Reducing" of the main window (PushButton2_Click): starts the run
// service over a snapshot of the job list with the method chosen at that
// moment, shows its progress on the main window's bar and its rows in the
// results window (created on first use), and when the run has ended shows the
// results window and hides the main window.
class StartReducing {
public:
    StartReducing(MainWindowPort& mainWindow, Services& services, std::function<QByteArray()> converterImage,
        const QString& messageTitle);
    ~StartReducing();

    // Returns at once; the run goes on through the service's signals. Does
    // nothing while a run is going.
    void PushButton2_Click();
    // The main window is closing: a running converter is killed and the run
    // folder removed.
    void mainWindowClosing();

    bool isRunning() const;
    Form2* resultsWindow() const { return m_results.get(); }
    ReductionService* service() const { return m_service.get(); }

private:
    Form2& results();
    void connectService();
    void runFinished();

    MainWindowPort& m_main;
    Services& m_services;
    std::function<QByteArray()> m_converterImage;
    QString m_messageTitle;
    std::unique_ptr<Form2> m_results;
    std::unique_ptr<ReductionService> m_service;
};
