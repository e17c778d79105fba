/*
 * Gathers the outcomes that are not saves into groups kept in first-met order, then writes a group
 * of one as a single line, and a larger group as a heading with its count, up to perGroup member
 * lines and an "and N more" line.
 */
#include "engine/save/NotSavedList.h"

#include <QStringList>

namespace {

QString groupOf(const RowSaveOutcome& outcome)
{
    return outcome.group.isEmpty() ? outcome.reason : outcome.group;
}

QString lineFor(const RowSaveOutcome& outcome)
{
    // The reason is left off when it is the group's name itself, so the line does not repeat its
    // heading.
    if (outcome.reason.isEmpty() || outcome.reason == groupOf(outcome))
        return outcome.inputPath;
    return QStringLiteral("%1: %2").arg(outcome.inputPath, outcome.reason);
}

} // namespace

bool isSavedStatus(SaveStatus status)
{
    return status == SaveStatus::Saved || status == SaveStatus::Replaced;
}

QString notSavedList(const QList<RowSaveOutcome>& outcomes, int perGroup, const QString& moreNote)
{
    QStringList groups;
    // members runs parallel to groups: members[i] holds pointers into outcomes for the group
    // groups[i].
    QList<QList<const RowSaveOutcome*>> members;
    for (const RowSaveOutcome& outcome : outcomes) {
        if (isSavedStatus(outcome.status))
            continue;
        const QString group = groupOf(outcome);
        qsizetype at = groups.indexOf(group);
        if (at < 0) {
            at = groups.size();
            groups.append(group);
            members.append(QList<const RowSaveOutcome*>());
        }
        members[at].append(&outcome);
    }
    QStringList lines;
    for (qsizetype at = 0; at < groups.size(); ++at) {
        const qsizetype count = members.at(at).size();
        if (count == 1) {
            const RowSaveOutcome& only = *members.at(at).first();
            lines << (only.reason.isEmpty() ? only.inputPath
                                            : QStringLiteral("%1: %2").arg(only.inputPath, only.reason));
            continue;
        }
        lines << QStringLiteral("%1 (%2 %3):")
                     .arg(groups.at(at))
                     .arg(count)
                     .arg(count == 1 ? QStringLiteral("file") : QStringLiteral("files"));
        for (qsizetype index = 0; index < count && index < perGroup; ++index)
            lines << lineFor(*members.at(at).at(index));
        // For example, 7 files with perGroup 5 list five names and then "and 2 more" followed by
        // moreNote.
        if (count > perGroup)
            lines << QStringLiteral("and %1 more%2").arg(count - perGroup).arg(moreNote);
    }
    return lines.join(QLatin1Char('\n'));
}
