/*
 * Keeps the controls of a fixed design in place as their window grows. The constructor makes the
 * designed size the minimum and starting size and filters the window's events. anchor records a
 * control's present geometry as its designed place, so each control must already sit where the
 * design puts it. Every Resize moves all controls by the growth, and every Hide passes the size to
 * the keeper when one is set.
 */
#include "ui/look/AnchoredLayout.h"

#include <QEvent>
#include <QWidget>

AnchoredLayout::AnchoredLayout(QWidget* window, const QSize& designed)
    : QObject(window)
    , m_window(window)
    , m_designed(designed)
{
    window->setMinimumSize(designed);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(designed);
    window->installEventFilter(this);
}

void AnchoredLayout::anchor(QWidget* control, const EdgeAnchors& anchors)
{
    m_controls.append({ control, control->geometry(), anchors });
    place();
}

void AnchoredLayout::restoreSize(const QSize& saved)
{
    if (saved.isValid())
        m_window->resize(saved.expandedTo(m_designed));
}

bool AnchoredLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    else if (watched == m_window && event->type() == QEvent::Hide && m_keeper)
        m_keeper(m_window->size());
    return QObject::eventFilter(watched, event);
}

void AnchoredLayout::place()
{
    // The minimum size keeps this growth from going below zero, and anchoredRect treats negative
    // growth as zero anyway.
    const QSize growth = m_window->size() - m_designed;
    for (const Anchored& anchored : std::as_const(m_controls))
        anchored.control->setGeometry(anchoredRect(anchored.designed, anchored.anchors, growth));
}
