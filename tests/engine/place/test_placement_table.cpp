// The placement rules of both programs as one table: (policy as a front end fills it × what the
// file's situation is) -> what becomes of the file. Window rows run the window's save job with
// scripted answers; velmora-batch rows run the engine's admission and the place job, as the
// command line does after each conversion. Rows marked "agree" are where the two programs once
// disagreed.
#include "batch/InputList.h"
#include "engine/place/Admission.h"
#include "engine/place/OutcomeWords.h"
#include "engine/place/PlaceJob.h"
#include "engine/place/SaveJob.h"
#include "tests/support/ScriptedSaveQuestions.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using testfiles::readAll;
using testfiles::writeFile;

// Each value is one front end's way of filling the policy: the two Window values go through the
// save job with scripted answers, and the others go through BatchOptions, admission and the place
// job.
enum class Front {
    WindowIntoFolder, // "Save results to this folder:" + "-reduced"
    WindowBesideKeepName, // beside the originals under their own names: replaces them
    BatchBeside,
    BatchBesideKeepLarger,
    BatchBesideCopyOriginal,
    BatchInto,
    BatchReplace,
};

// What Scene sets up for its single file before the file is placed.
enum class Situation {
    Smaller,
    SameSize,
    Larger,
    DestinationTaken, // another file is where the result would go
    InputIsLink, // the input named is a symbolic link to the file
    InputHasOtherNames, // the input has a second hard link
    ChangedSinceReduced, // the input was written to after its conversion
    ConversionFailed,
};

// What the destination must hold afterwards: its bytes from before placing, the reduced bytes or
// the original's bytes.
enum class Written { Nothing, Result, Original };

// One row of the table; its name also names the test instance and is what PrintTo prints.
struct Case {
    const char* name;
    Front front;
    Situation situation;
    bool yes; // the window's answers: save larger results, replace files in the way
    PlaceStatus status;
    PlaceReason reason;
    Written written; // what is at the destination afterwards
};

// Size of every original; bytesFor derives the reduced sizes from it.
constexpr int kOriginalBytes = 100;

// SameSize gives 100 bytes, Larger 150 and every other situation 50, so only those two situations
// have rows that expect NotSmaller.
QByteArray bytesFor(Situation situation)
{
    switch (situation) {
    case Situation::SameSize:
        return QByteArray(kOriginalBytes, 'r');
    case Situation::Larger:
        return QByteArray(kOriginalBytes + 50, 'r');
    default:
        return QByteArray(kOriginalBytes / 2, 'r');
    }
}

bool isWindow(Front front)
{
    return front == Front::WindowIntoFolder || front == Front::WindowBesideKeepName;
}

// The window fronts set the policy's fields themselves; the command-line fronts change
// BatchOptions and go through placementPolicy, so their rows also test how the options become a
// policy.
PlacementPolicy policyFor(Front front, const QString& root)
{
    PlacementPolicy policy;
    BatchOptions options;
    switch (front) {
    case Front::WindowIntoFolder:
        policy.destination = SaveDestination::ChosenFolder;
        policy.outputFolder = root + QStringLiteral("/out");
        return policy;
    case Front::WindowBesideKeepName:
        policy.destination = SaveDestination::OriginalFolder;
        policy.naming = SaveNaming::KeepName;
        return policy;
    case Front::BatchBeside:
        // No option is changed, so this row tests placementPolicy's defaults.
        break;
    case Front::BatchBesideKeepLarger:
        options.largerResult = LargerResult::Write;
        break;
    case Front::BatchBesideCopyOriginal:
        options.largerResult = LargerResult::CopyOriginal;
        break;
    case Front::BatchInto:
        options.placement = Placement::Into;
        options.intoFolder = root + QStringLiteral("/out");
        break;
    case Front::BatchReplace:
        options.placement = Placement::Replace;
        break;
    }
    return placementPolicy(options);
}

// One file in a fresh folder, in the case's situation.
struct Scene {
    QTemporaryDir temp;
    QString input;
    QString file; // the file the input names (a link's target)
    ResultRow row;
    // The original is 'o' bytes and bytesFor gives 'r' bytes, so reading the destination tells
    // which of the two was written.
    QByteArray original = QByteArray(kOriginalBytes, 'o');
    QByteArray reduced;
    PlacementPolicy policy;
    // Computed once the input exists, and used both by the checks and by the batch path.
    QString destination;

    explicit Scene(const Case& c)
    {
        input = temp.filePath(QStringLiteral("in/scan.tif"));
        file = input;
        // out serves the Into fronts, and elsewhere holds a link's target or a second name.
        QDir().mkpath(temp.filePath(QStringLiteral("out")));
        QDir().mkpath(temp.filePath(QStringLiteral("elsewhere")));
        if (c.situation == Situation::InputIsLink) {
            file = temp.filePath(QStringLiteral("elsewhere/target.tif"));
            writeFile(file, original);
            // The link is not made through writeFile, and QFile::link makes no folders, so in is
            // created here.
            QDir().mkpath(temp.filePath(QStringLiteral("in")));
            QFile::link(file, input);
        } else {
            writeFile(input, original);
        }
        // A second hard link in another folder gives the input a link count of 2.
        if (c.situation == Situation::InputHasOtherNames)
            ::link(QFile::encodeName(input).constData(),
                QFile::encodeName(temp.filePath(QStringLiteral("elsewhere/second.tif"))).constData());
        reduced = bytesFor(c.situation);
        row.inputPath = input;
        row.bytesBefore = kOriginalBytes;
        // The identity is taken here, before the append below, so the edit makes the input differ
        // from what the row recorded.
        row.inputIdentity = FileIdentity::of(input);
        // A failed row gets no reduced file and no bytesAfter.
        if (c.situation == Situation::ConversionFailed) {
            row.state = RowState::Failed;
            row.failureReason = QStringLiteral("not a TIFF file");
        } else {
            row.state = RowState::Reduced;
            // The reduced file lives in its own run folder, apart from the input and the
            // destination.
            row.reducedPath = temp.filePath(QStringLiteral("run/pelorn1.tif"));
            writeFile(row.reducedPath, reduced);
            row.bytesAfter = reduced.size();
        }
        policy = policyFor(c.front, temp.path());
        destination = policy.destinationFor(input, temp.filePath(QStringLiteral("in")));
        // The other file is written once the destination is known; the test reads it as "before",
        // and the Nothing rows expect it untouched.
        if (c.situation == Situation::DestinationTaken)
            writeFile(destination, "another file");
        if (c.situation == Situation::ChangedSinceReduced) {
            QFile changed(input);
            changed.open(QIODevice::Append);
            changed.write("edited");
        }
    }
};

// Answers are queued before start: true to the question about replacing originals, then yes or no
// to saving larger results and to files in the way. A timeout gives a default outcome, which fails
// the status checks.
PlaceOutcome placeByWindow(const Scene& scene, bool yes)
{
    ScriptedSaveQuestions questions;
    questions.yesNoAnswers.enqueue(true); // replacing originals: that is the option chosen
    questions.largerAnswers.enqueue(yes);
    questions.existingAnswers.enqueue(yes ? ExistingFilesChoice::Replace : ExistingFilesChoice::Skip);
    SaveJob job({ scene.row }, scene.policy);
    answerQuestionsWith(job, questions);
    QSignalSpy finished(&job, &SaveJob::finished);
    job.start();
    if (!finished.wait(30000))
        return {};
    const SaveReport report = finished.first().first().value<SaveReport>();
    // value(0) yields a default outcome when the report holds no rows.
    return report.rows.value(0);
}

// Follows the command line's order: admission first, then a row that was not reduced gets its
// outcome without a job, and only then does the place job run.
PlaceOutcome placeByBatch(const Scene& scene)
{
    PlaceTask task;
    task.input = scene.input;
    task.destination = scene.destination;
    // admit returns an outcome only when it refuses the task.
    if (const std::optional<PlaceOutcome> refused = admit(task, scene.policy))
        return *refused;
    if (!scene.row.reduced())
        return outcomeOfUnreduced(scene.row);
    PlaceJob job(2);
    QSignalSpy placed(&job, &PlaceJob::placed);
    job.add(scene.row, scene.destination, scene.policy, false);
    job.close();
    // placed may have been emitted before this line, and wait only sees new emissions, so wait is
    // called only while the spy is still empty.
    if (placed.isEmpty() && !placed.wait(30000))
        return {};
    return placed.first().first().value<PlaceOutcome>();
}

// Googletest calls this to print a Case in its messages, showing the case's name rather than raw
// bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class PlacementTable : public testing::TestWithParam<Case> { };

TEST_P(PlacementTable, FileEndsAsTheRulesSay)
{
    const Case& c = GetParam();
    const Scene scene(c);
    // Read before placing, so rows that expect Nothing compare with what was there, such as the
    // other file of DestinationTaken.
    const QByteArray before = readAll(scene.destination);
    const PlaceOutcome outcome = isWindow(c.front) ? placeByWindow(scene, c.yes) : placeByBatch(scene);

    // The enums are compared as int so googletest can print their values; a mismatch also shows
    // the reason's words.
    EXPECT_EQ(int(outcome.status), int(c.status)) << OutcomeWords::reasonText(outcome).toStdString();
    EXPECT_EQ(int(outcome.reason), int(c.reason)) << OutcomeWords::reasonText(outcome).toStdString();
    const QByteArray after = readAll(scene.destination);
    switch (c.written) {
    case Written::Nothing:
        EXPECT_EQ(after, before) << "the destination changed";
        break;
    case Written::Result:
        EXPECT_EQ(after, scene.reduced);
        break;
    case Written::Original:
        EXPECT_EQ(after, scene.original);
        break;
    }
    // A link's target and a second name are never written through.
    if (scene.file != scene.destination && c.situation != Situation::ChangedSinceReduced) {
        EXPECT_EQ(readAll(scene.file), scene.original);
    }
}

using S = PlaceStatus;
using R = PlaceReason;
using F = Front;
using Sit = Situation;
using W = Written;

// SameSize counts as not smaller. Into a folder, the window's yes saves it, but when replacing
// originals the window keeps the original whatever the answer. Beside the originals, the command
// line saves it only with LargerResult::Write, or copies the original with CopyOriginal. A link
// given to the command line beside the originals is reduced and saved, while both replacing fronts
// skip it.
const Case kCases[] = {
    // The window into a chosen folder.
    { "window_folder_smaller", F::WindowIntoFolder, Sit::Smaller, false, S::Saved, R::None, W::Result },
    { "window_folder_same_size_no_agree", F::WindowIntoFolder, Sit::SameSize, false, S::KeptLarger,
        R::NotSmaller, W::Nothing },
    { "window_folder_same_size_yes", F::WindowIntoFolder, Sit::SameSize, true, S::Saved, R::None, W::Result },
    { "window_folder_larger_no", F::WindowIntoFolder, Sit::Larger, false, S::KeptLarger, R::NotSmaller,
        W::Nothing },
    { "window_folder_larger_yes", F::WindowIntoFolder, Sit::Larger, true, S::Saved, R::None, W::Result },
    { "window_folder_taken_skip", F::WindowIntoFolder, Sit::DestinationTaken, false, S::SkippedExisting,
        R::DestinationExists, W::Nothing },
    { "window_folder_taken_replace", F::WindowIntoFolder, Sit::DestinationTaken, true, S::Saved, R::None,
        W::Result },
    { "window_folder_changed", F::WindowIntoFolder, Sit::ChangedSinceReduced, false, S::Failed,
        R::ChangedSinceReduced, W::Nothing },
    { "window_folder_failed", F::WindowIntoFolder, Sit::ConversionFailed, false, S::NotReduced,
        R::ConversionFailed, W::Nothing },
    // The window replacing originals.
    { "window_replace_smaller", F::WindowBesideKeepName, Sit::Smaller, false, S::Replaced, R::None,
        W::Result },
    { "window_replace_same_size", F::WindowBesideKeepName, Sit::SameSize, true, S::KeptLarger, R::NotSmaller,
        W::Nothing },
    { "window_replace_larger", F::WindowBesideKeepName, Sit::Larger, true, S::KeptLarger, R::NotSmaller,
        W::Nothing },
    { "window_replace_link_agree", F::WindowBesideKeepName, Sit::InputIsLink, true, S::Skipped,
        R::SymbolicLink, W::Nothing },
    { "window_replace_other_names", F::WindowBesideKeepName, Sit::InputHasOtherNames, true, S::Skipped,
        R::OtherNames, W::Nothing },
    { "window_replace_changed", F::WindowBesideKeepName, Sit::ChangedSinceReduced, true, S::Failed,
        R::ChangedSinceReduced, W::Nothing },
    // velmora-batch beside the originals.
    { "batch_beside_smaller", F::BatchBeside, Sit::Smaller, false, S::Saved, R::None, W::Result },
    { "batch_beside_same_size_agree", F::BatchBeside, Sit::SameSize, false, S::KeptLarger, R::NotSmaller,
        W::Nothing },
    { "batch_beside_larger", F::BatchBeside, Sit::Larger, false, S::KeptLarger, R::NotSmaller, W::Nothing },
    { "batch_beside_taken", F::BatchBeside, Sit::DestinationTaken, false, S::SkippedExisting,
        R::DestinationExists, W::Nothing },
    { "batch_beside_changed", F::BatchBeside, Sit::ChangedSinceReduced, false, S::Failed,
        R::ChangedSinceReduced, W::Nothing },
    { "batch_beside_failed", F::BatchBeside, Sit::ConversionFailed, false, S::NotReduced, R::ConversionFailed,
        W::Nothing },
    { "batch_beside_link_is_reduced", F::BatchBeside, Sit::InputIsLink, false, S::Saved, R::None, W::Result },
    { "batch_keep_larger_same_size", F::BatchBesideKeepLarger, Sit::SameSize, false, S::Saved, R::None,
        W::Result },
    { "batch_keep_larger_larger", F::BatchBesideKeepLarger, Sit::Larger, false, S::Saved, R::None,
        W::Result },
    { "batch_copy_original_larger", F::BatchBesideCopyOriginal, Sit::Larger, false, S::Saved,
        R::OriginalCopied, W::Original },
    { "batch_copy_original_same_size", F::BatchBesideCopyOriginal, Sit::SameSize, false, S::Saved,
        R::OriginalCopied, W::Original },
    // velmora-batch --into.
    { "batch_into_smaller", F::BatchInto, Sit::Smaller, false, S::Saved, R::None, W::Result },
    { "batch_into_taken", F::BatchInto, Sit::DestinationTaken, false, S::SkippedExisting,
        R::DestinationExists, W::Nothing },
    // velmora-batch --replace.
    { "batch_replace_smaller", F::BatchReplace, Sit::Smaller, false, S::Replaced, R::None, W::Result },
    { "batch_replace_same_size", F::BatchReplace, Sit::SameSize, false, S::KeptLarger, R::NotSmaller,
        W::Nothing },
    { "batch_replace_larger", F::BatchReplace, Sit::Larger, false, S::KeptLarger, R::NotSmaller, W::Nothing },
    { "batch_replace_link_agree", F::BatchReplace, Sit::InputIsLink, false, S::Skipped, R::SymbolicLink,
        W::Nothing },
    { "batch_replace_other_names", F::BatchReplace, Sit::InputHasOtherNames, false, S::Skipped, R::OtherNames,
        W::Nothing },
    { "batch_replace_changed", F::BatchReplace, Sit::ChangedSinceReduced, false, S::Failed,
        R::ChangedSinceReduced, W::Nothing },
};

// The third argument names each instance by its Case's name, so the names keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, PlacementTable, testing::ValuesIn(kCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv)
{
    // The jobs' signals and QSignalSpy::wait need an application object for their event loops.
    QCoreApplication app(argc, argv);
    // Registered so the outcome and the report can travel in queued signals and be read back from
    // the spies with value().
    qRegisterMetaType<PlaceOutcome>();
    qRegisterMetaType<SaveReport>();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
