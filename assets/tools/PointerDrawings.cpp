#include "PointerDrawings.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace {

constexpr int kSize = 32;

QPainterPath roundedBox(qreal left, qreal top, qreal right, qreal bottom, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(left, top, right - left, bottom - top), radius, radius);
    return path;
}

// Outline first, fill second: the fill covers the inner half of every outline,
// so only the outer edge of the overlapping parts stays black.
QImage paintOutlined(const QList<QPainterPath>& parts, const QList<QLineF>& creases)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    for (const QPainterPath& part : parts)
        painter.drawPath(part);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (const QPainterPath& part : parts)
        painter.drawPath(part);
    painter.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(creases);
    painter.end();
    return image;
}

} // namespace

QPoint handPointerHotspot()
{
    return QPoint(12, 1);
}

QImage drawHandPointer()
{
    QList<QPainterPath> hand {
        roundedBox(9.5, 1.5, 14.5, 18.0, 2.5), // index finger
        roundedBox(14.0, 10.5, 18.5, 20.0, 2.2), // middle finger
        roundedBox(18.0, 12.0, 22.5, 21.0, 2.1), // ring finger
        roundedBox(22.0, 14.0, 26.0, 22.0, 1.9), // little finger
        roundedBox(9.5, 16.0, 26.0, 30.0, 4.0), // palm
    };
    QTransform thumbTurn;
    thumbTurn.translate(10.5, 22.0);
    thumbTurn.rotate(35);
    hand.append(thumbTurn.map(roundedBox(-8.5, -2.4, 1.0, 2.4, 2.3))); // thumb, raised to the left
    const QList<QLineF> creases { { 14.5, 15.5, 14.5, 19.5 }, { 18.5, 16.5, 18.5, 20.5 },
        { 22.5, 18.0, 22.5, 21.5 } };
    return paintOutlined(hand, creases);
}

QImage drawDragPointer()
{
    const qreal c = 16.0, arm = 1.8, headHalf = 5.5, reach = 14.5, headLength = 6.0;
    const qreal barEnd = reach - headLength + 0.5; // bars reach a little into the heads so they fuse
    QList<QPainterPath> cross { roundedBox(c - barEnd, c - arm, c + barEnd, c + arm, 0.3),
        roundedBox(c - arm, c - barEnd, c + arm, c + barEnd, 0.3) };
    QPainterPath head; // pointing right; the other three are turns of it
    head.moveTo(c + reach - headLength, c - headHalf);
    head.lineTo(c + reach, c);
    head.lineTo(c + reach - headLength, c + headHalf);
    head.closeSubpath();
    for (int turn = 0; turn < 4; ++turn) {
        QTransform t;
        t.translate(c, c);
        t.rotate(90.0 * turn);
        t.translate(-c, -c);
        cross.append(t.map(head));
    }
    return paintOutlined(cross, {});
}
