#pragma once
// Comma-separated text as RFC 4180 has it: a field holding a comma, a
// double quote or a line break is enclosed in double quotes with inner
// quotes doubled; records end with CR LF.

#include <QString>
#include <QStringList>

namespace CsvText {

QString Field(const QString& value);
// The fields joined by commas, followed by CR LF.
QString Record(const QStringList& fields);

}
