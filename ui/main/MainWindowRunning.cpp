// The main window during a run: the progress bar, "Start Reducing" turns
// into "Stop", Escape presses it; and the window's size kept from the last time.
#include "ui/look/AnchoredLayout.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MainWindowAnchors.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

namespace {
const char* const kStartCaption = "Start Reducing";
const char* const kStopCaption = "Stop";
} // namespace

void MainWindow::showRunning(bool running)
{
    m_ui.startReducingButton->setText(QString::fromLatin1(running ? kStopCaption : kStartCaption));
}

void MainWindow::showProgress(int value)
{
    QProgressBar* bar = progressBar();
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}

void MainWindow::showProgressText(const QString& text)
{
    QProgressBar* bar = progressBar();
    bar->setTextVisible(true);
    bar->setFormat(text);
}

void MainWindow::setRunningSource(std::function<bool()> isRunning)
{
    m_runIsGoing = std::move(isRunning);
}

// Escape reaches the window from any control that does not take it itself.
void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_runIsGoing && m_runIsGoing()) {
        event->accept();
        startReducingClicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::restoreWindowSize()
{
    auto* layout = anchorMainWindowLayout(this, m_ui);
    layout->restoreSize(m_settings.mainWindowSize());
    layout->setSizeKeeper([this](const QSize& size) { m_settings.setMainWindowSize(size); });
}
