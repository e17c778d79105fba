#pragma once

#include "platform/ExistingFilesChoice.h"

#include <QString>
#include <QStringList>

class QWidget;

// Every modal dialog the program shows goes through here, so tests can script
// the answers and never block on a real window.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Notice with only an OK button and no icon.
    virtual void message(QWidget* owner, const QString& title, const QString& text) = 0;
    // Question with Yes and No buttons and no icon; true for Yes.
    virtual bool askYesNo(QWidget* owner, const QString& title, const QString& text) = 0;
    // The same for a question whose Yes loses something (originals replaced, results dropped): No is
    // the default button, so Enter answers No.
    virtual bool askYesNoDefaultNo(QWidget* owner, const QString& title, const QString& text) = 0;
    // Question with Replace, Skip and Cancel buttons and no icon; Escape or
    // closing the box answers Cancel.
    virtual ExistingFilesChoice askReplaceSkipCancel(
        QWidget* owner, const QString& title, const QString& text)
        = 0;
    // The "Application Error" box: OK button, warning icon.
    virtual void applicationError(QWidget* owner, const QString& text) = 0;
    // Text prompt with a prefilled field; empty text on Cancel.
    virtual QString prompt(
        QWidget* owner, const QString& title, const QString& message, const QString& prefill)
        = 0;
    // Multi-select file-open dialog; the chosen full paths, empty on Cancel.
    // The filter is in Qt's syntax, e.g. "All TIFF Files (*.tif *.tiff)".
    virtual QStringList openFiles(QWidget* owner, const QString& title, const QString& filter) = 0;
    // Folder picker; the chosen folder, empty text on Cancel.
    virtual QString pickFolder(QWidget* owner, const QString& title, const QString& startFolder) = 0;
};
