#pragma once

#include <QString>

class SystemFolders;

// Where each result goes.
enum class SaveDestination {
    ChosenFolder, // all into one folder (the window's "Save results to this folder:")
    OriginalFolder, // beside each original
    MirroredUnder, // under one folder, repeating each input's place below its root (--into)
    OverOriginal, // over the original itself, only when smaller (--replace)
};
enum class SaveNaming { Reduced, KeepName };

// What becomes of a result that is not smaller than its original when it would be written as a new
// file (a result over its own original is only ever written when smaller).
enum class LargerResults {
    Ask, // the window asks once per save; the answer becomes Write or KeepOut
    KeepOut, // not written: kept-larger
    Write, // written like any other result
    CopyOriginal, // a copy of the original goes to the destination instead
};

// What becomes of another file already at a result's destination.
enum class ExistingFiles {
    Ask, // the window asks once per save; the answer becomes Replace or Skip
    Skip,
    Replace,
};

// The one set of placement rules that every front end fills: the window from its options and the
// answers to its questions, velmora-batch from its command line.
struct PlacementPolicy {
    SaveDestination destination = SaveDestination::ChosenFolder;
    SaveNaming naming = SaveNaming::Reduced;
    QString outputFolder; // ChosenFolder (taken as typed) and MirroredUnder
    LargerResults larger = LargerResults::Ask;
    ExistingFiles existing = ExistingFiles::Ask;
    // A destination that is the file's own original replaces it when the result is smaller (the
    // window, --replace); otherwise it counts as a file already there.
    bool mayReplaceOriginals = true;
    bool keepTimes = false; // the written file gets the original's access and modification times

    // Nothing below this folder is reached through a symbolic link; missing folders below it are made.
    // Empty: each destination's own folder, which must exist.
    QString root() const;
    // Where the result of `input` goes; `inputRoot` is the PATH it was found under (MirroredUnder).
    QString destinationFor(const QString& input, const QString& inputRoot = QString()) const;
    // False when the chosen folder does not exist (only ChosenFolder has one to check).
    bool destinationUsable() const;
};

// The one threshold: a result counts as reduced only when it is smaller than its original.
bool isSmallerResult(qint64 bytesBefore, qint64 bytesAfter);

namespace SaveRules {

// "scan.tif" -> "scan-reduced.tif" (Reduced) or "scan.tif" (KeepName); the
// stem keeps further dots; a name without a dot gets "-reduced" appended.
QString outputName(const QString& inputPath, SaveNaming naming);

// The input's place below `inputRoot` repeated below `outputFolder`:
// ("/a/scans/2019/p.tif", "/a/scans", "/out") -> "/out/2019/p.tif". An input
// that is not below `inputRoot` keeps only its name.
QString mirroredPath(const QString& inputPath, const QString& inputRoot, const QString& outputFolder);

// The folder offered until the user picks one: the desktop folder when it
// exists, else the home folder.
QString defaultOutputFolder(const SystemFolders& folders);

// Makes the chosen folder with its missing parents; errno of the failure, 0 on success
// (ENOTDIR when a file is in the way).
int createOutputFolder(const QString& folder);

} // namespace SaveRules
