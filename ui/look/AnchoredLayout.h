#pragma once

#include "ui/look/EdgeAnchors.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

// Lets a window with a designed, fixed layout grow: the designed size is the
// default and the minimum, and each anchored control keeps its designed place
// at that size and follows the window's growth by its anchors beyond it. The
// size the window had when it was last hidden or closed goes to the size
// keeper, so it can be restored next time.
class AnchoredLayout : public QObject {
public:
    // Makes `window` `designed` large and at least that large; owned by it.
    AnchoredLayout(QWidget* window, const QSize& designed);

    // The control's present geometry (in its parent) is its designed place.
    void anchor(QWidget* control, const EdgeAnchors& anchors);
    // Resizes the window to `saved` (never below the designed size); an
    // invalid size keeps the designed one.
    void restoreSize(const QSize& saved);
    void setSizeKeeper(std::function<void(const QSize&)> keeper) { m_keeper = std::move(keeper); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    struct Anchored {
        QWidget* control;
        QRect designed;
        EdgeAnchors anchors;
    };
    QWidget* m_window;
    QSize m_designed;
    QList<Anchored> m_controls;
    std::function<void(const QSize&)> m_keeper;
};
