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
    // Replace only: called once the new file has taken the destination's name, with the file that
    // was there (open); a problem puts that file back at its name and becomes the refusal. Where
    // the file system cannot exchange two names the check comes after a plain rename, too late to
    // put anything back: its problem is then PlaceReason::ChangedWhileReplaced.
    std::function<WriteProblem(int replacedFile)> replacedCheck;
};

// Copies the source to the destination without ever leaving a half-written
// file there: the bytes go to a temporary file beside the destination (see
// SaveTemporary: unnamed while written where the file system allows), are
// flushed to disk, and the file takes the destination's name: for NewFileOnly
// only while the name is still free, checked by the link or rename itself; for
// Replace by exchanging the two names, so the replaced file can be checked and
// put back. A link at the destination is replaced itself, never written
// through. On any failure the destination is exactly as it was and no
// temporary file is left. A replaced file's permission bits are kept (read
// back: a set-id bit the kernel drops is a refusal); a new file gets the usual
// ones. The first write into a folder in a process removes the temporary files
// that saves killed there left (removeDeadTemporaries).
WriteResult writeFileSafely(const SafeWriteRequest& request);
WriteResult writeFileSafely(const QString& source, const QString& destination, WriteMode mode);

// The failure an errno value stands for.
WriteFailure failureForError(int error);

// The permission bits a new file gets: 0666 less the process's umask, read once without changing it.
mode_t newFileMode();
