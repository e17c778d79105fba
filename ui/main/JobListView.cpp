/*
 * Configures a QTreeWidget as a flat, single-column, single-selection list that accepts drops of
 * local files and turns mouse, Delete-key and drop events into signals. Presses off an entry,
 * double-clicks and moves with a button held skip the base view's handling. That leaves selection
 * changes, removal and reordering in those cases to whatever is connected to the signals.
 */
#include "ui/main/JobListView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

JobListView::JobListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // An interactive, non-stretching column can be made wider than the entry area, so the
    // horizontal scroll bar lets long paths be read.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSectionsMovable(false);
    // Tracking makes move events arrive with no button held, so mouseMoved is emitted on every
    // move over the entries.
    viewport()->setMouseTracking(true);
}

bool JobListView::carriesFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    // One local file is enough: a drag holding a web link and a local file is accepted.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void JobListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        emit deleteKeyPressed();
        // Returning without the base call keeps Delete from reaching QTreeWidget.
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void JobListView::mousePressEvent(QMouseEvent* event)
{
    const bool onEntry = itemAt(event->position().toPoint()) != nullptr;
    // A press below the last entry keeps the selection, so a double-click
    // there still acts on the selected entry.
    if (onEntry)
        QTreeWidget::mousePressEvent(event);
    else
        setFocus(Qt::MouseFocusReason);
    emit mousePressed(onEntry);
}

void JobListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler is not called, so the view's own double-click handling, such as
    // itemDoubleClicked, does not run.
    event->accept();
    emit doubleClicked();
}

void JobListView::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->position().toPoint(), event->globalPosition().toPoint().y());
    // While a button is held the window moves entries itself; the view's own
    // drag selection and auto-scrolling stay out of it.
    if (event->buttons() == Qt::NoButton)
        QTreeWidget::mouseMoveEvent(event);
}

void JobListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    emit mouseReleased();
}

void JobListView::dragEnterEvent(QDragEnterEvent* event)
{
    // Unless the enter event is accepted, no move or drop events follow for this drag.
    if (carriesFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void JobListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (carriesFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void JobListView::dropEvent(QDropEvent* event)
{
    if (!carriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    QStringList paths;
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        // Non-local links are passed over; the paths kept may be files or folders.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    emit pathsDropped(paths);
}
