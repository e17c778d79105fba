#pragma once

#include "platform/SystemFolders.h"

// Program, temporary and desktop folders as Qt reports them.
class QtSystemFolders : public SystemFolders {
public:
    QString programFolder() const override;
    QString tempFolder() const override;
    QString desktopFolder() const override;
    QString homeFolder() const override;
};
