#include "ui/main/HelpText.h"

#include "engine/run/MethodCatalog.h"
#include "ui/main/MakerPages.h"

#include <QStringList>

namespace {

// One line per method list entry: its caption, then what it writes and for which images.
QString methodLines()
{
    QStringList lines;
    for (const CompressionMethod& method : MethodCatalog::listedMethods())
        lines.append(
            QStringLiteral("%1: writes %2 \u2014 %3").arg(method.caption, method.written, method.images));
    return lines.join(QLatin1Char('\r'));
}

// "Questions? Please contact Team Kestrova at " and the contact page.
QString contactLine()
{
    return QStringLiteral("Questions? Please contact Team Kestrova at ")
        + QString::fromLatin1(kContactPageAddress);
}

} // namespace

QString helpMessageText()
{
    return QStringLiteral(
               "How to make TIFF files smaller:\r"
               "1. Add files with \"Add TIFF File(s)\", \"Add All TIFF File(s) In Folder\" or by dropping "
               "them on the list.\r"
               "2. Choose a compression method. Each writes this:\r")
        + methodLines()
        + QStringLiteral(
            "\r3. Press \"Start Reducing\". Your files are not changed: the reduced copies wait in a "
            "temporary folder and are listed in the results window.\r"
            "4. \"Save Results\" saves them into the folder you choose, or into each original's folder "
            "(as x-reduced.tif, or under the original's name, replacing it after asking).\r\r")
        + contactLine();
}
