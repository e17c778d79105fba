#pragma once

#include "engine/run/ResultRow.h"

#include <QList>
#include <QObject>

// The rows of one run, kept in one place: the Reduction writes them, and the
// results window and the save read them. Each change is told by a signal with
// the row's index.
class RunRows : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Adds `row` at the end and returns its index.
    int append(const ResultRow& row);
    // Replaces the row at `index`; an index out of range changes nothing.
    void replace(int index, const ResultRow& row);
    void clear();

    const QList<ResultRow>& all() const { return m_rows; }
    const ResultRow& at(int index) const { return m_rows.at(index); }
    int size() const { return static_cast<int>(m_rows.size()); }

signals:
    void rowAdded(int index);
    void rowChanged(int index);
    void cleared();

private:
    QList<ResultRow> m_rows;
};
