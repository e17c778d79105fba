#include "engine/run/MethodTable.h"

namespace MethodTable {

QStringList captions()
{
    return { QStringLiteral("CCITT G3"), QStringLiteral("LZW+Prediction"), QStringLiteral("Rle"),
        QStringLiteral("LZW"), QStringLiteral("ZLIB"), QStringLiteral("CCITT G3-2D"),
        QStringLiteral("CCITT G4 only B/W"), QStringLiteral("JPEG only 24/32 bits") };
}

WrittenCompression writtenForPosition(int position)
{
    const QString anyImage = QStringLiteral("any image");
    const QString blackAndWhite = QStringLiteral("black-and-white images only");
    // Indexed by the converter's number.
    const QList<WrittenCompression> table {
        { QStringLiteral("uncompressed"), anyImage },
        { QStringLiteral("PackBits (RLE)"), anyImage },
        { QStringLiteral("LZW, no predictor"), anyImage },
        { QStringLiteral("LZW with predictor"), anyImage },
        { QStringLiteral("ZLIB (Deflate)"), anyImage },
        { QStringLiteral("CCITT G3, 1-D"), blackAndWhite },
        { QStringLiteral("CCITT G3, 2-D"), blackAndWhite },
        { QStringLiteral("CCITT G4"), blackAndWhite },
        { QStringLiteral("JPEG, lossy"), QStringLiteral("8-bit RGB or CMYK without alpha") },
    };
    return table[numberForPosition(position)];
}

int numberForPosition(int position)
{
    if (position < 0 || position >= captions().size())
        return 0;
    return position + 1;
}

QStringList converterNames()
{
    return { QStringLiteral("none"), QStringLiteral("packbits"), QStringLiteral("lzw"),
        QStringLiteral("lzw-pred"), QStringLiteral("deflate"), QStringLiteral("g3"), QStringLiteral("g3-2d"),
        QStringLiteral("g4"), QStringLiteral("jpeg"), QStringLiteral("smallest") };
}

int numberForConverterName(const QString& name)
{
    return int(converterNames().indexOf(name.toLower()));
}

QStringList converterArguments(int number, const QString& outputPath, const QString& inputPath)
{
    return { QStringLiteral("-out"), QStringLiteral("tiff"), QStringLiteral("-multi"), QStringLiteral("-c"),
        QString::number(number), QStringLiteral("-o"), outputPath, inputPath };
}

} // namespace MethodTable
