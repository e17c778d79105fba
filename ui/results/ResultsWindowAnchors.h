#pragma once

struct ResultsWindowWidgets;
class AnchoredLayout;
class QWidget;

// Lets the results window grow: the result list takes the extra height and
// width, the option frames and the folder field the extra width, the buttons
// half each; the size columns stay in sight. Owned by window.
AnchoredLayout* anchorResultsWindowWidgets(QWidget* window, const ResultsWindowWidgets& widgets);
