/*
 * Decides whether one input is refused before any converter starts: a problem already recorded for
 * it, a file that is gone or unreadable, or a destination already taken when not replacing.
 */
#include "batch/Refusal.h"

#include "fs/PathHelpers.h"

#include <QFile>
#include <sys/stat.h>

namespace {

bool pathIsTaken(const QString& path)
{
    // lstat, not stat: a dangling symbolic link at the destination still counts as taken.
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

std::optional<Refusal> refusalOf(
    const InputList& inputs, const BatchOptions& options, const QString& path, qint64 bytesBefore)
{
    const QString problem = inputs.problems.value(path);
    if (!problem.isEmpty())
        return Refusal { SaveStatus::Failed, problem, true };
    if (bytesBefore < 0 || !isRegularFile(path))
        return Refusal { SaveStatus::Failed, QStringLiteral("the file is gone or cannot be read"), false };
    const QString destination = inputs.destinations.value(path);
    // With --replace an existing destination is expected, so it is not checked.
    if (options.placement != Placement::Replace && pathIsTaken(destination))
        return Refusal { SaveStatus::SkippedExisting,
            QStringLiteral("%1 already exists (skipped)").arg(destination), false };
    return std::nullopt;
}
