#pragma once

#include "engine/place/PlaceOutcome.h"

#include <QString>
#include <functional>
#include <sys/types.h>

// How a reduced file may land at its destination.
enum class WriteMode {
    NewFileOnly, // never replaces anything: a file already at the destination stays
    Replace, // replaces the file at the destination (one the user chose to replace)
};

// A caller's check that says no: why, in the outcome's terms.
struct WriteProblem {
    PlaceReason reason = PlaceReason::None;
    QString detail;
    qint64 code = 0;
    bool none() const { return reason == PlaceReason::None; }
};

struct WriteResult {
    WriteFailure failure = WriteFailure::None;
    QString detail; // the system's own text for Other; see WriteFailure
    WriteProblem refusal; // WriteFailure::Refused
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
    // permissions set) to give it more of what it should be; a problem
    // abandons the write and becomes its refusal (WriteFailure::Refused).
    std::function<WriteProblem(int temporaryFile)> finish;
    // Called last, just before the rename, with the destination's folder; the
    // same kind of problem.
    std::function<WriteProblem(int folder, const QByteArray& name)> lastCheck;
    // The rename is made durable by flushing the destination's folder before returning. False: the
    // caller flushes the folder (once for a group of files) before it reports the file as written.
    bool syncFolder = true;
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

// The failure an errno value stands for.
WriteFailure failureForError(int error);

// The permission bits a new file gets: 0666 less the process's umask, read once without changing it.
mode_t newFileMode();
