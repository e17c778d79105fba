#pragma once

#include <QByteArray>
#include <QString>

// True when the raw name decodes to text that encodes back to the same bytes, so the program can
// reach the file by a QString path.
bool nameSurvivesDecoding(const QByteArray& raw);

// The raw name as text to show. A name that survives decoding is its decoded text, as everywhere
// else; in any other name each byte that is not part of valid UTF-8 is written as \xHH (upper-case
// hex) and each backslash as \\, so two different names never look the same.
QString displayName(const QByteArray& raw);
