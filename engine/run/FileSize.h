#pragma once

#include <QLocale>
#include <QString>

// Size of a file in bytes; -1 when it cannot be read.
qint64 fileSizeBytes(const QString& path);
// Size as shown in the lists ("1. MB", "2. GB"); empty for 0 and 1 and failures.
QString FormatFileSize(qint64 bytes, const QLocale& locale = QLocale());
