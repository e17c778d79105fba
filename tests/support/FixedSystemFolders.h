/*
 * Returns each system folder as a fixed string. The constructor sets them, with defaults, and
 * keeps them in public fields that a test can change later. Each override just returns its field.
 */
#pragma once

#include "platform/SystemFolders.h"

// System folders fixed at construction.
class FixedSystemFolders : public SystemFolders {
public:
    // None of the defaults ends in a separator.
    FixedSystemFolders(const QString& program = QStringLiteral("/opt/velmora"),
        const QString& temp = QStringLiteral("/tmp"),
        const QString& desktop = QStringLiteral("/home/user/Desktop"),
        const QString& home = QStringLiteral("/home/user"))
        : program(program)
        , temp(temp)
        , desktop(desktop)
        , home(home)
    {
    }

    QString programFolder() const override { return program; }
    QString tempFolder() const override { return temp; }
    QString desktopFolder() const override { return desktop; }
    QString homeFolder() const override { return home; }

    QString program;
    QString temp;
    QString desktop;
    QString home;
};
