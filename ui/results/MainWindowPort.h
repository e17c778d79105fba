#pragma once

#include <QProgressBar>
#include <QStringList>
#include <QWidget>

// The main window as "Start Reducing" sees it: the job list, the method
// choice, the progress bar, the busy state and the window itself.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressText(const QString& text) = 0;
    virtual QStringList jobEntries() const = 0;
    // Position selected in the method list, -1 when none; read once per run.
    virtual int selectedMethodPosition() const = 0;
    virtual void setBusy(bool busy) = 0;
    virtual QWidget* window() const = 0;
    // A run began or ended: the window offers a way to stop it meanwhile.
    virtual void showRunning(bool running) = 0;
};

// Adapts any main window with the run's public API (jobEntries(),
// selectedMethodPosition(), progressBar(), setBusy()) to the port, so this
// library needs no link to the main window's own.
template <class Window> class MainWindowAdapter : public MainWindowPort {
public:
    explicit MainWindowAdapter(Window& window)
        : m_window(window)
    {
    }
    QStringList jobEntries() const override { return m_window.jobEntries(); }
    int selectedMethodPosition() const override { return m_window.selectedMethodPosition(); }
    void setBusy(bool busy) override { m_window.setBusy(busy); }
    QWidget* window() const override { return &m_window; }
    void showRunning(bool running) override
    {
        if constexpr (requires { m_window.showRunning(running); })
            m_window.showRunning(running);
    }
    void setProgressValue(int value) override
    {
        QProgressBar* bar = m_window.progressBar();
        bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
    }
    void setProgressText(const QString& text) override
    {
        QProgressBar* bar = m_window.progressBar();
        bar->setTextVisible(true);
        bar->setFormat(text);
    }

private:
    Window& m_window;
};
