#include "ui/look/ProgramIcon.h"

#include <QApplication>
#include <QFile>

QIcon programIcon()
{
    const QString resource = QString::fromLatin1(kProgramIconResource);
    if (QFile::exists(resource))
        return QIcon(resource);
    return QApplication::windowIcon();
}
