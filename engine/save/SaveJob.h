#pragma once

#include "engine/run/ResultRow.h"
#include "engine/save/SavePlan.h"
#include "engine/save/SaveReport.h"
#include "engine/save/SaveRules.h"

#include <QList>
#include <QObject>

class SaveQuestions;

// One press of "Save Results": the rows and options are taken when it starts,
// every destination is decided first (SavePlan), the questions are asked
// before anything is written (replacing input files; files already at a
// destination), then one row is written per turn of the event loop.
// rowSaved() reports each row, finished() the whole report.
class SaveJob : public QObject {
    Q_OBJECT
public:
    // The questions are asked through `questions`, which must outlive the job.
    SaveJob(const QList<ResultRow>& rows, const SaveOptions& options, SaveQuestions& questions,
        QObject* parent = nullptr);

    // Plans and asks; the writing and finished() follow on later turns of the
    // event loop (also when nothing is written).
    void start();
    // No further row is written (the one being written completes); no signal follows.
    void cancel() { m_cancelled = true; }
    const SaveReport& report() const { return m_report; }

    // The question texts.
    static QString replaceOriginalsQuestion(int count);
    static QString existingFilesQuestion(const QStringList& destinations);

signals:
    void rowSaved(const RowSaveOutcome& outcome);
    void finished(const SaveReport& report);

private:
    bool askQuestions();
    void writeNext();
    void endLater(SaveReport::End end);

    QList<ResultRow> m_rows;
    SaveOptions m_options;
    SaveQuestions& m_questions;
    SavePlan m_plan;
    SaveReport m_report;
    bool m_replaceExisting = false;
    int m_next = 0;
    bool m_started = false;
    bool m_cancelled = false;
};
