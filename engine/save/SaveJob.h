#pragma once

#include "engine/run/ResultRow.h"
#include "engine/save/SavePlan.h"
#include "engine/save/SaveReport.h"
#include "engine/save/SaveRules.h"
#include "platform/ExistingFilesChoice.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>

class SaveQuestions;

// One press of "Save Results": the rows and options are taken when it starts,
// every destination is decided first (SavePlan), the questions are asked
// before anything is written (replacing input files; saving results larger
// than their originals; files already at a destination), then the rows are written one after the other on
// Qt's thread pool (copy, fsync, rename), never on the caller's thread. A question is a signal; the job goes
// on when it is answered. rowSaved() reports each row, finished() the whole report.
class SaveJob : public QObject {
    Q_OBJECT
public:
    SaveJob(const QList<ResultRow>& rows, const SaveOptions& options, QObject* parent = nullptr);
    ~SaveJob() override;

    // Plans; the questions, the writing and finished() follow on later turns
    // of the event loop (also when nothing is written).
    void start();
    // No further row is written (the one being written completes); no signal follows.
    void cancel() { m_cancelled = true; }

    // The answers to replaceOriginalsAsked(), largerResultsAsked() and existingFilesAsked().
    void answerReplaceOriginals(bool replace);
    // No leaves the larger results unwritten (KeptLarger); Yes saves them too.
    void answerLargerResults(bool saveThem);
    void answerExistingFiles(ExistingFilesChoice choice);

    // The question texts.
    static QString replaceOriginalsQuestion(int count);
    static QString largerResultsQuestion(int count);
    static QString existingFilesQuestion(const QStringList& destinations);

signals:
    // Yes/No: may the save replace `count` input files with their reduced files?
    void replaceOriginalsAsked(const QString& question);
    // Yes/No: save `count` results that are larger than their originals too?
    // Asked only about results that would not replace their own original.
    void largerResultsAsked(const QString& question);
    // Replace / Skip / Cancel about files already at their destinations.
    void existingFilesAsked(const QString& question);
    void rowSaved(const RowSaveOutcome& outcome);
    void finished(const SaveReport& report);

private:
    void askAboutOriginals();
    void askAboutLargerResults();
    void askAboutExistingFiles();
    void writeNext();
    void rowWritten();
    void endLater(SaveReport::End end);

    QList<ResultRow> m_rows;
    SaveOptions m_options;
    SavePlan m_plan;
    SaveReport m_report;
    QFutureWatcher<RowSaveOutcome> m_writing;
    bool m_replaceExisting = false;
    int m_next = 0;
    bool m_started = false;
    bool m_cancelled = false;
};

// Answers the job's questions through `questions` (which must outlive the job)
// as each is asked: the window's message boxes, or a test's script.
void answerQuestionsWith(SaveJob& job, SaveQuestions& questions);
