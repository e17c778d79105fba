#pragma once

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

// The child controls of the results window, under their designer names.
struct Form2Widgets {
    QTreeWidget* ListView1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QRadioButton* Option1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* PushButton7 = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* PushButton8 = nullptr;
    QPushButton* PushButton6 = nullptr;
};

// Builds the fixed layout of the results window inside `window`.
Form2Widgets buildForm2Widgets(QWidget* window);
