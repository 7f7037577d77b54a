/*
 * Quoting and scanning rules of the FMF format. There are two escaping flavours: one for text, and
 * one for condition values that also doubles backslashes. ClosingQuote is the single rule for
 * where a quoted value ends. ReadQuoted, FindOutsideQuotes and the importer's clause splitter all
 * use it, so they agree on quote boundaries. The remaining helpers trim lines, test keywords and
 * choose the words and quoting the writer uses.
 */
#include "interchange/FMFText.h"

namespace FMFText {

namespace {

// With `backslashes` a backslash is written doubled as well, which makes
// the escaping reversible for any text.
QString Escape(QStringView value, bool backslashes)
{
    QString out;
    out.reserve(value.size() + 8);
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case '\r':
            // A lone CR is a line break too: left raw it would end the line
            // in the file and cut the value in two.
            if (i + 1 < n && value[i + 1] == QLatin1Char('\n'))
                ++i;
            // A CR LF pair and a lone CR each become one "\n", so after reading back every line
            // break is a single LF.
            out += QLatin1String("\\n");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            // Without doubling, a value holding a backslash and "n", such as a path segment
            // "\new", reads back as a line break followed by "ew".
            out += backslashes ? QLatin1String("\\\\") : QLatin1String("\\");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString Unescape(QStringView raw, bool backslashes)
{
    // Text without any backslash is copied as is.
    const qsizetype backslash = raw.indexOf(QLatin1Char('\\'));
    if (backslash < 0)
        return raw.toString();
    QString out;
    out.reserve(raw.size());
    out += raw.left(backslash);
    const qsizetype n = raw.size();
    for (qsizetype i = backslash; i < n; ++i) {
        const QChar c = raw[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar next = raw[i + 1];
        if (next == QLatin1Char('n')) {
            out += QLatin1Char('\n');
            ++i;
        } else if (next == QLatin1Char('t')) {
            out += QLatin1Char('\t');
            ++i;
        } else if (next == QLatin1Char('"') || (backslashes && next == QLatin1Char('\\'))) {
            out += next;
            ++i;
        } else {
            // Kept with the character after it, which the quote scan also
            // stepped over.
            out += c;
            out += next;
            ++i;
        }
    }
    return out;
}

}

QString EscapeFMFText(QStringView value)
{
    return Escape(value, false);
}

QString UnescapeFMFText(QStringView raw)
{
    return Unescape(raw, false);
}

QString EscapeConditionValue(QStringView value)
{
    return Escape(value, true);
}

QString UnescapeConditionValue(QStringView raw)
{
    return Unescape(raw, true);
}

qsizetype ClosingQuote(QStringView text, qsizetype open)
{
    const qsizetype n = text.size();
    // Example: in `"a\"b" x` with the opening quote at index 0, the escaped quote at index 3 is
    // stepped over and 5 is returned. A backslash as the last character steps past the end, and
    // the text length is returned.
    for (qsizetype i = open + 1; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('"'))
            return i;
    }
    return n;
}

namespace {

bool ReadQuotedWith(QStringView text, qsizetype from, QString& value, qsizetype* end, bool backslashes)
{
    // A start position at or past the end finds no quote.
    const qsizetype open = from < text.size() ? text.indexOf(QLatin1Char('"'), from) : -1;
    if (open < 0) {
        value.clear();
        if (end)
            *end = text.size();
        return false;
    }
    const qsizetype close = ClosingQuote(text, open);
    value = Unescape(text.mid(open + 1, close - open - 1), backslashes);
    if (end)
        *end = close < text.size() ? close + 1 : close;
    return true;
}

}

bool ReadQuoted(QStringView text, qsizetype from, QString& value, qsizetype* end)
{
    return ReadQuotedWith(text, from, value, end, false);
}

bool ReadQuotedConditionValue(QStringView text, qsizetype from, QString& value)
{
    return ReadQuotedWith(text, from, value, nullptr, true);
}


qsizetype FindOutsideQuotes(QStringView text, QLatin1String keyword, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype k = keyword.size();
    // A negative start is treated as 0.
    qsizetype i = std::max<qsizetype>(from, 0);
    while (i < n) {
        if (text[i] == QLatin1Char('"')) {
            // The whole quoted span is skipped, so a keyword inside a reply's text is never found.
            // An unclosed quote hides the rest of the text.
            i = ClosingQuote(text, i) + 1;
            continue;
        }
        if (n - i >= k && text.mid(i, k).compare(keyword, Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    return -1;
}

bool StartsWithKeyword(QStringView line, QLatin1String keyword)
{
    // A prefix test only, so "notes" also matches a longer word such as "notesx".
    return line.startsWith(keyword, Qt::CaseInsensitive);
}

QStringView TrimLine(QStringView line)
{
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && line[first].unicode() <= ' ')
        ++first;
    while (last > first && line[last - 1].unicode() <= ' ')
        --last;
    return line.mid(first, last - first);
}

QString NodeName(int position)
{
    // Zero-padded to three digits: 7 gives "Node007", and 1234 gives "Node1234".
    return QStringLiteral("Node%1").arg(position, 3, 10, QLatin1Char('0'));
}

const char* ConditionTypeWord(TConditionType type)
{
    // Several types share one word, so reading them back loses the distinction: GLOBAL_VARIABLE is
    // read as ctGlobalVar.
    switch (type) {
    case ctSkillCheck: return "CHECK_SKILL";
    case ctStatCheck: return "CHECK_STAT";
    case ctReputation:
    case ctKarma:
    case ctGlobalVar:
    case ctQuestFlag: return "GLOBAL_VARIABLE";
    case ctInventory: return "PLAYER_HAS_ITEM";
    case ctRandom: return "CHECK_CUSTOM_CODE";
    case ctLocalVar:
    case ctTimeOfDay:
    case ctCompanion: return "LOCAL_VARIABLE";
    }
    // Reached only for a value outside the listed enumerators.
    return "LOCAL_VARIABLE";
}

bool IsBareConditionValue(QStringView value)
{
    // The reader ends a bare value at the word LINK_NEXT, so that word
    // itself must be quoted.
    if (value.isEmpty() || value.compare(QLatin1String("link_next"), Qt::CaseInsensitive) == 0)
        return false;
    // A leading sign is allowed only for the number form. "-12" is bare, but "-", "+" and "-x" are
    // not, since the sign is no word character.
    qsizetype digitsFrom = (value[0] == QLatin1Char('-') || value[0] == QLatin1Char('+')) ? 1 : 0;
    bool allDigits = digitsFrom < value.size();
    bool allWordChars = true;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (i >= digitsFrom && !digit)
            allDigits = false;
        if (!digit && !letter && c != '_')
            allWordChars = false;
    }
    return allDigits || allWordChars;
}

}
