/*
 * Turns a result row into its tool tip text.
 */
#include "engine/ResultRow.h"

#include <QLocale>

QString resultToolTip(const ResultRow& row)
{
    if (!row.reduced)
        return row.failureReason.isEmpty() ? QStringLiteral("The converter wrote no file.")
                                           : row.failureReason;
    if (row.bytesBefore <= 0 || row.bytesAfter < 0)
        return QString();
    // The change is relative to the input size: 1000 bytes down to 140 gives "Saved 86.0%", and up
    // to 1180 gives "Grew by 18.0%", formatted in the current locale.
    const double change = 100.0 * double(row.bytesBefore - row.bytesAfter) / double(row.bytesBefore);
    const QString percent = QLocale().toString(qAbs(change), 'f', 1) + QLatin1Char('%');
    if (row.bytesAfter < row.bytesBefore)
        return QStringLiteral("Saved %1").arg(percent);
    if (row.bytesAfter > row.bytesBefore)
        return QStringLiteral("Grew by %1").arg(percent);
    return QStringLiteral("Same size");
}
