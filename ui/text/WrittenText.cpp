/*
 * Words for the compression, and the images it applies to, that MethodTable names for a method
 * list position, shown in the results window's details.
 */
#include "ui/text/WrittenText.h"

#include "engine/run/MethodTable.h"

QString writesLine(int methodPosition)
{
    const MethodTable::WrittenCompression written = MethodTable::writtenForPosition(methodPosition);
    return QStringLiteral("Writes: %1 \u2014 %2").arg(written.compression, written.images);
}

QString writtenAsText(int methodPosition)
{
    return QStringLiteral("Written as ") + MethodTable::writtenForPosition(methodPosition).compression;
}
