#include "model/JsonText.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <cstring>

// Duplicate keys are not checked: both members are kept and written, while Find returns the first.
// The returned reference points into the member vector and is usable only until the next Add on
// this value, which may reallocate it.
TJsonValue& TJsonValue::Add(const QString& key, TJsonValue value)
{
    FMembers.emplace_back(key, std::move(value));
    return FMembers.back().second;
}

TJsonValue& TJsonValue::Append(TJsonValue value)
{
    FElements.push_back(std::move(value));
    return FElements.back();
}

// A linear scan in insertion order, so with duplicate keys the earliest member wins. Returns null
// when the key is absent or when this value has no members, as for any non-object.
const TJsonValue* TJsonValue::Find(const QString& key) const
{
    for (const auto& m : FMembers)
        if (m.first == key)
            return &m.second;
    return nullptr;
}

QJsonValue TJsonValue::ToQJsonValue() const
{
    switch (FKind) {
    case jkNull: return QJsonValue();
    case jkBool: return QJsonValue(FBool);
    case jkInt: return QJsonValue(FInt);
    case jkFloat: return QJsonValue(FFloat);
    case jkString: return QJsonValue(FString);
    case jkArray: {
        QJsonArray a;
        for (const auto& e : FElements)
            a.append(e.ToQJsonValue());
        return a;
    }
    // QJsonObject keeps one value per key, so with duplicate keys the last inserted member
    // survives here, unlike in Find.
    case jkObject: {
        QJsonObject o;
        for (const auto& m : FMembers)
            o.insert(m.first, m.second.ToQJsonValue());
        return o;
    }
    }
    return QJsonValue();
}

namespace JsonText {
namespace {

const char HexDigits[] = "0123456789ABCDEF";

// Returns the letter of a named escape, or 0.
char NamedEscape(ushort c)
{
    switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return 0;
    }
}

// asciiOnly: every character above 127 as \uXXXX of its UTF-16 code unit
// (the settings file); otherwise raw UTF-8 (a lone surrogate becomes U+FFFD,
// as any UTF-8 encoder must).
void AppendStringImpl(QByteArray& out, const QString& s, bool asciiOnly)
{
    // Written straight into a buffer sized for the worst case (six bytes a
    // code unit), then trimmed: saving large projects is dominated by this.
    const QChar* data = s.constData();
    const qsizetype n = s.size();
    const qsizetype start = out.size();
    out.resize(start + n * 6 + 2);
    char* p = out.data() + start;
    *p++ = '"';
        auto escapeU = [&](ushort c) {
        *p++ = '\\'; *p++ = 'u';
        *p++ = HexDigits[(c >> 12) & 0xF]; *p++ = HexDigits[(c >> 8) & 0xF];
        *p++ = HexDigits[(c >> 4) & 0xF]; *p++ = HexDigits[c & 0xF];
    };
    // Emits two to four bytes, since callers only pass code points of 0x80 and up. Example: é
    // (0xE9) gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    auto utf8 = [&](uint cp) {
        if (cp < 0x800) {
            *p++ = char(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            *p++ = char(0xE0 | (cp >> 12));
            *p++ = char(0x80 | ((cp >> 6) & 0x3F));
        } else {
            *p++ = char(0xF0 | (cp >> 18));
            *p++ = char(0x80 | ((cp >> 12) & 0x3F));
            *p++ = char(0x80 | ((cp >> 6) & 0x3F));
        }
        *p++ = char(0x80 | (cp & 0x3F));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const ushort c = data[i].unicode();
        if (c >= 0x20 && c < 0x80) {
            if (c == '"' || c == '\\')
                *p++ = '\\';
            *p++ = char(c);
        } else if (c < 0x20) {
            if (char letter = NamedEscape(c)) {
                *p++ = '\\';
                *p++ = letter;
            } else {
                escapeU(c);
            }
        } else if (asciiOnly) {
            escapeU(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && data[i + 1].isLowSurrogate()) {
            utf8(QChar::surrogateToUcs4(c, data[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            utf8(0xFFFD);
        } else {
            utf8(c);
        }
    }
    *p++ = '"';
    // Trims the worst-case buffer back to the bytes actually written.
    out.resize(p - out.constData());
}

void AppendScalar(QByteArray& out, const TJsonValue& v, bool asciiOnly)
{
    switch (v.kind()) {
    case TJsonValue::jkNull: out.append("null"); break;
    case TJsonValue::jkBool: out.append(v.boolValue() ? "true" : "false"); break;
    case TJsonValue::jkInt: {
        char buf[24];
        // 24 bytes hold any 64-bit value: at most 19 digits plus a sign and the terminator.
        const int len = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.intValue()));
        out.append(buf, len);
        break;
    }
    case TJsonValue::jkFloat: out.append(FormatFloat(v.floatValue()).toLatin1()); break;
    case TJsonValue::jkString: AppendStringImpl(out, v.stringValue(), asciiOnly); break;
    // Arrays and objects append nothing here, because both writers handle them before calling.
    default: break;
    }
}

void AppendIndent(QByteArray& out, int level)
{
    out.append(qsizetype(level) * 2, ' ');
}

void WriteIndented(QByteArray& out, const TJsonValue& v, int level)
{
    const bool isObject = v.kind() == TJsonValue::jkObject;
    if (!isObject && v.kind() != TJsonValue::jkArray) {
        AppendScalar(out, v, false);
        return;
    }
    // Each entry sits on its own line, indented one level deeper. An empty container comes out as
    // the opening bracket, CR LF, then the closing bracket at this level's indent.
    out.append(isObject ? "{\r\n" : "[\r\n");
    const size_t count = isObject ? v.Members().size() : v.Elements().size();
    for (size_t i = 0; i < count; ++i) {
        AppendIndent(out, level + 1);
        if (isObject) {
            AppendStringImpl(out, v.Members()[i].first, false);
            out.append(": ");
            WriteIndented(out, v.Members()[i].second, level + 1);
        } else {
            WriteIndented(out, v.Elements()[i], level + 1);
        }
        out.append(i + 1 < count ? ",\r\n" : "\r\n");
    }
    AppendIndent(out, level);
    out.append(isObject ? '}' : ']');
}

void WriteCompact(QByteArray& out, const TJsonValue& v)
{
    const bool isObject = v.kind() == TJsonValue::jkObject;
    if (!isObject && v.kind() != TJsonValue::jkArray) {
        // asciiOnly is set so that the compact text has only ASCII bytes, which lets Compact read
        // it back as Latin-1 unchanged.
        AppendScalar(out, v, true);
        return;
    }
    out.append(isObject ? '{' : '[');
    const size_t count = isObject ? v.Members().size() : v.Elements().size();
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            out.append(',');
        if (isObject) {
            AppendStringImpl(out, v.Members()[i].first, true);
            out.append(':');
            WriteCompact(out, v.Members()[i].second);
        } else {
            WriteCompact(out, v.Elements()[i]);
        }
    }
    out.append(isObject ? '}' : ']');
}

} // namespace

void AppendString(QByteArray& out, const QString& s)
{
    AppendStringImpl(out, s, false);
}

QByteArray IndentedUtf8(const TJsonValue& value)
{
    QByteArray out;
    AppendIndentedUtf8(out, value);
    return out;
}

void AppendIndentedUtf8(QByteArray& out, const TJsonValue& value)
{
    WriteIndented(out, value, 0);
}

QString Indented(const TJsonValue& value)
{
    return QString::fromUtf8(IndentedUtf8(value));
}

QString Compact(const TJsonValue& value)
{
    QByteArray out;
    WriteCompact(out, value);
    return QString::fromLatin1(out);
}

QString FormatFloat(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fewest significant digits (at most 15) that read back as the 15-digit
    // rounding of the value, taken in exponent form only to learn the digits
    // and the decimal point's place.
    char buf[40];
    // %.14e gives exactly 15 significant digits. Reading that text back yields the target that
    // every shorter form must reproduce.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const double target = std::strtod(buf, nullptr);
    // Tries 1 to 14 digits and keeps the first form that reads back as the same double. If none
    // does, the 15-digit text stays. Example: 1234.5 first matches at five digits, 1.2345e+03.
    for (int digits = 1; digits < 15; ++digits) {
        char shorter[40];
        std::snprintf(shorter, sizeof shorter, "%.*e", digits - 1, value);
        if (std::strtod(shorter, nullptr) == target) {
            std::memcpy(buf, shorter, sizeof shorter);
            break;
        }
    }
    // buf: ["-"] digit ["." digits] "e" sign exponent
    const QString text = QString::fromLatin1(buf);
    const qsizetype ePos = text.indexOf(QLatin1Char('e'));
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString digits = text.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0)).remove(QLatin1Char('.'));
    // Trailing zeros are dropped but one digit is kept, so zero stays "0".
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const int exponent = text.mid(ePos + 1).toInt();

    // Written out plainly, never with an exponent: "10.0", "0.0000001".
    QString integerPart;
    QString fraction;
    // Example: 0.1 gives digits "1" and exponent -1, so no zeros come before the 1 and the result
    // is 0.1. For 1e-07, six zeros come before the 1.
    if (exponent < 0) {
        integerPart = QStringLiteral("0");
        fraction = QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (exponent + 1 >= digits.size()) {
        integerPart = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        // Example: 1234.5 gives digits "12345" and exponent 3, so the split is "1234" and "5".
        integerPart = digits.left(exponent + 1);
        fraction = digits.mid(exponent + 1);
    }
    if (fraction.isEmpty())
        fraction = QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + integerPart + QLatin1Char('.') + fraction;
}

} // namespace JsonText
