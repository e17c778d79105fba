#pragma once

#include <QString>

// Notices for when the desktop could not open what the program asked it to.
QString folderNotOpenedText(const QString& folder);
QString webPageNotOpenedText(const QString& address);
