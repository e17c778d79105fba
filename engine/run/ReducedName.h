#pragma once

#include <QString>
#include <functional>

// Names of the reduced files: "pelorn", eight digits from 1 to 9, ".", and the
// extension of the input.
namespace ReducedName {

// The input path split at every "." and its last piece; the whole path when
// it has no ".". For a name without a dot inside a dotted folder the piece
// holds the rest of the path, "/" included.
QString extensionOf(const QString& inputPath);

// The extension made safe as part of a single file name ("/" becomes "_").
QString extensionForFileName(const QString& inputPath);

// One draw: "pelorn" + eight uniformly drawn digits 1-9 + "." + extension.
QString draw(const QString& extension);

// Draws until `isTaken` says no; returns the free name.
QString drawFree(const QString& extension, const std::function<bool(const QString&)>& isTaken);

} // namespace ReducedName
