/*
 * Keeps a tree view's first column sized to the list. The constructor hooks the viewport's resize
 * events and the header's sectionResized signal, so refit runs when the entry area changes size
 * and columnResized runs on every column resize. Both get their widths from nameColumnWidth.
 * m_lastSet remembers the width refit set last, so a width the user dragged wider can be told
 * apart from one the code set.
 */
#include "ui/look/NameColumnFit.h"

#include "ui/look/EdgeAnchors.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace {
constexpr int kNarrowest = 60;
} // namespace

NameColumnFit::NameColumnFit(
    QTreeView* list, int designedColumnWidth, int designedListWidth, bool keepOthersInView)
    : QObject(list)
    , m_list(list)
    , m_designedColumn(designedColumnWidth)
    , m_designedList(designedListWidth)
    , m_keepOthersInView(keepOthersInView)
{
    list->setTextElideMode(Qt::ElideMiddle);
    // The entry area is resized after the list and whenever a scroll bar comes or goes.
    list->viewport()->installEventFilter(this);
    connect(list->header(), &QHeaderView::sectionResized, this,
        [this](int column, int, int newWidth) { columnResized(column, newWidth); });
}

bool NameColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        refit();
    return QObject::eventFilter(watched, event);
}

int NameColumnFit::widestInView() const
{
    int others = 0;
    for (int column = 1; column < m_list->header()->count(); ++column)
        others += m_list->columnWidth(column);
    // The other columns' widths are summed from column 1 onward and passed with the viewport
    // width, with kNarrowest as the least width allowed.
    return nameColumnWidth(QWIDGETSIZE_MAX, 0, m_list->viewport()->width(), others, kNarrowest);
}

void NameColumnFit::refit()
{
    const int target
        = nameColumnWidth(m_designedColumn, m_list->width() - m_designedList, QWIDGETSIZE_MAX, 0, 0);
    const int current = m_list->columnWidth(0);
    // Before the first fit, or while the column still has the width refit last set, the target
    // wins. A column the user dragged keeps its width unless the target grows past it. Example:
    // last set 200, user dragged to 260, target 230: the column stays at 260.
    int width = (m_lastSet < 0 || current == m_lastSet) ? target : std::max(current, target);
    if (m_keepOthersInView)
        width = std::min(width, widestInView());
    m_lastSet = width;
    m_list->setColumnWidth(0, width);
}

void NameColumnFit::columnResized(int column, int newWidth)
{
    if (column != 0 || !m_keepOthersInView)
        return;
    const int widest = widestInView();
    // Only a drag that would push the other columns out of view is undone. The capped
    // setColumnWidth fires sectionResized again with widest, which passes this check, so it does
    // not loop.
    if (newWidth > widest)
        m_list->setColumnWidth(0, widest);
}
