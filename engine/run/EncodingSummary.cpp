/*
 * Counts the encodings in a comma-separated page list, in the order first met, and writes them as
 * a one-line page summary.
 */
#include "engine/run/EncodingSummary.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <algorithm>

QString encodingSummary(const QString& encodings)
{
    const QStringList pages = encodings.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<QPair<QString, int>> counts;
    for (const QString& page : pages) {
        const QString name = page.trimmed();
        // A linear search over an ordered list keeps first-met order for the summary.
        auto found = std::find_if(
            counts.begin(), counts.end(), [&](const auto& count) { return count.first == name; });
        if (found == counts.end())
            counts.append({ name, 1 });
        else
            ++found->second;
    }
    if (counts.isEmpty())
        return QString();
    // The singular form is used only for exactly one page. "G4" gives "1 page: G4", while "G4, G4"
    // gives "2 pages: 2 G4".
    if (pages.size() == 1)
        return QStringLiteral("1 page: %1").arg(counts.first().first);
    QStringList parts;
    for (const auto& [name, count] : counts)
        parts.append(QStringLiteral("%1 %2").arg(count).arg(name));
    return QStringLiteral("%1 pages: %2").arg(pages.size()).arg(parts.join(QStringLiteral(", ")));
}
