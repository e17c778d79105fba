/*
 * Turns pointer image files into QCursor objects. loadPointerFile reads the image with
 * QImageReader and takes the hot spot from the file when cursorHotSpot finds a cursor header;
 * otherwise QCursor's default hot spot applies. loadHandPointer gives nothing for a missing file,
 * while loadDragPointer falls back to the arrow.
 */
#include "ui/look/PointerFiles.h"

#include "fs/PathHelpers.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace {

// A cursor file starts with ICONDIR (reserved 0, type 2) and its first
// ICONDIRENTRY carries the hot spot at bytes 10..13.
std::optional<QPoint> cursorHotSpot(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(14);
    if (head.size() < 14)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    // Type 2 marks a cursor file. An icon file has another type, gets no hot spot here, and so
    // uses QCursor's default.
    if (qFromLittleEndian<quint16>(bytes + 2) != 2)
        return std::nullopt;
    // x is read from bytes 10 and 11 and y from bytes 12 and 13, each a little-endian 16-bit
    // value.
    return QPoint(qFromLittleEndian<quint16>(bytes + 10), qFromLittleEndian<quint16>(bytes + 12));
}

} // namespace

std::optional<QCursor> loadPointerFile(const QString& path)
{
    if (!isRegularFile(path))
        return std::nullopt;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (const std::optional<QPoint> hotSpot = cursorHotSpot(path))
        return QCursor(pixmap, hotSpot->x(), hotSpot->y());
    return QCursor(pixmap);
}

std::optional<QCursor> loadHandPointer(const QString& programFolder)
{
    const QString path = fileInFolder(programFolder, QString::fromLatin1(kHandPointerFile));
    if (!fileExists(path))
        return std::nullopt;
    return loadPointerFile(path);
}

QCursor loadDragPointer(const QString& programFolder)
{
    const QString path = fileInFolder(programFolder, QString::fromLatin1(kDragPointerFile));
    return loadPointerFile(path).value_or(QCursor(Qt::ArrowCursor));
}
