#pragma once

#include <QString>

// Copies source over destination without ever leaving the destination missing
// or half-written: the bytes go to a temporary file beside the destination,
// are flushed to disk, and the temporary file is renamed over the destination.
// On any failure the destination stays exactly as it was. A read-only
// destination is replaced too (it keeps its permissions). Copies nothing when
// the source is not a regular file or the destination folder does not exist.
bool replaceFileSafely(const QString& source, const QString& destination, QString* error = nullptr);
