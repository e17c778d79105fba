/*
 * Writes and reads the report's CSV. field() quotes a field only when it needs it, and record()
 * joins the fields into one UTF-8 line. parse() is a byte-level state machine that splits the
 * complete records and reports where the last one ends.
 */
#include "batch/CsvText.h"

namespace CsvText {

QString field(const QString& text)
{
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quoted)
        return text;
    QString escaped = text;
    // For example, a"b becomes "a""b" once the surrounding quotes are added.
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QByteArray record(const QStringList& fields)
{
    QStringList escaped;
    for (const QString& text : fields)
        escaped << field(text);
    return escaped.join(QLatin1Char(',')).toUtf8() + '\n';
}

QList<QStringList> parse(const QByteArray& text, qsizetype* completeBytes)
{
    qsizetype complete = 0;
    QList<QStringList> records;
    QStringList fields;
    QByteArray current;
    bool inQuotes = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char c = text.at(at);
        if (inQuotes) {
            // Inside quotes, a doubled quote yields one quote and a lone quote ends the quoting;
            // commas and line breaks are kept as text.
            if (c != '"')
                current += c;
            else if (at + 1 < text.size() && text.at(at + 1) == '"')
                current += text.at(++at);
            else
                inQuotes = false;
        } else if (c == '"') {
            inQuotes = true;
        } else if (c == ',') {
            fields << QString::fromUtf8(current);
            current.clear();
        } else if (c == '\n') {
            // A "\r" just before the line end is dropped only outside quotes, so "\r\n" ends a
            // record as "\n" does.
            if (current.endsWith('\r'))
                current.chop(1);
            fields << QString::fromUtf8(current);
            records << fields;
            // complete moves only at a record end: for "a,b\nc" one record is returned,
            // completeBytes is 4, and the trailing "c" is never added.
            complete = at + 1;
            fields.clear();
            current.clear();
        } else {
            current += c;
        }
    }
    if (completeBytes)
        *completeBytes = complete;
    return records;
}

} // namespace CsvText
