#pragma once

#include <QByteArray>
#include <QString>

// True when the raw name decodes to text that encodes back to the same bytes, so the program can
// reach the file by a QString path.
bool nameSurvivesDecoding(const QByteArray& raw);

// The raw name as text to show. A name that survives decoding and holds no control character is its
// decoded text, as everywhere else; in any other name each byte that is not part of valid UTF-8 and
// each control character (0x00-0x1F, 0x7F: a terminal would act on it) is written as \xHH
// (upper-case hex) and each backslash as \\, so two different such names never look the same.
QString displayName(const QByteArray& raw);

// The raw name as the program's text for it: the decoded name when it survives decoding (control
// characters and all: it names the file), else displayName's (a text that names no file).
QString nameText(const QByteArray& raw);

// A text made of names (a path) as every line meant for a terminal shows it: displayName's rule
// applied to its bytes. A text displayName made already stays as it is.
QString shownText(const QString& text);
