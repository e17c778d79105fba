/*
 * Sums up a finished save for the user: how many rows were saved, whether every row that had a
 * result was saved, and the message text. The text lists the rows not saved through notSavedList
 * and ends with a note naming the rows saved under numbered names.
 */
#include "engine/save/SaveReport.h"

#include "engine/save/NotSavedList.h"

#include <QStringList>

namespace {

// The number of names notSavedList shows for each reason group.
constexpr int kNamesPerGroup = 20;

bool isSaved(SaveStatus status)
{
    return isSavedStatus(status);
}

QString numberedNote(const QList<RowSaveOutcome>& rows)
{
    QStringList lines;
    for (const RowSaveOutcome& row : rows)
        if (row.numbered && isSaved(row.status))
            lines << QStringLiteral("%1 as %2").arg(row.inputPath, row.destination);
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("\n\nSaved under a numbered name, because an earlier result of this save has the "
                          "same name:\n")
        + lines.join(QLatin1Char('\n'));
}

} // namespace

int SaveReport::savedCount() const
{
    int saved = 0;
    for (const RowSaveOutcome& row : rows)
        saved += isSaved(row.status) ? 1 : 0;
    return saved;
}

bool SaveReport::allSaved() const
{
    for (const RowSaveOutcome& row : rows)
        if (row.status != SaveStatus::NotReduced && !isSaved(row.status))
            return false;
    return true;
}

QString SaveReport::messageText() const
{
    if (allSaved())
        return QStringLiteral("Done.") + numberedNote(rows);
    // Only rows with a result count: with one NotReduced, one Saved and one Failed row, the text
    // is "Saved 1 of 2 results."
    int withResult = 0;
    for (const RowSaveOutcome& row : rows)
        withResult += row.status == SaveStatus::NotReduced ? 0 : 1;
    return QStringLiteral("Saved %1 of %2 results.\n\nNot saved:\n").arg(savedCount()).arg(withResult)
        + notSavedList(rows, kNamesPerGroup) + numberedNote(rows);
}
