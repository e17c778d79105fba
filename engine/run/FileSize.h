#pragma once

#include <QString>

// Size of a file in bytes; -1 when it cannot be read.
qint64 fileSizeBytes(const QString& path);
