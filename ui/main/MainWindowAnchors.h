#pragma once

struct MainWindowControls;
class AnchoredLayout;
class QWidget;

// Lets the main window grow: the job list takes the extra height and every
// control the extra width (the paired buttons half each); the job column
// follows the list. Owned by form.
AnchoredLayout* anchorMainWindowLayout(QWidget* form, const MainWindowControls& controls);
