/*
 * Returns the first icon that exists: the resource file is checked with QFile::exists and the
 * theme icon with isNull before falling back to the application icon.
 */
#include "ui/look/ProgramIcon.h"

#include <QApplication>
#include <QFile>

QIcon programIcon()
{
    const QString resource = QString::fromLatin1(kProgramIconResource);
    if (QFile::exists(resource))
        return QIcon(resource);
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(kProgramIconThemeName));
    if (!themed.isNull())
        return themed;
    return QApplication::windowIcon();
}
