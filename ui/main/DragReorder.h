#pragma once

#include <QPersistentModelIndex>

class JobList;

// Screen rows (pixels from the top of the screen) beyond which a drag step
// scrolls the list by one entry.
inline constexpr int kScrollUpAboveScreenY = 305;
inline constexpr int kScrollDownBelowScreenY = 364;

// Row to bring into view after an exchange at targetRow with the pointer at
// screenY; -1 when the list does not scroll.
int scrollRowForDragStep(int targetRow, int rowCount, int screenY);

// Reordering the job list by dragging: the pressed entry changes places with
// each entry the pointer reaches while the button is held.
class DragReorder {
public:
    explicit DragReorder(JobList& jobs);

    void buttonPressed() { m_buttonDown = true; }
    void buttonReleased() { m_buttonDown = false; }
    bool isButtonDown() const { return m_buttonDown; }

    // An entry was clicked: it becomes the dragged entry.
    void entryClicked();
    // Row of the dragged entry; -1 when there is none (or it was removed).
    int draggedRow() const;

    // One step with the pointer over targetRow (-1: over no entry). Exchanges
    // the two entries' texts when they differ; true when it did.
    bool step(int targetRow, int screenY);

private:
    JobList& m_jobs;
    bool m_buttonDown = false;
    QPersistentModelIndex m_dragged;
};
