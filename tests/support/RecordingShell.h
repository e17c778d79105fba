#pragma once

#include "platform/Shell.h"

#include <QStringList>

// Shell that only records what it was asked to open.
class RecordingShell : public Shell {
public:
    QStringList openedUrls;
    QStringList openedFolders;

    void openUrl(const QString& address) override { openedUrls.append(address); }
    void openFolder(const QString& path) override { openedFolders.append(path); }
};
