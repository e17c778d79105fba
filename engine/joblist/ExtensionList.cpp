/*
 * Reads the typed extension answer and turns it into listing patterns and readable text. parse
 * splits the answer on runs of blanks, commas and semicolons and normalises each token with
 * bareExtension. It drops tokens that come out empty and any repeat. The other functions work on
 * the list that parse returns.
 */
#include "engine/joblist/ExtensionList.h"

#include "engine/joblist/FolderFiles.h"

#include <QRegularExpression>

namespace {

// Example: "*.TIF" loses "*." and becomes "tif", and "..tif" loses both dots. "*.*" alone becomes
// "*". A token made only of dots becomes empty, and parse drops it.
QString bareExtension(QString token)
{
    if (token == QLatin1String("*.*"))
        return QStringLiteral("*");
    if (token.startsWith(QLatin1String("*.")))
        token.remove(0, 2);
    while (token.startsWith(QLatin1Char('.')))
        token.remove(0, 1);
    return token.toLower();
}

} // namespace

QStringList ExtensionList::parse(const QString& answer)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QStringList extensions;
    for (const QString& token : answer.split(separators, Qt::SkipEmptyParts)) {
        const QString extension = bareExtension(token);
        if (!extension.isEmpty() && !extensions.contains(extension))
            extensions.append(extension);
    }
    return extensions;
}

QStringList ExtensionList::patterns(const QStringList& extensions)
{
    QStringList result;
    for (const QString& extension : extensions)
        result.append(patternForExtension(extension));
    return result;
}

QString ExtensionList::describe(const QStringList& extensions)
{
    QStringList named;
    for (const QString& extension : extensions) {
        if (extension == QLatin1String("*"))
            return QStringLiteral("any extension");
        named.append(QLatin1Char('.') + extension);
    }
    if (named.size() <= 1)
        return named.value(0);
    // Example: tif, tiff and png give ".tif, .tiff or .png". A single extension is given alone,
    // and an empty list gives empty text.
    return named.mid(0, named.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + named.last();
}

QString ExtensionList::noMatchText(
    const QString& answer, const QStringList& extensions, const QString& folder)
{
    if (extensions.isEmpty())
        return QStringLiteral("\"%1\" names no file extension. Nothing was added.").arg(answer);
    return QStringLiteral("No file with %1 was found in %2 or the folders below it. Nothing was added.")
        .arg(describe(extensions), folder);
}
