#pragma once

struct Form2Widgets;
class AnchoredLayout;
class QWidget;

// Lets the results window grow: the result list takes the extra height and
// width, the option frames and the folder field the extra width, the buttons
// half each; the size columns stay in sight. Owned by window.
AnchoredLayout* anchorForm2Widgets(QWidget* window, const Form2Widgets& widgets);
