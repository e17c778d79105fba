#pragma once

#include <QList>

class JobListView;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// Client area of the main window, in pixels.
inline constexpr int kMainWindowWidth = 536;
inline constexpr int kMainWindowHeight = 411;
// Width of the job list's single column, in pixels.
inline constexpr int kJobColumnWidth = 467;
inline constexpr const char* kJobColumnHeader = "TIFF File(s)";
inline constexpr const char* kJobListToolTip = "Drag and drop files here. Double-click item to remove it. "
                                               "Move | line to right and out of window to reveal full names.";

// The main window's controls (their object names are in ui/look/WidgetNames.h).
struct MainWindowControls {
    QPushButton* addFilesButton = nullptr; // "Add TIFF File(s)"
    QPushButton* startReducingButton = nullptr; // "Start Reducing"
    QPushButton* addAllInFolderButton = nullptr; // "Add All TIFF File(s) In Folder"
    QPushButton* helpButton = nullptr; // "Help"
    QPushButton* clearListButton = nullptr; // "Clear List"
    QPushButton* loadSamplesButton = nullptr; // "Load Sample/Example Files"
    JobListView* jobListView = nullptr;
    QGroupBox* methodFrame = nullptr;
    QComboBox* methodList = nullptr;
    QLabel* methodWrites = nullptr; // in the frame's title row: what the chosen method writes
    QProgressBar* progressBar = nullptr;

    QList<QPushButton*> pushButtons() const;
};

// Builds the fixed layout of the main window on form: sizes, fonts, colours,
// captions and tab order. The list's column is set up at load time.
MainWindowControls buildMainWindowLayout(QWidget* form);
