#pragma once

#include <QString>

// The main window's progress bar as the run and the converter wait see it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressText(const QString& text) = 0;
};
