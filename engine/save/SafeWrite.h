#pragma once

#include <QString>
#include <functional>

// How a reduced file may land at its destination.
enum class WriteMode {
    NewFileOnly, // never replaces anything: a file already at the destination stays
    Replace, // replaces the file at the destination (one the user chose to replace)
};

enum class WriteFailure {
    None,
    Exists, // NewFileOnly and something is at the destination
    NoPermission,
    ReadOnlyFileSystem, // the destination's file system is mounted read-only
    DiskFull,
    FolderMissing,
    SourceMissing,
    FolderInTheWay,
    LinkInTheWay, // a symbolic link below the root: detail is its path
    Refused, // a check of the caller said no: detail is its reason
    Other,
};

struct WriteResult {
    WriteFailure failure = WriteFailure::None;
    QString detail; // the system's own text for Other; see WriteFailure
    bool ok() const { return failure == WriteFailure::None; }
};

// One write of a reduced file to its destination.
struct SafeWriteRequest {
    QString source;
    QString destination;
    WriteMode mode = WriteMode::NewFileOnly;
    // Nothing below this folder is reached through a symbolic link, and
    // missing folders between it and the destination's folder are made. Empty:
    // the destination's own folder, which must exist.
    QString root;
    // Called with the finished temporary file (bytes written, the usual
    // permissions set) to give it more of what it should be; a non-empty text
    // abandons the write and becomes the reason (WriteFailure::Refused).
    std::function<QString(int temporaryFile)> finish;
    // Called last, just before the rename, with the destination's folder; the
    // same kind of text.
    std::function<QString(int folder, const QByteArray& name)> lastCheck;
};

// Copies the source to the destination without ever leaving a half-written
// file there: the bytes go to a temporary file beside the destination, are
// flushed to disk, and the temporary file is renamed into place (for
// NewFileOnly only while the name is still free, checked by the rename
// itself). A link at the destination is replaced itself, never written
// through. On any failure the destination is exactly as it was and no
// temporary file is left. A replaced file's permission bits are kept; a new
// file gets the usual ones.
WriteResult writeFileSafely(const SafeWriteRequest& request);
WriteResult writeFileSafely(const QString& source, const QString& destination, WriteMode mode);

// The failure in words: "no permission", "disk full", "folder missing", ...
QString failureText(const WriteResult& result);

// The failure an errno value stands for.
WriteFailure failureForError(int error);
