#pragma once

#include <QString>

struct Services;
class QWidget;

// Opens a folder or a web page through the shell service. When the desktop reports, at once or
// later, that nothing took it, the notice of OpenFailureText is shown to `owner` under `title`.
void openFolderOrTell(const Services& services, QWidget* owner, const QString& title, const QString& folder);
void openWebPageOrTell(
    const Services& services, QWidget* owner, const QString& title, const QString& address);
