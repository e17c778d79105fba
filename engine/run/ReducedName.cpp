#include "engine/run/ReducedName.h"

#include <QRandomGenerator>

namespace ReducedName {

QString extensionOf(const QString& inputPath)
{
    const qsizetype dot = inputPath.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? inputPath : inputPath.mid(dot + 1);
}

QString extensionForFileName(const QString& inputPath)
{
    // A file name without a dot has no extension of its own; the piece after a
    // dot in a folder name would point outside the run folder.
    const QString extension = extensionOf(inputPath);
    if (extension.contains(QLatin1Char('/')) || extension == inputPath)
        return QString();
    return extension;
}

QString draw(const QString& extension)
{
    QString name = QStringLiteral("pelorn");
    for (int digit = 0; digit < 8; ++digit)
        name += QChar(QLatin1Char('0' + QRandomGenerator::global()->bounded(1, 10)));
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return name;
}

QString drawFree(const QString& extension, const std::function<bool(const QString&)>& isTaken)
{
    QString name = draw(extension);
    while (isTaken(name))
        name = draw(extension);
    return name;
}

} // namespace ReducedName
