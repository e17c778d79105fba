#pragma once

#include "engine/place/PlacementPolicy.h"
#include "engine/place/SaveReport.h"
#include "engine/run/ResultRow.h"
#include "ui/results/ResultsWindowWidgets.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

struct Services;
class PointerConvention;
class RunFolder;
class RunRows;
class SaveJob;
class SaveQuestions;

// The results window: one row per input file of the last run (with what
// became of it in words), a line on how many were reduced and whether the
// run was stopped, the save options, and the reduced files of that run until
// "< Back" or closing.
class ResultsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ResultsWindow(Services& services, QWidget* parent = nullptr);
    ~ResultsWindow() override;

    // Window creation steps; the constructor runs them.
    void setUpWindow();

    // Shown again by "< Back"; messages are titled with `title`.
    void setMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }
    void setMessageTitle(const QString& title) { m_messageTitle = title; }
    // What closing this window does after deleting the reduced files
    // (by default the program ends).
    void setEndProgramHandler(std::function<void()> handler) { m_endProgram = std::move(handler); }

    // Shows `rows` (the run's one list, which the run goes on writing) and
    // their reduced files in this run folder; the list follows each change.
    void beginResults(std::shared_ptr<const RunRows> rows, std::shared_ptr<RunFolder> folder);
    // The method list position of the run shown: its compression is named beside the naming options.
    void setMethodPosition(int position) { m_methodPosition = position; }
    // Shows no rows.
    void clearResults();

    // The rows shown: the run's own list, empty when there is none.
    const QList<ResultRow>& rows() const;
    PlacementPolicy savePolicy() const;
    // A save has started and not yet ended; "Save Results" and "< Back" wait.
    bool isSaving() const { return m_saveJob != nullptr; }
    const ResultsWindowWidgets& widgets() const { return m_ui; }
    PointerConvention* pointer() const { return m_pointer; }

    void saveResultsClicked(); // "Save Results"
    void browseOutputFolderClicked(); // "..."
    void backClicked(); // "< Back"
    void openFolderClicked(); // "Open Saved Folder"

signals:
    // A save has ended and its message (if any) was shown.
    void saveEnded();
    // The reduced files and the run folder that "< Back" or closing let go of are deleted.
    void reducedFilesDeleted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rememberWindowSize();
    // Closing with reduced files that no save has taken yet asks first.
    bool mayDiscardResults();
    void setUpPointerConvention();
    void connectHandlers();
    void optionClicked();
    void deleteReducedFiles();
    void saveFinished(const SaveReport& report);
    void setSaveRunning(bool running);
    void offerSavedFolder(const QString& folder);
    void offerToCreateFolder(const QString& folder);
    void showRow(int index);
    void showAllRows();
    void showSummary();

    Services& m_services;
    ResultsWindowWidgets m_ui;
    PointerConvention* m_pointer = nullptr;
    std::shared_ptr<const RunRows> m_rows; // written by the run, read here and by the save
    std::shared_ptr<RunFolder> m_folder;
    QWidget* m_mainWindow = nullptr;
    QString m_messageTitle = QStringLiteral("Velmora");
    std::function<void()> m_endProgram;
    SaveJob* m_saveJob = nullptr;
    std::shared_ptr<SaveQuestions> m_saveQuestions; // asked by m_saveJob
    int m_methodPosition = -1;
    bool m_centred = false;
    bool m_saved = false; // a save of the present rows has written files
    QString m_savedFolder; // where the last save of the present rows wrote
};
