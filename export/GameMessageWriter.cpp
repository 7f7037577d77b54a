// One allocation per joined string: these files build large texts from many pieces.
#define QT_USE_QSTRINGBUILDER

#include "export/GameMessageWriter.h"

#include "model/TextEncoding.h"

#include <algorithm>

// Lines are stored in the order added, repeats included; a repeated number is settled only when
// reading, by TextsByNumber and Text, which both keep the first.
void TGameMessageWriter::Add(qint32 number, const QString& text, const TGameWhere& where)
{
    FLines.append({ number, text, where });
}

QHash<qint32, QString> TGameMessageWriter::TextsByNumber() const
{
    QHash<qint32, QString> texts;
    texts.reserve(FLines.size());
    // FLines is in the order added, so the contains check lets the first text of a repeated number
    // win, the same line Text writes.
    for (const TLine& line : FLines)
        if (!texts.contains(line.Number))
            texts.insert(line.Number, line.Text);
    return texts;
}

QString TGameMessageWriter::SafeText(const QString& text, bool* changedBrace, bool* changedBreak)
{
    bool brace = false;
    bool lineBreak = false;
    // The first pass only detects the two cases, so text needing no change is returned as it is
    // without building a new string.
    for (const QChar c : text) {
        brace = brace || c == QLatin1Char('}');
        lineBreak = lineBreak || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }
    if (changedBrace)
        *changedBrace = brace;
    if (changedBreak)
        *changedBreak = lineBreak;
    if (!brace && !lineBreak)
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('}')) {
            out += QLatin1Char(')');
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CR LF pair becomes one space because the index skips the LF: "a\r\nb" gives "a b",
            // while "a\n\rb" gives "a  b" since LF then CR are two separate breaks.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

QString TGameMessageWriter::Text(QStringList& warnings, const QString& codePage) const
{
    const bool ansi = codePage.compare(QLatin1String("Windows-1252"), Qt::CaseInsensitive) == 0;
    // Returns the characters of the text the code page cannot hold, empty when all of it fits;
    // pure ASCII skips the encoding step.
    auto lacks = [&](const QString& text) {
        if (ansi)
            return TextEncoding::AnsiLacks(text);
        // Every code page offered holds ASCII.
        if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            return QString();
        QByteArray bytes;
        QString lacking;
        TextEncoding::EncodeInCodePage(text, codePage, bytes, &lacking);
        return lacking;
    };
    // Number order; the first line given a number keeps it.
    QVector<const TLine*> order;
    order.reserve(FLines.size());
    qsizetype size = 0;
    for (const TLine& line : FLines) {
        order.append(&line);
        // The estimate adds 16 per line for the braces, the number and CR LF on top of the text.
        size += line.Text.size() + 16;
    }
    // A stable sort keeps lines with equal numbers in the order added, so the first text of a
    // number comes first and the later ones are skipped below.
    std::stable_sort(order.begin(), order.end(), [](const TLine* a, const TLine* b) { return a->Number < b->Number; });

    QString out;
    out.reserve(size);
    qint32 previous = 0;
    for (const TLine* line : order) {
        if (line->Number == previous)
            continue;
        previous = line->Number;
        bool brace = false;
        bool lineBreak = false;
        const QString safe = SafeText(line->Text, &brace, &lineBreak);
        // The code page is checked on the safe form, so a "}" or line break already replaced is
        // not reported again as lacking.
        const QString lacking = lacks(safe);
        if (brace || lineBreak || !lacking.isEmpty()) {
            const QString where = QStringLiteral("Message %1 (%2 text): ").arg(line->Number).arg(line->Where.Text());
            if (brace)
                warnings << where + QStringLiteral("\"}\" ends a message in the game; written as \")\"");
            if (lineBreak)
                warnings << where + QStringLiteral("a line break cannot be written; written as a space");
            // Only the first 40 lacking characters go into the warning.
            if (!lacking.isEmpty())
                warnings << where + QStringLiteral("characters the message file's code page lacks are written as \"?\": ")
                                + lacking.left(40);
        }
        // Each line reads "{N}{}{text}" and CR LF: number 100 with "Hi" gives "{100}{}{Hi}\r\n".
        out += QLatin1Char('{');
        out += QString::number(line->Number);
        out += QLatin1String("}{}{");
        out += safe;
        out += QLatin1String("}\r\n");
    }
    return out;
}
