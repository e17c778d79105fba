/*
 * Builds the two notices shown when the desktop could not open a folder or web address; each puts
 * the target between blank lines made of carriage returns.
 */
#include "ui/look/OpenFailureText.h"

QString folderNotOpenedText(const QString& folder)
{
    return QStringLiteral("The folder could not be opened:\r\r") + folder
        + QStringLiteral("\r\rNo file manager took it. You can open the folder yourself.");
}

QString webPageNotOpenedText(const QString& address)
{
    return QStringLiteral("The web page could not be opened:\r\r") + address
        + QStringLiteral("\r\rNo web browser took it. You can open the address yourself.");
}
