#pragma once

#include "platform/SystemFolders.h"

// System folders fixed at construction.
class FixedSystemFolders : public SystemFolders {
public:
    FixedSystemFolders(const QString& program = QStringLiteral("/opt/velmora"),
        const QString& temp = QStringLiteral("/tmp"),
        const QString& desktop = QStringLiteral("/home/user/Desktop"))
        : program(program)
        , temp(temp)
        , desktop(desktop)
    {
    }

    QString programFolder() const override { return program; }
    QString tempFolder() const override { return temp; }
    QString desktopFolder() const override { return desktop; }

    QString program;
    QString temp;
    QString desktop;
};
