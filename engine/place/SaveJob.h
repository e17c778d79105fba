#pragma once

#include "engine/place/PlacePlan.h"
#include "engine/place/PlacementPolicy.h"
#include "engine/place/SaveReport.h"
#include "engine/run/ResultRow.h"
#include "platform/ExistingFilesChoice.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>

class PlaceJob;
class SaveQuestions;

// One press of "Save Results": the rows and the policy are taken when it starts; every destination is
// decided first, on Qt's thread pool (planSave); then the questions are asked, each as a signal that
// the window answers from its own event loop (replacing originals; saving results that are not smaller
// than their originals; files already at a destination); the answers become decisions of the policy;
// then one PlaceJob writes the files one after the other on the pool. rowSaved() reports each file,
// finished() the whole report.
class SaveJob : public QObject {
    Q_OBJECT
public:
    SaveJob(const QList<ResultRow>& rows, const PlacementPolicy& policy, QObject* parent = nullptr);
    ~SaveJob() override;

    // Plans on the pool; the questions, the writing and finished() follow on later turns
    // of the event loop (also when nothing is written).
    void start();
    // No further row is written (the one being written completes); no signal follows.
    void cancel();

    // The answers to replaceOriginalsAsked(), largerResultsAsked() and existingFilesAsked().
    void answerReplaceOriginals(bool replace);
    // No leaves the larger results unwritten (KeptLarger); Yes saves them too.
    void answerLargerResults(bool saveThem);
    void answerExistingFiles(ExistingFilesChoice choice);

    // The question texts.
    static QString replaceOriginalsQuestion(int count);
    static QString largerResultsQuestion(const QStringList& inputs);
    static QString existingFilesQuestion(const QStringList& destinations);

signals:
    // Yes/No: may the save replace input files with their reduced files?
    void replaceOriginalsAsked(const QString& question);
    // Yes/No: save the results that are not smaller than their originals too?
    // Asked only about results that would not replace their own original.
    void largerResultsAsked(const QString& question);
    // Replace / Skip / Cancel about files already at their destinations.
    void existingFilesAsked(const QString& question);
    void rowSaved(const PlaceOutcome& outcome);
    void finished(const SaveReport& report);

private:
    void planned();
    void askAboutOriginals();
    void askAboutLargerResults();
    void askAboutExistingFiles();
    void write();
    void endLater(SaveReport::End end);

    QList<ResultRow> m_rows;
    PlacementPolicy m_policy;
    SavePlan m_plan;
    SaveReport m_report;
    QFutureWatcher<SavePlan> m_planning;
    PlaceJob* m_placing = nullptr;
    bool m_started = false;
    bool m_cancelled = false;
};

// Answers the job's questions through `questions` (which must outlive the job), each from the event
// loop after the job has asked it, never inside the job's own call: the window's message boxes, or a
// test's script.
void answerQuestionsWith(SaveJob& job, SaveQuestions& questions);
