#pragma once

#include <QProgressBar>

// A progress bar that shows its text exactly as set. QProgressBar expands
// %p, %v and %m in its format, which would garble a file name such as
// "100%p.tif" in "Processing: ..." texts.
class TextProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;
    QString text() const override { return format(); }
};
