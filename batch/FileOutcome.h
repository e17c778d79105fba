#pragma once

#include <QString>

// What became of one input file.
enum class FileStatus { Saved, Replaced, KeptLarger, SkippedExists, Failed };

struct FileOutcome {
    QString path;
    qint64 bytesBefore = -1; // -1: unknown
    qint64 bytesAfter = -1; // -1: no reduced file
    FileStatus status = FileStatus::Failed;
    QString reason;
};

// "saved", "replaced", "kept-larger", "skipped-exists", "failed"
QString statusText(FileStatus status);
// A file with this status needs no further run (a later run skips it).
bool isDoneStatus(const QString& text);
