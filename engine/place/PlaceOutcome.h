#pragma once

#include <QMetaType>
#include <QString>

// What became of one file after its conversion: the one status of the window's
// save, the command line's report and every other front end.
enum class PlaceStatus {
    NotReduced, // nothing to place (the conversion failed, was stopped or never started)
    Saved, // written as a new file, or over a file the user chose to replace
    Replaced, // replaced the file's own original
    KeptLarger, // the result is not smaller than its original and was kept out
    SkippedExisting, // another file is at the destination and is left alone
    Skipped, // deliberately left as it is: a link, a file with other names, a second name of one file
    Failed, // not placed: the input cannot be used, or the write did not complete (destination unchanged)
};

// Why a file has its status. Front ends group and word files by this, never by text.
enum class PlaceReason {
    None,
    ConversionFailed, // detail: the converter's own reason (empty: it wrote no file; code: its exit code)
    ConverterCrashed, // the converter ended abnormally
    RunStopped, // the run was stopped before the file was done or begun
    StillConverting,
    ReducedFileMissing, // the converter's file is gone
    SameFileAsEarlier, // detail: the earlier name of the file
    NotAdmitted, // left unconverted by its front end: detail says why
    NoSuchPath,
    NotRegularFile,
    UndecodableName, // the file's name is not valid UTF-8
    UndecodableFolder, // a folder's name is not valid UTF-8
    FolderUnreadable, // code: errno
    InputUnreadable, // code: errno
    DestinationExists, // detail: the destination
    NotSmaller, // kept out: the result is not smaller than its original
    OriginalCopied, // saved: a copy of the original, because the result was not smaller
    ChangedSinceReduced, // the input is no longer the file its converter read
    ChangedWhileReplaced, // replaced by a plain rename, and found changed after it: that change is lost
    SymbolicLink, // a link is never replaced through
    OtherNames, // code: how many other names (hard links) the file has
    LinkInTheWay, // detail: the link on the way to the destination
    AttributesNotKept, // detail: what could not be kept (owner, group, ACL, attributes)
    TimesNotKept, // detail: the system's reason
    WriteFailed, // write: what failed; detail: the system's text
    Encodings, // saved by method 9: detail lists the encodings its pages got
};

// How a write failed; the system's errors are sorted into these.
enum class WriteFailure {
    None,
    Exists, // something is at the destination and may not be replaced
    NoPermission,
    ReadOnlyFileSystem, // the destination's file system is mounted read-only
    DiskFull,
    FolderMissing,
    SourceMissing,
    FolderInTheWay,
    LinkInTheWay, // a symbolic link below the root: detail is its path
    Refused, // a check of the caller said no: the problem says why
    Other,
};

struct PlaceOutcome {
    int row = -1;
    QString inputPath;
    PlaceStatus status = PlaceStatus::NotReduced;
    PlaceReason reason = PlaceReason::None;
    QString detail; // see PlaceReason
    qint64 code = 0; // see PlaceReason
    WriteFailure write = WriteFailure::None; // PlaceReason::WriteFailed
    QString destination; // where it was placed (or would have been)
    QString folder; // the folder a write failed in, named by the words
    bool numbered = false; // renamed because an earlier file of the same save has the same destination
    bool folderToFlush = false; // written, but its folder is flushed by PlaceJob before it is reported
    qint64 bytesBefore = -1; // the input file; -1 when unknown
    qint64 bytesAfter = -1; // what was placed; -1 when nothing
};

// Whether the outcome is a save (Saved or Replaced).
bool isSavedStatus(PlaceStatus status);
// Whether the outcome is a save of a file smaller than its original.
bool isSmallerSave(const PlaceOutcome& outcome);

Q_DECLARE_METATYPE(PlaceOutcome)
