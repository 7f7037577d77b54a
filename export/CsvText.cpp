/*
 * Quotes a CSV field only when it has to: when it holds a comma, a double quote, CR or LF, or
 * begins or ends with whitespace. Record joins the fields with commas and ends every record with
 * CR LF, including the last one.
 */
#include "export/CsvText.h"

namespace CsvText {

QString Field(const QString& value)
{
    bool quote = false;
    for (const QChar c : value)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    // Spreadsheets drop unquoted leading and trailing spaces.
    if (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()))
        quote = true;
    if (!quote)
        return value;
    QString out = value;
    // Inner quotes are doubled before the field is wrapped: for example, a"b becomes "a""b".
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString Record(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += Field(fields[i]);
    }
    return line + QLatin1String("\r\n");
}

}
