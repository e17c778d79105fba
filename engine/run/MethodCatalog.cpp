/*
 * Builds the table of converter methods once and answers lookups on it. buildMethods() lists the
 * records in converter-number order, so an index into methods() or names() equals the converter
 * number. listPosition chooses and orders the subset the window shows, and is -1 for methods
 * outside that list.
 */
#include "engine/run/MethodCatalog.h"

#include <QStringList>
#include <algorithm>

namespace {

QList<CompressionMethod> buildMethods()
{
    const QString anyImage = QStringLiteral("any image");
    const QString blackAndWhite = QStringLiteral("black-and-white images only");
    // Turns the Latin-1 literals into QString so each record reads as one call in field order.
    const auto method
        = [](int number, const char* name, int listPosition, const char* caption, const QString& written,
              const QString& images, bool lossless, const char* advice) {
              return CompressionMethod { number, QString::fromLatin1(name), listPosition,
                  QString::fromLatin1(caption), written, images, lossless, QString::fromLatin1(advice) };
          };
    return {
        method(0, "none", -1, "", QStringLiteral("uncompressed"), anyImage, true,
            "every reader takes it; it makes nothing smaller"),
        method(1, "packbits", 0, "CCITT G3", QStringLiteral("PackBits (RLE)"), anyImage, true,
            "saves only where one value repeats (paper, margins)"),
        method(2, "lzw", 1, "LZW+Prediction", QStringLiteral("LZW, no predictor"), anyImage, true,
            "read by any TIFF reader"),
        method(3, "lzw-pred", 2, "Rle", QStringLiteral("LZW with predictor"), anyImage, true,
            "the predictor goes on each page it makes smaller; best for grey and colour images with "
            "smooth shading"),
        method(4, "deflate", 3, "LZW", QStringLiteral("ZLIB (Deflate)"), anyImage, true,
            "the smallest lossless file for grey and colour images, and the slowest"),
        method(5, "g3", 4, "ZLIB", QStringLiteral("CCITT G3, 1-D"), blackAndWhite, true, "for fax software"),
        method(6, "g3-2d", 5, "CCITT G3-2D", QStringLiteral("CCITT G3, 2-D"), blackAndWhite, true,
            "for readers that do not accept CCITT G4"),
        method(7, "g4", 6, "CCITT G4 only B/W", QStringLiteral("CCITT G4"), blackAndWhite, true,
            "the smallest result for black-and-white scans"),
        method(8, "jpeg", 7, "JPEG only 24/32 bits", QStringLiteral("JPEG, lossy"),
            QStringLiteral("8-bit RGB or CMYK without alpha"), false,
            "the pixels change slightly, and photos get by far the smallest file"),
        method(9, "smallest", -1, "", QStringLiteral("per page the smallest lossless encoding"), anyImage,
            true, "estimated per page from a sample of its rows"),
    };
}

} // namespace

namespace MethodCatalog {

const QList<CompressionMethod>& methods()
{
    // Built on the first call only; a function-local static is initialised once, even when threads
    // reach it together.
    static const QList<CompressionMethod> all = buildMethods();
    return all;
}

QList<CompressionMethod> listedMethods()
{
    QList<CompressionMethod> listed;
    for (const CompressionMethod& method : methods()) {
        // Methods 0 and 9 have position -1 and are left out; the other eight sort to positions 0
        // to 7.
        if (method.listPosition >= 0)
            listed.append(method);
    }
    std::sort(listed.begin(), listed.end(), [](const CompressionMethod& a, const CompressionMethod& b) {
        return a.listPosition < b.listPosition;
    });
    return listed;
}

const CompressionMethod& atListPosition(int position)
{
    for (const CompressionMethod& method : methods()) {
        // The position >= 0 test stops -1 from matching the unlisted methods, whose positions are
        // also -1. Both -1 and 12 fall through to methods().first(), which is number 0.
        if (position >= 0 && method.listPosition == position)
            return method;
    }
    return methods().first();
}

int numberForName(const QString& name)
{
    // The name is lower-cased first, so "LZW-Pred" finds "lzw-pred" at index 3, which is its
    // number. An unknown name gives indexOf's -1.
    return int(names().indexOf(name.toLower()));
}

QStringList names()
{
    QStringList all;
    for (const CompressionMethod& method : methods())
        all.append(method.name);
    return all;
}

QStringList captions()
{
    QStringList all;
    for (const CompressionMethod& method : listedMethods())
        all.append(method.caption);
    return all;
}

QString toolTip(const CompressionMethod& method)
{
    // The ", lossless" part appears only for lossless methods. Method 8 gives "Writes JPEG, lossy.
    // Works on 8-bit RGB or CMYK without alpha; the pixels change slightly, …".
    return QStringLiteral("Writes %1%2. Works on %3; %4.")
        .arg(method.written, method.lossless ? QStringLiteral(", lossless") : QString(), method.images,
            method.advice);
}

} // namespace MethodCatalog
