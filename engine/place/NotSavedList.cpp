/*
 * Builds the multi-line list of outcomes that were not saved. notSavedList groups the outcomes by
 * headingOf, keeping groups in the order first met through the parallel headings and members
 * lists. For each group it writes the heading with its count, then up to perGroup lines from
 * lineFor.
 */
#include "engine/place/NotSavedList.h"

#include "engine/place/OutcomeWords.h"

#include <QStringList>

namespace {

QString lineFor(const PlaceOutcome& outcome)
{
    // A reason that the heading says already is not repeated.
    const QString reason = OutcomeWords::reasonText(outcome);
    // Example: for ChangedSinceReduced the reason equals the heading, so only the path is listed.
    // For DestinationExists the reason names the destination, which the heading lacks, so "path:
    // reason" is written.
    if (reason.isEmpty() || OutcomeWords::groupText(outcome.reason).endsWith(reason))
        return outcome.inputPath;
    return QStringLiteral("%1: %2").arg(outcome.inputPath, reason);
}

// Groups are told apart by their reason's heading: reasons that share a heading share a group.
QString headingOf(const PlaceOutcome& outcome)
{
    const QString heading = OutcomeWords::groupText(outcome.reason);
    // Reasons without a heading, such as None, fall back to the status word, so they group by
    // status instead.
    return heading.isEmpty() ? OutcomeWords::statusWord(outcome.status) : heading;
}

} // namespace

QString notSavedList(const QList<PlaceOutcome>& outcomes, int perGroup, const QString& moreNote)
{
    QStringList headings;
    QList<QList<const PlaceOutcome*>> members;
    for (const PlaceOutcome& outcome : outcomes) {
        if (isSavedStatus(outcome.status))
            continue;
        const QString heading = headingOf(outcome);
        qsizetype at = headings.indexOf(heading);
        if (at < 0) {
            at = headings.size();
            headings.append(heading);
            members.append(QList<const PlaceOutcome*>());
        }
        members[at].append(&outcome);
    }
    QStringList lines;
    for (qsizetype at = 0; at < headings.size(); ++at) {
        const qsizetype count = members.at(at).size();
        lines << QStringLiteral("%1 (%2 %3):")
                     .arg(headings.at(at))
                     .arg(count)
                     .arg(count == 1 ? QStringLiteral("file") : QStringLiteral("files"));
        for (qsizetype index = 0; index < count && index < perGroup; ++index)
            lines << lineFor(*members.at(at).at(index));
        // Example: with perGroup 3 and 5 members, three names are listed, then "and 2 more"
        // followed by moreNote.
        if (count > perGroup)
            lines << QStringLiteral("and %1 more%2").arg(count - perGroup).arg(moreNote);
    }
    return lines.join(QLatin1Char('\n'));
}
