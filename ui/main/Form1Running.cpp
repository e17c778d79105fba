// The main window during a run: "Start Reducing" turns into "Stop", Escape
// presses it; and the window's size kept from the last time.
#include "ui/look/AnchoredLayout.h"
#include "ui/main/Form1.h"
#include "ui/main/Form1Anchors.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {
const char* const kStartCaption = "Start Reducing";
const char* const kStopCaption = "Stop";
} // namespace

void Form1::setRunning(bool running)
{
    m_running = running;
    m_ui.pushButton2->setText(QString::fromLatin1(running ? kStopCaption : kStartCaption));
}

// Escape reaches the window from any control that does not take it itself.
void Form1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_running) {
        event->accept();
        PushButton2_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form1::restoreWindowSize()
{
    auto* layout = anchorForm1Layout(this, m_ui);
    layout->restoreSize(m_settings.mainWindowSize());
    layout->setSizeKeeper([this](const QSize& size) { m_settings.setMainWindowSize(size); });
}
