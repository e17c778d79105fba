#pragma once

#include "engine/place/SaveQuestions.h"

#include <QList>
#include <QQueue>
#include <QString>

// A save's questions answered from scripted queues, with everything asked
// recorded. An unscripted Yes/No answers No (as Escape does); an unscripted
// Replace / Skip / Cancel answers Cancel (as Escape does).
class ScriptedSaveQuestions : public SaveQuestions {
public:
    enum class Kind { Question, Larger, ExistingFiles };
    struct Shown {
        Kind kind;
        QString text;
    };

    QQueue<bool> yesNoAnswers; // replacing originals
    QQueue<bool> largerAnswers; // saving results larger than their originals
    QQueue<ExistingFilesChoice> existingAnswers;
    QList<Shown> shown;

    bool confirmReplacingOriginals(const QString& question) override
    {
        shown.append({ Kind::Question, question });
        return !yesNoAnswers.isEmpty() && yesNoAnswers.dequeue();
    }
    bool confirmSavingLarger(const QString& question) override
    {
        shown.append({ Kind::Larger, question });
        return !largerAnswers.isEmpty() && largerAnswers.dequeue();
    }
    ExistingFilesChoice askAboutExistingFiles(const QString& question) override
    {
        shown.append({ Kind::ExistingFiles, question });
        return existingAnswers.isEmpty() ? ExistingFilesChoice::Cancel : existingAnswers.dequeue();
    }

    QList<Shown> shownOf(Kind kind) const
    {
        QList<Shown> found;
        for (const Shown& item : shown)
            if (item.kind == kind)
                found.append(item);
        return found;
    }
};
