/*
 * Counts one adding to the job list. The set starts as the existing paths, and admit inserts each
 * new path, so a path repeated within the same adding is also skipped. skippedEntriesText words
 * the two counts, for example 3 added and 1 skipped.
 */
#include "engine/joblist/NewEntries.h"

NewEntries::NewEntries(const QStringList& existing)
    : m_held(existing.cbegin(), existing.cend())
{
}

bool NewEntries::admit(const QString& path)
{
    if (m_held.contains(path)) {
        ++m_skipped;
        return false;
    }
    m_held.insert(path);
    ++m_added;
    return true;
}

QString skippedEntriesText(int added, int skipped)
{
    if (skipped <= 0)
        return QString();
    const QString addedText
        = added == 1 ? QStringLiteral("1 file was added") : QStringLiteral("%1 files were added").arg(added);
    const QString skippedText = skipped == 1
        ? QStringLiteral("1 file was already in the list and was not added again.")
        : QStringLiteral("%1 files were already in the list and were not added again.").arg(skipped);
    return addedText + QStringLiteral("; ") + skippedText;
}
