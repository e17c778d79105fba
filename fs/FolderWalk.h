#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The order in which a walk reads the folders below its start folders.
enum class WalkOrder {
    LevelByLevel, // every folder of one level, each in the system's order, before the next level
    DepthFirstByName, // a folder, then each subfolder's whole tree; names sorted by their bytes
};

// What a walk does with a subfolder whose name the program cannot handle (see isUnusableName, and
// bytes that do not decode and encode back to themselves).
enum class OddNames {
    LeaveOut, // the folder and everything below it are left out
    WalkInto, // the folder is walked by its decoded name, whatever that reaches
};

// What becomes of a folder whose reading failed; what was read before the failure is walked still.
enum class Unreadable { Keep, Drop };

inline constexpr int kEveryLevel = -1;

// The rules of one walk. Symbolic links are never followed: a link to a folder is one of the
// folder's files, and only a folder's own subfolders are walked into.
struct FolderWalk {
    WalkOrder order = WalkOrder::LevelByLevel;
    OddNames oddNames = OddNames::LeaveOut;
    // How many levels below the start folders are read; the subfolders of the last level read are
    // found (they are in the result) but not read. kEveryLevel reads the whole tree.
    int readLevels = kEveryLevel;
    // Whether a folder is read at all; one that is not stays in the result with nothing below it.
    std::function<bool(const QString& folder)> shouldRead;
    // Called once for a folder whose reading failed, with the errno value, before its files.
    std::function<Unreadable(const QString& folder, int errorNumber)> unreadable;
    // When set: called with the parent folder and the raw name of each subfolder whose name does not
    // survive decoding (see nameSurvivesDecoding), which is then not walked into, whatever oddNames
    // says; a QString path cannot reach it. Called before the parent folder's files.
    std::function<void(const QString& folder, const QByteArray& name)> undecodableFolder;
    // The raw names of the entries of a folder that are not folders (links included).
    std::function<void(const QString& folder, const QList<QByteArray>& files)> files;
};

// Walks the trees of the start folders (paths ending with "/"), calling the walk's callbacks, and
// returns the start folders and every folder found below them in the order visited (each ending
// with "/"), without the ones dropped as unreadable. A callback may throw; the walk then ends.
QStringList walkFolders(const QStringList& starts, const FolderWalk& walk);
