#pragma once

#include <QList>

class JobListView;
class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QWidget;

// Client area of the main window, in pixels.
inline constexpr int kForm1Width = 536;
inline constexpr int kForm1Height = 411;
// Width of the job list's single column, in pixels.
inline constexpr int kJobColumnWidth = 467;
inline constexpr const char* kJobColumnHeader = "TIFF File(s)";
inline constexpr const char* kJobListToolTip = "Drag and drop files here. Double-click item to remove it. "
                                               "Move | line to right and out of window to reveal full names.";

// The main window's controls, named as designed.
struct Form1Controls {
    QPushButton* pushButton1 = nullptr; // "Add TIFF File(s)"
    QPushButton* pushButton2 = nullptr; // "Start Reducing"
    QPushButton* pushButton3 = nullptr; // "Add All TIFF File(s) In Folder"
    QPushButton* pushButton5 = nullptr; // "Help"
    QPushButton* pushButton7 = nullptr; // "Clear List"
    QPushButton* pushButton8 = nullptr; // "Load Sample/Example Files"
    JobListView* listView1 = nullptr;
    QGroupBox* frame1 = nullptr;
    QComboBox* combo1 = nullptr;
    QProgressBar* progressBar1 = nullptr;

    QList<QPushButton*> pushButtons() const;
};

// Builds the fixed layout of the main window on form: sizes, fonts, colours,
// captions and tab order. The list's column is set up at load time.
Form1Controls buildForm1Layout(QWidget* form);
