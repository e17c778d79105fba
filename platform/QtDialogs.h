#pragma once

#include "platform/Dialogs.h"

// Dialogs shown with Qt's own message boxes, input and file dialogs.
class QtDialogs : public Dialogs {
public:
    void message(QWidget* owner, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* owner, const QString& title, const QString& text) override;
    bool askYesNoDefaultNo(QWidget* owner, const QString& title, const QString& text) override;
    ExistingFilesChoice askReplaceSkipCancel(
        QWidget* owner, const QString& title, const QString& text) override;
    void applicationError(QWidget* owner, const QString& text) override;
    QString prompt(
        QWidget* owner, const QString& title, const QString& message, const QString& prefill) override;
    QStringList openFiles(QWidget* owner, const QString& title, const QString& filter) override;
    // Starts at startFolder when it exists; gives the folder without a trailing "/" (except "/").
    QString pickFolder(QWidget* owner, const QString& title, const QString& startFolder) override;

    // The dialog's answer as the callers receive it: trailing "/" removed except for the root.
    static QString pickedFolderText(const QString& chosen);
    // The same text with every "\r\n" and "\r" turned into the "\n" that Qt's labels break at.
    static QString lineBreaksForDisplay(const QString& text);
};
