#pragma once

#include <QString>

class SystemFolders;

// Where a reduced file is saved and under which name.
enum class SaveDestination { ChosenFolder, OriginalFolder };
enum class SaveNaming { Reduced, KeepName };

struct SaveOptions {
    SaveDestination destination = SaveDestination::ChosenFolder;
    SaveNaming naming = SaveNaming::Reduced;
    QString outputFolder; // used only for ChosenFolder, taken as typed
};

namespace SaveRules {

// "scan.tif" -> "scan-reduced.tif" (Reduced) or "scan.tif" (KeepName); the
// stem keeps further dots; a name without a dot gets "-reduced" appended.
QString outputName(const QString& inputPath, SaveNaming naming);

// Destination folder + "/" + output name, cleaned of doubled separators.
QString destinationPath(const QString& inputPath, const SaveOptions& options);

// The input's place below `inputRoot` repeated below `outputFolder`:
// ("/a/scans/2019/p.tif", "/a/scans", "/out") -> "/out/2019/p.tif". An input
// that is not below `inputRoot` keeps only its name.
QString mirroredPath(const QString& inputPath, const QString& inputRoot, const QString& outputFolder);

// The folder offered until the user picks one: the desktop folder when it
// exists, else the home folder.
QString defaultOutputFolder(const SystemFolders& folders);

// False when the chosen folder does not exist (only asked for ChosenFolder).
bool destinationUsable(const SaveOptions& options);

// The question that offers to make a missing chosen folder: the folder's
// absent text first, then the folder and the offer.
QString missingFolderQuestion(const QString& folder);

// Makes the chosen folder with its missing parents; empty on success, else
// "cannot create the folder FOLDER: REASON".
QString createOutputFolder(const QString& folder);

} // namespace SaveRules
