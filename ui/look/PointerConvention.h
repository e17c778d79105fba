#pragma once

#include <QCursor>
#include <QList>
#include <QObject>

class QWidget;

// The pointer kinds of a window: the ordinary arrow, the busy hourglass and
// the window's custom (hand) pointer.
enum class PointerKind { Default, Busy, Custom };

// One pointer kind for a whole window: a hand over push buttons, the arrow over
// the background and plain controls, and a busy pointer that neither replaces.
class PointerConvention : public QObject {
    Q_OBJECT
public:
    explicit PointerConvention(QWidget* window);

    // Image shown for the custom kind; without one the custom kind shows the arrow.
    void setHandPointer(const QCursor& cursor);
    // Widgets over which the pointer becomes the hand (push buttons).
    void addHandWidget(QWidget* widget);
    // Widgets over which the pointer returns to the arrow (the window itself, frames).
    void addPlainWidget(QWidget* widget);

    PointerKind kind() const { return m_kind; }
    bool isBusy() const { return m_kind == PointerKind::Busy; }
    // Busy on: hourglass. Busy off: back to the default pointer.
    void setBusy(bool busy);

    // The rules themselves, also used by controls with their own mouse handling.
    void pointerOverPlainControl();
    void pointerOverPushButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setKind(PointerKind kind);

    QWidget* m_window;
    QCursor m_handPointer { Qt::ArrowCursor };
    QList<QObject*> m_handWidgets;
    QList<QObject*> m_plainWidgets;
    PointerKind m_kind = PointerKind::Default;
};
