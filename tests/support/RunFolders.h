#pragma once

#include "engine/run/RunFolder.h"

#include <QDir>
#include <QStringList>

// The run folders a run left in `temp` (their names only).
inline QStringList runFoldersIn(const QString& temp)
{
    return QDir(temp).entryList(
        { RunFolder::namePrefix() + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot);
}
