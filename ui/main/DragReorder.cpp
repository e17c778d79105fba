/*
 * Reorders the job list by swapping entry texts as the pointer moves. The window reports button
 * press and release, and entryClicked takes the dragged entry from the selection. Each step
 * exchanges that entry's text with the one under the pointer and moves both the selection and the
 * dragged index there. The dragged entry is held as a persistent index, so a removed entry reads
 * as row -1.
 */
#include "ui/main/DragReorder.h"

#include "ui/main/JobList.h"

int scrollRowForDragStep(int targetRow, int rowCount, int screenY)
{
    // Above the upper screen row the entry above comes into view, below the lower one the entry
    // below; at the first or last entry nothing scrolls. Example: targetRow 0 with screenY 300
    // gives -1.
    if (screenY < kScrollUpAboveScreenY)
        return targetRow > 0 ? targetRow - 1 : -1;
    if (screenY > kScrollDownBelowScreenY)
        return targetRow + 1 < rowCount ? targetRow + 1 : -1;
    return -1;
}

DragReorder::DragReorder(JobList& jobs)
    : m_jobs(jobs)
{
}

void DragReorder::entryClicked()
{
    const int selected = m_jobs.selectedRow();
    m_dragged = selected >= 0 ? m_jobs.entryAt(selected) : QPersistentModelIndex();
}

int DragReorder::draggedRow() const
{
    return m_dragged.isValid() ? m_dragged.row() : -1;
}

bool DragReorder::step(int targetRow, int screenY)
{
    if (!m_buttonDown)
        return false;
    const int draggedAt = draggedRow();
    if (targetRow < 0 || targetRow >= m_jobs.count() || draggedAt < 0)
        return false;
    const QString draggedText = m_jobs.text(draggedAt);
    const QString targetText = m_jobs.text(targetRow);
    // Equal texts mean the pointer is still on the dragged entry or over a duplicate, so nothing
    // is swapped.
    if (draggedText == targetText)
        return false;
    m_jobs.setText(draggedAt, targetText);
    m_jobs.setText(targetRow, draggedText);
    m_jobs.select(targetRow);
    // The dragged entry follows its text to targetRow, so the next step swaps from there.
    m_dragged = m_jobs.entryAt(targetRow);
    const int scrollRow = scrollRowForDragStep(targetRow, m_jobs.count(), screenY);
    if (scrollRow >= 0)
        m_jobs.scrollTo(scrollRow);
    return true;
}
