/*
 * Implements the dialog interface with modal Qt message boxes, an input dialog and file dialogs.
 * Most message boxes go through one helper that shows plain text, turns "\r\n" and "\r" into "\n"
 * and sets the default button. The Replace/Skip/Cancel question builds its own box because it
 * needs custom button labels. Folder picks have trailing slashes removed before they are returned.
 */
#include "platform/QtDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
int showBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, QtDialogs::lineBreaksForDisplay(text), buttons, owner);
    // Plain text keeps characters such as "<" in file names from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    // exec blocks until the user answers and returns the StandardButton pressed, which the Yes/No
    // callers compare with Yes.
    return box.exec();
}
} // namespace

void QtDialogs::message(QWidget* owner, const QString& title, const QString& text)
{
    showBox(owner, QMessageBox::NoIcon, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDialogs::askYesNo(QWidget* owner, const QString& title, const QString& text)
{
    return showBox(
               owner, QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

bool QtDialogs::askYesNoDefaultNo(QWidget* owner, const QString& title, const QString& text)
{
    return showBox(
               owner, QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

ExistingFilesChoice QtDialogs::askReplaceSkipCancel(QWidget* owner, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, lineBreaksForDisplay(text), QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    // With custom buttons the answer is read from clickedButton below, not from exec's return
    // value.
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
    QPushButton* skip = box.addButton(QStringLiteral("Skip"), QMessageBox::RejectRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Skip is the default, so Enter never replaces files; Escape is bound to Cancel.
    box.setDefaultButton(skip);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == replace)
        return ExistingFilesChoice::Replace;
    if (box.clickedButton() == skip)
        return ExistingFilesChoice::Skip;
    return ExistingFilesChoice::Cancel; // Cancel, Escape or the close box
}

void QtDialogs::applicationError(QWidget* owner, const QString& text)
{
    showBox(owner, QMessageBox::Warning, QStringLiteral("Application Error"), text, QMessageBox::Ok,
        QMessageBox::Ok);
}

QString QtDialogs::prompt(
    QWidget* owner, const QString& title, const QString& message, const QString& prefill)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(
        owner, title, lineBreaksForDisplay(message), QLineEdit::Normal, prefill, &accepted);
    // Cancel gives an empty QString whatever was typed, so callers cannot tell Cancel from an
    // emptied field.
    return accepted ? answer : QString();
}

QStringList QtDialogs::openFiles(QWidget* owner, const QString& title, const QString& filter)
{
    // An empty starting directory leaves the starting folder to Qt.
    return QFileDialog::getOpenFileNames(owner, title, QString(), filter);
}

QString QtDialogs::pickFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    // A start folder that is not an existing directory is dropped, so the dialog uses its own
    // default instead.
    const QString start = QFileInfo(startFolder).isDir() ? startFolder : QString();
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    return pickedFolderText(chosen);
}

QString QtDialogs::pickedFolderText(const QString& chosen)
{
    QString text = chosen;
    // The size check keeps the root: "/home/a//" becomes "/home/a", "//" becomes "/", and an empty
    // Cancel answer stays empty.
    while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString QtDialogs::lineBreaksForDisplay(const QString& text)
{
    // Texts carry "\r\n" and bare "\r" line breaks; Qt's labels only break at "\n".
    QString shown = text;
    // "\r\n" must be handled first; otherwise the next replace would turn it into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}
