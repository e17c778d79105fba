#pragma once

#include <QString>
#include <QStringList>

// The answer to the "Add All TIFF File(s) In Folder" prompt, read forgivingly:
// "tif", ".tif", "*.tif" and "TIF" name the same extension, and several may be
// given at once, separated by blanks, commas or semicolons ("tif tiff",
// "tif;tiff"). "*" and "*.*" stand for every file.
namespace ExtensionList {

// The extensions named, lower case, without dots or "*." in front, each once,
// in the order typed; "*" for every file. Empty when nothing usable was typed.
QStringList parse(const QString& answer);

// The listing pattern of each extension: "*.tif", and "*.*" for "*".
QStringList patterns(const QStringList& extensions);

// The extensions as a user reads them: ".tif or .tiff", "any extension" for "*".
QString describe(const QStringList& extensions);

// The notice when `answer` (read as `extensions`) matched no file in folder's tree.
QString noMatchText(const QString& answer, const QStringList& extensions, const QString& folder);

} // namespace ExtensionList
