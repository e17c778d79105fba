/*
 * Answers, for a window list position, what the converter writes and the number it is sent, both
 * through MethodCatalog::atListPosition(). It also builds the converter's fixed argument list.
 */
#include "engine/run/MethodTable.h"

#include "engine/run/MethodCatalog.h"

namespace MethodTable {

WrittenCompression writtenForPosition(int position)
{
    const CompressionMethod& method = MethodCatalog::atListPosition(position);
    return { method.written, method.images };
}

int numberForPosition(int position)
{
    return MethodCatalog::atListPosition(position).number;
}

QStringList converterArguments(int number, const QString& outputPath, const QString& inputPath)
{
    return { QStringLiteral("-out"), QStringLiteral("tiff"), QStringLiteral("-multi"), QStringLiteral("-c"),
        QString::number(number), QStringLiteral("-o"), outputPath, inputPath };
}

} // namespace MethodTable
