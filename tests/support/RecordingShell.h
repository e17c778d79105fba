#pragma once

#include "platform/Shell.h"

#include <QStringList>

// Shell that only records what it was asked to open, and answers `opens`.
class RecordingShell : public Shell {
public:
    QStringList openedUrls;
    QStringList openedFolders;
    bool opens = true;

    bool openUrl(const QString& address) override
    {
        openedUrls.append(address);
        return opens;
    }
    bool openFolder(const QString& path) override
    {
        openedFolders.append(path);
        return opens;
    }
};
