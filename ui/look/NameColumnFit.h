#pragma once

#include <QObject>

class QTreeView;

// Keeps a list's first column (the file names) in step with the list: from its
// designed width it grows and shrinks by what the list grew past its designed
// width. With `keepOthersInView` it is never wider than what the other columns
// leave of the list, so those (the sizes) stay in sight however the user drags
// its divider; without, the user may widen it past the list, which then
// scrolls sideways. Long names are elided in the middle either way.
class NameColumnFit : public QObject {
public:
    NameColumnFit(QTreeView* list, int designedColumnWidth, int designedListWidth, bool keepOthersInView);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refit();
    void columnResized(int column, int newWidth);
    int widestInView() const;

    QTreeView* m_list;
    int m_designedColumn;
    int m_designedList;
    bool m_keepOthersInView;
    int m_lastSet = -1;
};
