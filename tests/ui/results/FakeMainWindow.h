/*
 * A plain widget that offers the main window's calls a run makes. Job entries and the method
 * position come from public fields a test sets, and progress goes to a progress bar it owns. Each
 * busy change is recorded in busyChanges and then passed to the optional onBusy callback.
 */
#pragma once

#include <QProgressBar>
#include <QStringList>
#include <QWidget>
#include <functional>

// Stands in for the main window with the same public API the run uses.
class FakeMainWindow : public QWidget {
public:
    FakeMainWindow()
    {
        bar = new QProgressBar(this);
        bar->setRange(0, 100);
        bar->setFormat(QStringLiteral("Progress Bar"));
    }

    QStringList jobEntries() const { return entries; }
    int selectedMethodPosition() const { return method; }
    QProgressBar* progressBar() const { return bar; }
    // Values outside the bar's 0..100 range are clamped rather than ignored, so showProgress(150)
    // shows 100 and showProgress(-5) shows 0.
    void showProgress(int value) { bar->setValue(qBound(bar->minimum(), value, bar->maximum())); }
    void showProgressText(const QString& text)
    {
        bar->setTextVisible(true);
        bar->setFormat(text);
    }
    bool isBusy() const { return busy; }
    void setBusy(bool value)
    {
        busy = value;
        busyChanges.append(value);
        if (onBusy)
            onBusy();
    }

    QStringList entries;
    int method = 1;
    QProgressBar* bar;
    bool busy = false;
    QList<bool> busyChanges;
    std::function<void()> onBusy;
};
