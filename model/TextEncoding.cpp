/*
 * Converts between QString and byte encodings: Windows-1252 through a 32-entry table for bytes
 * 0x80..0x9F, built once from iconv and shared by ToAnsi, FromAnsi and AnsiLacks; plain 7-bit
 * ASCII; strict UTF-8 validation, which DecodeText uses to guess a file's encoding; and any iconv
 * code page in EncodeInCodePage. ToAnsi, ToAscii and EncodeInCodePage each write one "?" per
 * character they cannot represent. IconvHandle closes its descriptor when it leaves scope.
 */
#include "model/TextEncoding.h"

#include <QList>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace TextEncoding {
namespace {

// The iconv name of the ANSI code page; only HighHalfTable opens iconv with it.
const char* const AnsiCodePage = "WINDOWS-1252";

// Owns one iconv descriptor; iconv_open reports failure as iconv_t(-1), which ok() and the
// destructor test for.
struct IconvHandle {
    iconv_t cd;
    IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~IconvHandle() { if (cd != iconv_t(-1)) iconv_close(cd); }
    bool ok() const { return cd != iconv_t(-1); }
};

// Code points of the bytes 0x80..0x9F, the only range where Windows-1252
// differs from Latin-1. Filled from iconv once; the five bytes it leaves
// undefined map to the C1 code point of the same value, as Windows does.
const char16_t* HighHalfTable()
{
    static char16_t high[32];
    static bool ready = false;
    if (ready)
        return high;
    // When iconv cannot open this pair, every entry keeps its default, so the table then matches
    // Latin-1.
    IconvHandle h("UTF-16LE", AnsiCodePage);
    for (int i = 0; i < 32; ++i) {
        char in = char(0x80 + i);
        // The default for a byte iconv rejects or maps to nothing.
        char16_t out = char16_t(0x80 + i);
        if (h.ok()) {
            char* inPtr = &in;
            size_t inLeft = 1;
            char16_t res = 0;
            char* outPtr = reinterpret_cast<char*>(&res);
            size_t outLeft = sizeof res;
            // Resets the conversion state, so a failure on the previous byte cannot affect this
            // one.
            iconv(h.cd, nullptr, nullptr, nullptr, nullptr);
            // Accepted only when exactly one UTF-16 unit was produced, which leaves outLeft at 0.
            if (iconv(h.cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 0)
                out = res;
        }
        high[i] = out;
    }
    ready = true;
    return high;
}

// The Windows-1252 byte of a code point, or -1 when the code page lacks it.
int AnsiByteOf(uint cp, const char16_t* high)
{
    // ASCII and 0xA0..0xFF are identical in Windows-1252 and Latin-1. C1 code points 0x80..0x9F
    // fall through to the search and are found only where the table maps that byte to itself.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int i = 0; i < 32; ++i)
        if (high[i] == cp)
            return 0x80 + i;
    return -1;
}

} // namespace

QByteArray ToAnsi(const QString& text)
{
    const char16_t* high = HighHalfTable();
    // Each UTF-16 unit yields at most one byte, so text.size() bytes are enough; a surrogate pair
    // yields one byte for two units, hence the truncate below.
    QByteArray result(text.size(), Qt::Uninitialized);
    char* out = result.data();
    qsizetype written = 0;
    const QChar* in = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        if (c < 0x80) {
            out[written++] = char(c);
            continue;
        }
        // A surrogate pair is one character outside the code page: one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1].unicode()))
            ++i;
        const int b = AnsiByteOf(c, high);
        out[written++] = b < 0 ? '?' : char(b);
    }
    result.truncate(written);
    return result;
}

QString AnsiLacks(const QString& text)
{
    // Pure ASCII returns at once, without building the table or a UCS-4 copy.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return QString();
    const char16_t* high = HighHalfTable();
    QList<uint> missing;
    QSet<uint> seen;
    // toUcs4 joins surrogate pairs, so a character outside the BMP is checked and listed once, as
    // one character.
    for (const uint cp : text.toUcs4())
        if (AnsiByteOf(cp, high) < 0 && !seen.contains(cp)) {
            seen.insert(cp);
            missing.append(cp);
        }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(missing.constData()), missing.size());
}

QString FromAnsi(const QByteArray& bytes)
{
    const char16_t* high = HighHalfTable();
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // One character per byte, so the result's length equals bytes.size().
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return result;
}

QByteArray ToAscii(const QString& text)
{
    QByteArray result;
    // Works on code points rather than UTF-16 units, so a surrogate pair gives one "?", not two.
    const QList<uint> codePoints = text.toUcs4();
    result.reserve(codePoints.size());
    for (uint cp : codePoints)
        result.append(cp < 0x80 ? char(cp) : '?');
    return result;
}

bool IsValidUtf8(const QByteArray& bytes)
{
    // Strict: no overlong forms, no surrogates, nothing above U+10FFFF, no
    // sequence cut off at the end.
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) { ++i; continue; }
        int extra;
        uint minimum;
        uint cp;
        // The lead byte sets how many continuation bytes follow, and `minimum` is the smallest
        // code point needing that length. A stray continuation byte or a byte from 0xF8 up is
        // rejected as a lead.
        if ((c & 0xE0) == 0xC0) { extra = 1; minimum = 0x80; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; minimum = 0x800; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; minimum = 0x10000; cp = c & 0x07; }
        else return false;
        // The last continuation byte sits at i + extra and must lie inside the array; e.g. a lone
        // E2 at the end fails here.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const uchar t = p[i + k];
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Examples: C0 80 decodes to 0, under 0x80, so it is overlong; ED A0 80 is 0xD800, a
        // surrogate; F4 90 80 80 is 0x110000, past the limit.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

QString DecodeText(const QByteArray& bytes)
{
    // The three-byte UTF-8 mark is skipped, not decoded into the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
        // mid(2) drops the two-byte mark before decoding.
        return decoder.decode(bytes.mid(2));
    }
    // Empty input and pure ASCII both pass this test and decode as UTF-8.
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return FromAnsi(bytes);
}

QByteArray Encode(const QString& text, const QString& encodingName)
{
    // Case-sensitive, so "utf-8" falls through to the ANSI branch.
    if (encodingName == QLatin1String("UTF-8"))
        return text.toUtf8();
    if (encodingName == QLatin1String("ASCII"))
        return ToAscii(text);
    return ToAnsi(text);
}

bool EncodeInCodePage(const QString& text, const QString& codePage, QByteArray& bytes, QString* lacking)
{
    bytes.clear();
    if (lacking)
        lacking->clear();
    // UTF-8 skips iconv and, unlike Encode, matches in any letter case.
    if (codePage.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0) {
        bytes = text.toUtf8();
        return true;
    }
    // iconv reads the QString's UTF-16 code units as raw bytes; the code page name is passed in
    // Latin-1.
    IconvHandle h(codePage.toLatin1().constData(), "UTF-16LE");
    if (!h.ok())
        return false;
    // A known code page with empty text succeeds and leaves bytes empty.
    if (text.isEmpty())
        return true;
    // One byte per character covers every single-byte code page; iconv says
    // when it needs more room.
    QByteArray out(text.size() + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    size_t written = 0;
    QSet<char32_t> seen;
    while (inLeft > 0) {
        char* outPtr = out.data() + written;
        size_t outLeft = size_t(out.size()) - written;
        const size_t rc = iconv(h.cd, &in, &inLeft, &outPtr, &outLeft);
        // iconv advances outPtr even when it stops with an error, so `written` is recomputed after
        // every call.
        written = size_t(outPtr - out.data());
        if (rc != size_t(-1))
            break;
        // Buffer full: double it and resume. iconv has already moved `in` past what it converted.
        // The first size is at least 17, so doubling always grows it.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // Any other error aborts; `bytes` stays empty because it is assigned only at the end.
        if (errno != EILSEQ && errno != EINVAL)
            return false;
        // A character the code page lacks, or a lone surrogate: one "?".
        const char16_t* at = reinterpret_cast<const char16_t*>(in);
        size_t units = 1;
        char32_t cp = *at;
        // A pair needs four bytes left and a low surrogate second; a lone high or low surrogate is
        // skipped as one unit.
        if (QChar::isHighSurrogate(*at) && inLeft >= 4 && QChar::isLowSurrogate(at[1])) {
            cp = QChar::surrogateToUcs4(at[0], at[1]);
            units = 2;
        }
        if (lacking && !seen.contains(cp)) {
            seen.insert(cp);
            *lacking += QString::fromUcs4(&cp, 1);
        }
        // Makes room for the "?" when the buffer is exactly full.
        if (written + 1 > size_t(out.size()))
            out.resize(out.size() * 2);
        out[qsizetype(written++)] = '?';
        in += units * 2;
        inLeft -= units * 2;
        // Clears iconv's state after skipping input, so the next call starts clean.
        iconv(h.cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.truncate(qsizetype(written));
    bytes = out;
    return true;
}

} // namespace TextEncoding
