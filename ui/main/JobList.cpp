/*
 * Treats a QTreeWidget's top-level items as a flat list of paths, with rows as top-level indexes
 * and column 0 holding the text. Calls made with an out-of-range row find no item, then return
 * empty text or do nothing.
 */
#include "ui/main/JobList.h"

#include <QTreeWidget>

JobList::JobList(QTreeWidget* view)
    : m_view(view)
{
}

QStringList JobList::entries() const
{
    QStringList result;
    const int rows = count();
    result.reserve(rows);
    for (int row = 0; row < rows; ++row)
        result.append(text(row));
    return result;
}

int JobList::count() const
{
    return m_view->topLevelItemCount();
}

QString JobList::text(int row) const
{
    const QTreeWidgetItem* item = m_view->topLevelItem(row);
    return item ? item->text(0) : QString();
}

void JobList::setText(int row, const QString& text)
{
    if (QTreeWidgetItem* item = m_view->topLevelItem(row)) {
        item->setText(0, text);
        // The tooltip is kept equal to the text so an elided entry can still be read in full.
        item->setToolTip(0, text);
    }
}

void JobList::add(const QString& path)
{
    auto* item = new QTreeWidgetItem(QStringList { path });
    item->setToolTip(0, path); // the list may show it elided
    // Neither editable nor drag-enabled, so the view can't edit entries or drag them out.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    m_view->addTopLevelItem(item);
}

int JobList::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_view->selectedItems();
    if (selected.isEmpty())
        return -1;
    // The view allows a single selection, so the first selected item is the only one.
    return m_view->indexOfTopLevelItem(selected.first());
}

void JobList::select(int row)
{
    if (QTreeWidgetItem* item = m_view->topLevelItem(row))
        m_view->setCurrentItem(item);
}

void JobList::scrollTo(int row)
{
    if (QTreeWidgetItem* item = m_view->topLevelItem(row))
        m_view->scrollToItem(item);
}

bool JobList::removeSelected(bool busy)
{
    if (busy || count() == 0)
        return false;
    const int row = selectedRow();
    if (row < 0)
        return false;
    // takeTopLevelItem only unlinks the item; the delete frees it.
    delete m_view->takeTopLevelItem(row);
    return true;
}

bool JobList::clear(bool busy)
{
    if (busy)
        return false;
    m_view->clear();
    return true;
}

bool JobList::contains(const QString& path) const
{
    const int rows = count();
    for (int row = 0; row < rows; ++row) {
        // Exact, case-sensitive linear scan, so "A.tif" and "a.tif" count as different entries.
        if (text(row) == path)
            return true;
    }
    return false;
}

QPersistentModelIndex JobList::entryAt(int row) const
{
    return QPersistentModelIndex(m_view->model()->index(row, 0));
}
