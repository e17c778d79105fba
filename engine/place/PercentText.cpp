/*
 * Words the size change between two byte counts as a percentage of the first. changePercentText
 * adds a sign to the unsigned figure from changeShareText.
 */
#include "engine/place/PercentText.h"

#include <cmath>
#include <cstdlib>

QString changeShareText(qint64 before, qint64 after)
{
    if (before <= 0 || after < 0)
        return QString();
    if (after == before)
        return QStringLiteral("0");
    // Example: 1000 to 140 bytes gives 86. 1000 to 1004 rounds to 0, which reads "<1".
    const long percent = std::lround(100.0 * double(std::abs(before - after)) / double(before));
    return percent == 0 ? QStringLiteral("<1") : QString::number(percent);
}

QString changePercentText(qint64 before, qint64 after)
{
    const QString share = changeShareText(before, after);
    if (share.isEmpty())
        return QString();
    const QString sign = after < before ? QStringLiteral("\u2212")
        : after > before                ? QStringLiteral("+")
                                        : QString();
    return sign + share + QStringLiteral(" %");
}
