#include "IconFile.h"

#include <QByteArray>
#include <QSaveFile>
#include <QtEndian>

namespace {

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The bitmap part of an entry: header, colour rows, mask rows, both bottom-up.
QByteArray bitmapEntry(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32); // straight alpha, as the format wants
    const int width = image.width(), height = image.height();
    const int maskRowBytes = ((width + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40); // BITMAPINFOHEADER size
    put32(out, static_cast<quint32>(width));
    put32(out, static_cast<quint32>(height * 2)); // colour and mask stacked
    put16(out, 1); // planes
    put16(out, 32); // bits per pixel
    put32(out, 0); // no compression
    put32(out, static_cast<quint32>(width * height * 4 + maskRowBytes * height));
    for (int i = 0; i < 4; ++i)
        put32(out, 0); // resolution and palette fields unused
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = image.pixel(x, y);
            const char bgra[4] = { char(qBlue(p)), char(qGreen(p)), char(qRed(p)), char(qAlpha(p)) };
            out.append(bgra, 4);
        }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < width; ++x)
            if (qAlpha(image.pixel(x, y)) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

bool writeEntryFile(const QString& path, const QImage& image, quint16 type, quint16 field1, quint16 field2)
{
    const QByteArray bitmap = bitmapEntry(image);
    QByteArray out;
    put16(out, 0); // reserved
    put16(out, type); // 1 = icon, 2 = cursor
    put16(out, 1); // one entry
    out.append(char(image.width() >= 256 ? 0 : image.width()));
    out.append(char(image.height() >= 256 ? 0 : image.height()));
    out.append('\0'); // no palette
    out.append('\0'); // reserved
    put16(out, field1); // icon: colour planes; cursor: hotspot x
    put16(out, field2); // icon: bits per pixel; cursor: hotspot y
    put32(out, static_cast<quint32>(bitmap.size()));
    put32(out, 6 + 16); // the entry's data follows the directory
    out.append(bitmap);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}

} // namespace

bool writeIconFile(const QString& path, const QImage& image)
{
    return writeEntryFile(path, image, 1, 1, 32);
}

bool writeCursorFile(const QString& path, const QImage& image, int hotspotX, int hotspotY)
{
    return writeEntryFile(path, image, 2, static_cast<quint16>(hotspotX), static_cast<quint16>(hotspotY));
}
