#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// One adding to the job list: admits a path only when the list (as it was
// when the adding began, plus what this adding admitted) does not hold it yet,
// compared exactly, and counts what was admitted and what was passed by.
class NewEntries {
public:
    explicit NewEntries(const QStringList& existing);

    // True when path is new; it then counts as held from now on.
    bool admit(const QString& path);
    int added() const { return m_added; }
    int skipped() const { return m_skipped; }

private:
    QSet<QString> m_held;
    int m_added = 0;
    int m_skipped = 0;
};

// The notice after an adding that passed paths by; empty when none was.
QString skippedEntriesText(int added, int skipped);
