#pragma once

#include "engine/settings/AppSettings.h"
#include "platform/Services.h"
#include "ui/look/PointerConvention.h"
#include "ui/main/MainWindowLayout.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class DragReorder;
class FolderAddition;
class JobList;
class QProgressBar;

// The main window: the job list, the method choice, the buttons that fill and
// clear the list, "Start Reducing" and the progress bar.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The services are copied (they hold references to the platform objects).
    explicit MainWindow(const Services& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; call once, before show().
    void startUp();

    QStringList jobEntries() const;
    void addJobEntry(const QString& path);
    // Selected position of the method list; -1 when none.
    int selectedMethodPosition() const;
    QProgressBar* progressBar() const;
    // The run's progress on the bar: its value (kept within the bar's range) and text.
    void showProgress(int value);
    void showProgressText(const QString& text);

    bool isBusy() const;
    void setBusy(bool busy);
    // While a run goes, "Start Reducing" reads "Stop" and Escape presses it.
    void showRunning(bool running);
    // Whether a run is going, asked of the run's owner when Escape is pressed.
    void setRunningSource(std::function<bool()> isRunning);
    PointerKind pointerKind() const;

    void setCloseHandler(std::function<void()> handler);
    // What closing the window does after the close handler: end the program.
    void setProgramEnder(std::function<void()> ender);
    // Source of the uniform value in [0, 1) for the start-up home-page draw.
    void setRandomSource(std::function<double()> source);

signals:
    // "Start Reducing" was pressed (or Escape during a run); the run's owner answers.
    void startReducingRequested();
    // An adding to the job list that scanned folder trees (Add All, a drop) has completed: its
    // files are in the list and its notices shown.
    void additionCompleted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectHandlers();
    void addFilesClicked();
    void startReducingClicked();
    void addAllInFolderClicked();
    void helpClicked();
    void clearListClicked();
    void loadSamplesClicked();
    void methodChosen(int index);
    void showWhatMethodWrites();
    void listDeleteKeyPressed();
    void listDoubleClicked();
    void pathsDroppedOnList(const QStringList& paths);
    FolderAddition* startAddition(const char* location);
    void listMousePressed(bool onEntry);
    void listMouseMoved(const QPoint& viewportPos, int screenY);
    void listMouseReleased();

    void restoreWindowSize();

    // Start-up steps.
    void loadHandPointer();
    void visitHomePageAtRandom();
    void setUpJobColumn();

    Services m_services;
    AppSettings m_settings;
    MainWindowControls m_ui;
    std::unique_ptr<JobList> m_jobs;
    std::unique_ptr<DragReorder> m_drag;
    PointerConvention* m_pointer;
    QString m_shortTitle;
    std::function<void()> m_onClose;
    std::function<void()> m_endProgram;
    std::function<double()> m_random;
    std::function<bool()> m_runIsGoing;
};
