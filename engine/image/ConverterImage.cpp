/*
 * Registers the embedded resource once, on the first call, then returns the converter's bytes, or
 * empty bytes when the resource cannot be opened.
 */
#include "engine/image/ConverterImage.h"

#include <QFile>

static void initConverterImage()
{
    Q_INIT_RESOURCE(converter_image);
}

QByteArray embeddedConverterImage()
{
    static const bool initialised = (initConverterImage(), true);
    Q_UNUSED(initialised);
    QFile image(QStringLiteral(":/converter/nconvert"));
    if (!image.open(QIODevice::ReadOnly))
        return QByteArray();
    return image.readAll();
}
