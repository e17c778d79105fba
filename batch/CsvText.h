#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// CSV as RFC 4180 writes it: a field holding a comma, a double quote, a line
// break or a leading or trailing blank stands in double quotes, with each
// double quote inside doubled; records end with "\n".
namespace CsvText {

QString field(const QString& text);
QByteArray record(const QStringList& fields);

// The complete records of a CSV text (quoted fields may span lines; "\r\n"
// ends a record as "\n" does). A last record without its line end is left
// out, as one cut short while it was written; `completeBytes` receives the
// length of the text up to the end of the last complete record.
QList<QStringList> parse(const QByteArray& text, qsizetype* completeBytes = nullptr);

} // namespace CsvText
