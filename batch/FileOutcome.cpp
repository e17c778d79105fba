#include "batch/FileOutcome.h"

QString statusText(FileStatus status)
{
    switch (status) {
    case FileStatus::Saved:
        return QStringLiteral("saved");
    case FileStatus::Replaced:
        return QStringLiteral("replaced");
    case FileStatus::KeptLarger:
        return QStringLiteral("kept-larger");
    case FileStatus::SkippedExists:
        return QStringLiteral("skipped-exists");
    case FileStatus::Failed:
        break;
    }
    return QStringLiteral("failed");
}

bool isDoneStatus(const QString& text)
{
    // A skipped or failed file is tried again: the file in the way may be gone
    // by then, and a failure may have been passing (a full disk).
    return text == statusText(FileStatus::Saved) || text == statusText(FileStatus::Replaced)
        || text == statusText(FileStatus::KeptLarger);
}
