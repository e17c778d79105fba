#pragma once

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

// The child controls of the results window (their object names are in
// ui/look/WidgetNames.h; the run summary line is newer and named here).
struct ResultsWindowWidgets {
    QTreeWidget* resultList = nullptr;
    QLabel* runSummary = nullptr; // below the list: how many files were reduced, and a stop
    QGroupBox* namingFrame = nullptr;
    QRadioButton* reducedNameOption = nullptr;
    QRadioButton* sameNameOption = nullptr;
    // beside the naming options: the compression written and the run's totals
    QLabel* runDetails = nullptr;
    QGroupBox* destinationFrame = nullptr;
    QRadioButton* saveIntoFolderOption = nullptr;
    QGroupBox* outputFolderFrame = nullptr;
    QLineEdit* outputFolderText = nullptr;
    QPushButton* browseButton = nullptr;
    QRadioButton* saveBesideOriginalOption = nullptr;
    QPushButton* openFolderButton = nullptr; // shown after a save wrote files: opens their folder
    QPushButton* backButton = nullptr;
    QPushButton* saveResultsButton = nullptr;
};

// Builds the fixed layout of the results window inside `window`.
ResultsWindowWidgets buildResultsWindowWidgets(QWidget* window);
