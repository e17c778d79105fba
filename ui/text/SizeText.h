#pragma once

#include <QLocale>
#include <QString>

// Size as shown in the lists ("1. MB", "2. GB"); empty for 0 and 1 and failures.
QString fileSizeText(qint64 bytes, const QLocale& locale = QLocale());
