/*
 * A Dialogs double for tests: each call first appends a Shown record to shown, then answers from
 * the front of its own queue. A test therefore enqueues answers in the order the code under test
 * will ask, and afterwards reads what was shown. Both yes/no calls draw from the one yesNoAnswers
 * queue. A queue that runs dry gives the fallback answer on every later call.
 */
#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>

// Dialogs that answer from scripted queues and record everything shown.
// An unscripted question answers No (Cancel, as Escape does, for Replace/Skip/Cancel), an unscripted
// prompt/picker answers Cancel.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Question, ExistingFiles, Error, Prompt, OpenFiles, PickFolder };
    // One recorded dialog. The brace lists below fill its fields in declaration order, so fields
    // left off the end keep their defaults; defaultNo therefore stays false everywhere except
    // askYesNoDefaultNo.
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        QString extra; // prompt prefill, file filter or start folder
        QWidget* owner = nullptr;
        bool defaultNo = false; // a question whose default button is No
    };

    // Each queue is consumed front first, one entry per matching call, and answers left over are
    // never read.
    QQueue<QString> promptAnswers;
    QQueue<bool> yesNoAnswers;
    QQueue<ExistingFilesChoice> existingAnswers;
    QQueue<QStringList> fileAnswers;
    QQueue<QString> folderAnswers;
    // Every dialog of every kind in call order, including those answered by a fallback.
    QList<Shown> shown;

    void message(QWidget* owner, const QString& title, const QString& text) override
    {
        shown.append({ Kind::Message, title, text, {}, owner });
    }
    bool askYesNo(QWidget* owner, const QString& title, const QString& text) override
    {
        shown.append({ Kind::Question, title, text, {}, owner });
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
    }
    bool askYesNoDefaultNo(QWidget* owner, const QString& title, const QString& text) override
    {
        shown.append({ Kind::Question, title, text, {}, owner, true });
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
    }
    ExistingFilesChoice askReplaceSkipCancel(
        QWidget* owner, const QString& title, const QString& text) override
    {
        shown.append({ Kind::ExistingFiles, title, text, {}, owner });
        return existingAnswers.isEmpty() ? ExistingFilesChoice::Cancel : existingAnswers.dequeue();
    }
    void applicationError(QWidget* owner, const QString& text) override
    {
        // The title is fixed here rather than passed in, so tests compare only the text, usually
        // through errorTexts.
        shown.append({ Kind::Error, QStringLiteral("Application Error"), text, {}, owner });
    }
    QString prompt(
        QWidget* owner, const QString& title, const QString& message, const QString& prefill) override
    {
        shown.append({ Kind::Prompt, title, message, prefill, owner });
        return promptAnswers.isEmpty() ? QString() : promptAnswers.dequeue();
    }
    QStringList openFiles(QWidget* owner, const QString& title, const QString& filter) override
    {
        // File and folder pickers have no message, so text stays empty and the filter or start
        // folder goes in extra.
        shown.append({ Kind::OpenFiles, title, {}, filter, owner });
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
    }
    QString pickFolder(QWidget* owner, const QString& title, const QString& startFolder) override
    {
        shown.append({ Kind::PickFolder, title, {}, startFolder, owner });
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }

    // Everything of one kind, in the order shown.
    QList<Shown> shownOf(Kind kind) const
    {
        QList<Shown> result;
        for (const Shown& item : shown)
            if (item.kind == kind)
                result.append(item);
        return result;
    }
    QStringList errorTexts() const
    {
        QStringList texts;
        for (const Shown& item : shownOf(Kind::Error))
            texts.append(item.text);
        return texts;
    }
};
