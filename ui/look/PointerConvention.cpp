/*
 * Keeps one cursor on a whole window. The event filter watches the registered hand and plain
 * widgets for pointer movement and applies the two rules, which change the window's cursor through
 * setKind unless it is busy. m_kind records the current kind, so a new hand image shows at once
 * when the custom kind is active. Busy can only be left through setBusy(false), which goes back to
 * the arrow.
 */
#include "ui/look/PointerConvention.h"

#include <QEvent>
#include <QWidget>

PointerConvention::PointerConvention(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    m_window->setCursor(Qt::ArrowCursor);
}

void PointerConvention::setHandPointer(const QCursor& cursor)
{
    m_handPointer = cursor;
    // The new image shows at once only if the hand is already showing; otherwise it waits for the
    // next pointerOverPushButton.
    if (m_kind == PointerKind::Custom)
        m_window->setCursor(m_handPointer);
}

void PointerConvention::addHandWidget(QWidget* widget)
{
    m_handWidgets.append(widget);
    widget->setMouseTracking(true);
    // A push button ignores plain moves; without this they would reach the
    // window below and turn the hand back into the arrow.
    widget->setAttribute(Qt::WA_NoMousePropagation);
    widget->installEventFilter(this);
}

void PointerConvention::addPlainWidget(QWidget* widget)
{
    m_plainWidgets.append(widget);
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

void PointerConvention::setBusy(bool busy)
{
    setKind(busy ? PointerKind::Busy : PointerKind::Default);
}

void PointerConvention::pointerOverPlainControl()
{
    if (!isBusy())
        setKind(PointerKind::Default);
}

void PointerConvention::pointerOverPushButton()
{
    if (!isBusy())
        setKind(PointerKind::Custom);
}

bool PointerConvention::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Enter catches a pointer that arrives without moving. The filter never consumes an event, so
    // the widgets still get it.
    if (type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::HoverMove) {
        // Hand widgets are checked first, so a widget registered in both lists shows the hand.
        if (m_handWidgets.contains(watched))
            pointerOverPushButton();
        else if (m_plainWidgets.contains(watched))
            pointerOverPlainControl();
    }
    return QObject::eventFilter(watched, event);
}

void PointerConvention::setKind(PointerKind kind)
{
    m_kind = kind;
    switch (kind) {
    case PointerKind::Default:
        m_window->setCursor(Qt::ArrowCursor);
        break;
    case PointerKind::Busy:
        m_window->setCursor(Qt::WaitCursor);
        break;
    case PointerKind::Custom:
        m_window->setCursor(m_handPointer);
        break;
    }
}
