#pragma once

#include <QStringList>
#include <QTreeWidget>

class QMimeData;

// The job list control: a one-column report list that reports its mouse,
// key and drop events to the window and does no reordering or removing itself.
// It takes dropped file lists only, never dragging its entries out.
class JobListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit JobListView(QWidget* parent = nullptr);

    // True for dragged data that carries at least one local file or folder.
    static bool carriesFiles(const QMimeData* data);

signals:
    void deleteKeyPressed();
    void doubleClicked();
    // Any mouse button pressed; onEntry when the press hit an entry (which is then selected).
    void mousePressed(bool onEntry);
    // viewportPos within the list's entry area, screenY in pixels from the top of the screen.
    void mouseMoved(const QPoint& viewportPos, int screenY);
    void mouseReleased();
    void pathsDropped(const QStringList& paths);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
