/*
 * Answers the save engine's three questions with message boxes of the given owner and title.
 * Replacing originals asks Yes/No with No as the default, saving a larger file asks a plain
 * Yes/No, and existing files offer Replace, Skip or Cancel. Only a reference to the dialogs is
 * kept, so the dialogs must outlive this object.
 */
#pragma once

#include "engine/place/SaveQuestions.h"
#include "platform/Dialogs.h"

#include <QString>

class QWidget;

// A save's questions as message boxes of `owner`, titled `title`.
class DialogSaveQuestions : public SaveQuestions {
public:
    DialogSaveQuestions(Dialogs& dialogs, QWidget* owner, const QString& title)
        : m_dialogs(dialogs)
        , m_owner(owner)
        , m_title(title)
    {
    }

    bool confirmReplacingOriginals(const QString& question) override
    {
        return m_dialogs.askYesNoDefaultNo(m_owner, m_title, question);
    }
    bool confirmSavingLarger(const QString& question) override
    {
        return m_dialogs.askYesNo(m_owner, m_title, question);
    }
    ExistingFilesChoice askAboutExistingFiles(const QString& question) override
    {
        return m_dialogs.askReplaceSkipCancel(m_owner, m_title, question);
    }

private:
    Dialogs& m_dialogs;
    QWidget* m_owner;
    QString m_title;
};
