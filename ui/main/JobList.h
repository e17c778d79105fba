#pragma once

#include <QPersistentModelIndex>
#include <QStringList>

class QTreeWidget;

// The job list's entries (one full path each) as kept by the list view; the
// operations the window's handlers use, without any window logic of their own.
class JobList {
public:
    explicit JobList(QTreeWidget* view);

    QStringList entries() const;
    int count() const;
    QString text(int row) const;
    void setText(int row, const QString& text);
    void add(const QString& path);

    // Row of the selected entry; -1 when none is selected.
    int selectedRow() const;
    void select(int row);
    // Brings the entry at row into view.
    void scrollTo(int row);

    // Removes the selected entry unless busy; false when nothing was removed.
    bool removeSelected(bool busy);
    // Removes every entry unless busy; the column stays.
    bool clear(bool busy);
    // True when some entry's text equals the path exactly.
    bool contains(const QString& path) const;

    // A reference to the entry at row that follows it while rows are removed
    // and becomes invalid when that entry goes.
    QPersistentModelIndex entryAt(int row) const;

private:
    QTreeWidget* m_view;
};
