/*
 * Decides, before a conversion, whether an input is refused. admit checks in order: first any
 * problem recorded while collecting, then whether the input opens and passes fstat. Depending on
 * the policy, it then checks whether an original would be replaced through a link or a file with
 * several names, or whether a destination that is already taken is skipped.
 */
#include "engine/place/Admission.h"

#include "fs/FileDescriptor.h"
#include "fs/FileWorkWatch.h"
#include "fs/PathHelpers.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

PlaceOutcome refused(const PlaceTask& task, PlaceStatus status, PlaceReason reason, qint64 code = 0)
{
    PlaceOutcome outcome;
    outcome.inputPath = task.input;
    outcome.destination = task.destination;
    outcome.status = status;
    outcome.reason = reason;
    outcome.code = code;
    return outcome;
}

// Why the input cannot be read as a regular file now, or nothing.
std::optional<PlaceOutcome> unusable(const PlaceTask& task, qint64& bytes)
{
    const FileDescriptor file(
        ::open(QFile::encodeName(task.input).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0)
        return refused(task, PlaceStatus::Failed, PlaceReason::InputUnreadable, errno);
    if (!S_ISREG(info.st_mode))
        return refused(task, PlaceStatus::Failed, PlaceReason::NotRegularFile);
    bytes = info.st_size;
    return std::nullopt;
}

// A link or a file with other names is never replaced.
std::optional<PlaceOutcome> notReplaceable(const PlaceTask& task)
{
    struct stat info;
    // When lstat fails, the input is not refused here, because the earlier open already showed
    // that it can be read.
    if (::lstat(QFile::encodeName(task.input).constData(), &info) != 0)
        return std::nullopt;
    if (S_ISLNK(info.st_mode))
        return refused(task, PlaceStatus::Skipped, PlaceReason::SymbolicLink);
    // code carries the number of other names, not the link count. For example, st_nlink 3 gives 2.
    if (info.st_nlink > 1)
        return refused(task, PlaceStatus::Skipped, PlaceReason::OtherNames, qint64(info.st_nlink) - 1);
    return std::nullopt;
}

} // namespace

std::optional<PlaceOutcome> admit(const PlaceTask& task, const PlacementPolicy& policy)
{
    noteFileWork("admit");
    if (task.problem != PlaceReason::None)
        return refused(task, PlaceStatus::Failed, task.problem, task.problemCode);
    qint64 bytes = -1;
    if (std::optional<PlaceOutcome> cannot = unusable(task, bytes))
        return cannot;
    std::optional<PlaceOutcome> outcome;
    if (policy.destination == SaveDestination::OverOriginal)
        outcome = notReplaceable(task);
    else if (policy.existing == ExistingFiles::Skip && pathIsTaken(task.destination))
        outcome = refused(task, PlaceStatus::SkippedExisting, PlaceReason::DestinationExists);
    // bytesBefore is set only on a refusal; an empty result carries no size.
    if (outcome)
        outcome->bytesBefore = bytes;
    return outcome;
}
