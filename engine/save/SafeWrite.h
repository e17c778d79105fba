#pragma once

#include <QString>

// How a reduced file may land at its destination.
enum class WriteMode {
    NewFileOnly, // never replaces anything: a file already at the destination stays
    Replace, // replaces the file at the destination (one the user chose to replace)
};

enum class WriteFailure {
    None,
    Exists, // NewFileOnly and something is at the destination
    NoPermission,
    DiskFull,
    FolderMissing,
    SourceMissing,
    FolderInTheWay,
    Other,
};

struct WriteResult {
    WriteFailure failure = WriteFailure::None;
    QString detail; // the system's own text, for Other
    bool ok() const { return failure == WriteFailure::None; }
};

// Copies `source` to `destination` without ever leaving a half-written file
// there: the bytes go to a temporary file beside the destination, are flushed
// to disk, and the temporary file is renamed into place (for NewFileOnly only
// while the name is still free, checked by the rename itself). On any failure
// the destination is exactly as it was and no temporary file is left. A
// replaced file's permission bits are kept; a new file gets the usual ones.
WriteResult writeFileSafely(const QString& source, const QString& destination, WriteMode mode);

// The failure in words: "no permission", "disk full", "folder missing", ...
QString failureText(const WriteResult& result);

// The failure an errno value stands for.
WriteFailure failureForError(int error);
