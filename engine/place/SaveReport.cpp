/*
 * Turns the outcome rows of a save into counts and its closing message. A row counts as saved when
 * isSavedStatus says so; the message adds up to three notes: the rows not saved, grouped by
 * notSavedList, the rows written larger than their originals, and the rows saved under a numbered
 * name.
 */
#include "engine/place/SaveReport.h"

#include "engine/place/NotSavedList.h"
#include "engine/place/PercentText.h"

#include <QStringList>
#include <algorithm>

namespace {

// Caps both the not-saved groups and the larger note.
constexpr int kNamesPerGroup = 20;

bool isSaved(PlaceStatus status)
{
    return isSavedStatus(status);
}

bool savedLarger(const PlaceOutcome& row)
{
    // Rows without a known size before are left out; equal sizes are not larger either (100 bytes
    // to 118 is listed, 100 to 100 is not).
    return isSaved(row.status) && row.bytesBefore > 0 && row.bytesAfter > row.bytesBefore;
}

QString numberedNote(const QList<PlaceOutcome>& rows)
{
    QStringList lines;
    // Unlike the larger note, every numbered row is listed, with no cap.
    for (const PlaceOutcome& row : rows)
        if (row.numbered && isSaved(row.status))
            lines << QStringLiteral("%1 as %2").arg(row.inputPath, row.destination);
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("\n\nSaved under a numbered name, because an earlier result of this save has the "
                          "same name:\n")
        + lines.join(QLatin1Char('\n'));
}

// "/scans/a.tif (+18 %)" for each row written larger than its original.
QString largerNote(const QList<PlaceOutcome>& rows)
{
    QStringList lines;
    int more = 0;
    for (const PlaceOutcome& row : rows) {
        if (!savedLarger(row))
            continue;
        // Past the cap rows are only counted: 23 larger rows give 20 lines and "and 3 more".
        if (lines.size() == kNamesPerGroup) {
            ++more;
            continue;
        }
        lines << QStringLiteral("%1 (%2)").arg(
            row.inputPath, changePercentText(row.bytesBefore, row.bytesAfter));
    }
    if (more > 0)
        lines << QStringLiteral("and %1 more").arg(more);
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("\n\nSaved larger than the original:\n") + lines.join(QLatin1Char('\n'));
}

} // namespace

int SaveReport::savedCount() const
{
    int saved = 0;
    for (const PlaceOutcome& row : rows)
        saved += isSaved(row.status) ? 1 : 0;
    return saved;
}

bool SaveReport::allSaved() const
{
    return std::all_of(
        rows.cbegin(), rows.cend(), [](const PlaceOutcome& row) { return isSaved(row.status); });
}

QString SaveReport::messageText() const
{
    const QString larger = largerNote(rows);
    // The numbered note is still added to "Done." when it applies.
    if (allSaved() && larger.isEmpty())
        return QStringLiteral("Done.") + numberedNote(rows);
    // Two saved rows out of three give "Saved 2 of 3 files."; the larger note may follow even when
    // every row was saved.
    QString text = QStringLiteral("Saved %1 of %2 files.").arg(savedCount()).arg(rows.size());
    if (!allSaved())
        text += QStringLiteral("\n\nNot saved:\n") + notSavedList(rows, kNamesPerGroup);
    return text + larger + numberedNote(rows);
}
