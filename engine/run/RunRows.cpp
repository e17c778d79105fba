/*
 * Holds the rows in one list and signals each append, replacement and clearing after the list
 * already shows the change.
 */
#include "engine/run/RunRows.h"

int RunRows::append(const ResultRow& row)
{
    m_rows.append(row);
    const int index = size() - 1;
    emit rowAdded(index);
    return index;
}

void RunRows::replace(int index, const ResultRow& row)
{
    if (index < 0 || index >= size())
        return;
    m_rows[index] = row;
    emit rowChanged(index);
}

void RunRows::clear()
{
    m_rows.clear();
    emit cleared();
}
