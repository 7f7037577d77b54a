/*
 * Compiles one search query into a single regular expression, then uses it to list or replace
 * matches across a project's text fields. TTextMatcher escapes plain text, wraps whole-word
 * searches in look-arounds and records a compile error in place of matching. FindAll walks the
 * fields through ProjectTextFields::ForEach and records each match with a shortened line.
 * ReplaceOne finds a stored match again through ReplaceAt before writing it. ReplaceAll builds
 * every new text during the walk and writes them all afterwards. Every match path skips empty
 * matches.
 */
#include "model/ProjectSearch.h"

#include <utility>
#include <vector>

TTextMatcher::TTextMatcher(const TSearchQuery& query) : FQuery(query)
{
    if (IsEmpty())
        return;
    // The look-behind and look-ahead reject a neighbouring word character. The group is
    // non-capturing, so an alternation such as "a|b" stays inside the boundaries as
    // "(?<!\w)(?:a|b)(?!\w)" and the user's group numbers for \1 and up do not shift.
    static const QString WordStart = QStringLiteral("(?<!\\w)(?:");
    static const QString WordEnd = QStringLiteral(")(?!\\w)");
    QString pattern = query.RegularExpression ? query.Pattern : QRegularExpression::escape(query.Pattern);
    if (query.WholeWords)
        pattern = WordStart + pattern + WordEnd;
    // With Unicode properties on, \w in the look-arounds matches letters of every script, so an
    // accented letter counts as part of a word.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!query.CaseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    FRegex = QRegularExpression(pattern, options);
    if (!FRegex.isValid()) {
        // The offset is into the wrapped pattern when whole words are on.
        const qsizetype shift = query.WholeWords ? WordStart.size() : 0;
        // WordStart is 10 characters long, so an error at offset 13 of the wrapped pattern is
        // reported at offset 3 of what the user typed. An error inside the prefix is clamped to 0.
        const qsizetype offset = qMax<qsizetype>(0, FRegex.patternErrorOffset() - shift);
        // The 1-based position is what the user reads, so offset 3 shows as "at character 4".
        FError = QStringLiteral("%1 (at character %2)").arg(FRegex.errorString()).arg(offset + 1);
        return;
    }
    // Compiles the pattern now, so the first search does not pay that cost.
    FRegex.optimize();
}

// The callback returns false, so the walk stops at the first non-empty match.
bool TTextMatcher::Matches(const QString& text) const
{
    bool any = false;
    ForEachMatch(text, [&any](qsizetype, qsizetype) { any = true; return false; });
    return any;
}

// A backslash followed by a digit above captureCount is copied literally, as are a trailing
// backslash and a backslash before any other character. captureCount excludes group 0, so \0
// always gives the whole match. For "(\w+) (\w+)" with replacement "\2 \1", "big cat" becomes "cat
// big".
QString TTextMatcher::Expand(const QRegularExpressionMatch& match, const QString& replacement) const
{
    if (!FQuery.RegularExpression)
        return replacement;
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == QLatin1Char('\\') && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next.isDigit() && next.digitValue() <= FRegex.captureCount()) {
                out += match.captured(next.digitValue());
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                out += next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// `count` is added to, never reset, so callers can total it over many texts. An unusable matcher
// or an empty text returns `text` unchanged.
QString TTextMatcher::ReplaceAll(const QString& text, const QString& replacement, int& count) const
{
    if (!IsUsable() || text.isEmpty())
        return text;
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = FRegex.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Skipping empty matches keeps the count equal to FindAll's. It also stops a pattern like
        // "x*" from inserting the replacement between every pair of characters.
        if (m.capturedLength() == 0)
            continue;
        out += QStringView(text).mid(copied, m.capturedStart() - copied);
        out += Expand(m, replacement);
        copied = m.capturedEnd();
        ++count;
    }
    // Each kept match has positive length, so `copied` stays 0 only when nothing was replaced, and
    // the original string is returned.
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

std::optional<QString> TTextMatcher::ReplaceAt(const QString& text, qsizetype start, qsizetype length,
                                               const QString& replacement) const
{
    // A range past the end of the text means it changed since the match was found.
    if (!IsUsable() || start < 0 || start + length > text.size())
        return std::nullopt;
    // Matched from the field's start, so anchors and look-behinds see the
    // same text they saw when the match was found.
    QRegularExpressionMatchIterator it = FRegex.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The iterator yields matches in increasing start order, so once it passes `start` no
        // later match can sit there.
        if (m.capturedStart() > start)
            break;
        // Start and length must both agree. If an edit changed what the pattern matches there,
        // nothing is replaced.
        if (m.capturedStart() == start && m.capturedLength() == length) {
            QString out = text;
            out.replace(start, length, Expand(m, replacement));
            return out;
        }
    }
    return std::nullopt;
}

namespace ProjectSearch {

QString LineAround(const QString& text, qsizetype start, qsizetype length, qsizetype& startInLine, int width)
{
    // lastIndexOf with from = -1 searches from the end of the text, which would find the last line
    // break.
    qsizetype lineBegin = text.lastIndexOf(QLatin1Char('\n'), start - 1) + 1;
    // This override is why a match at position 0 still starts its own line.
    if (start == 0)
        lineBegin = 0;
    // The search begins after the match, so a match spanning lines ends the shown text on its last
    // line.
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), start + length);
    if (lineEnd < 0)
        lineEnd = text.size();
    // Long lines keep some context before the match and are cut after it.
    const qsizetype before = width / 3;
    if (start - lineBegin > before)
        lineBegin = start - before;
    if (lineEnd - lineBegin > width + length)
        lineEnd = lineBegin + width + length;
    QString line = text.mid(lineBegin, lineEnd - lineBegin);
    startInLine = start - lineBegin;
    // Line breaks inside a multi-line match and tabs show as spaces.
    for (QChar& c : line)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return line;
}

// Total counts every match, while Matches holds at most `limit` of them. A limit of 0 only counts.
// An unusable matcher returns zero results.
TSearchResults FindAll(const TDialogueProject& project, const TTextMatcher& matcher, int limit)
{
    TSearchResults results;
    if (!matcher.IsUsable())
        return results;
    ProjectTextFields::ForEach(project, matcher.Query().Kinds, [&](const TTextFieldRef& ref, const QString& text) {
        matcher.ForEachMatch(text, [&](qsizetype start, qsizetype length) {
            ++results.Total;
            if (limit == NoLimit || results.Matches.size() < limit) {
                TSearchMatch match;
                match.Field = ref;
                match.Start = start;
                match.Length = length;
                match.Line = LineAround(text, start, length, match.LineStart);
                results.Matches.append(std::move(match));
            }
            // Returning true keeps the walk going past the limit, so Total stays complete.
            return true;
        });
    });
    return results;
}

bool ReplaceOne(TDialogueProject& project, const TTextMatcher& matcher, const TSearchMatch& match,
                const QString& replacement)
{
    // The text is read fresh, so a match found before an edit is checked against the current text.
    const QString* text = ProjectTextFields::Text(project, match.Field);
    if (!text)
        return false;
    const std::optional<QString> replaced = matcher.ReplaceAt(*text, match.Start, match.Length, replacement);
    // False when ReplaceAt finds no exact match there, or when SetText refuses the field.
    return replaced && ProjectTextFields::SetText(project, match.Field, *replaced);
}

int ReplaceAll(TDialogueProject& project, const TTextMatcher& matcher, const QString& replacement)
{
    if (!matcher.IsUsable())
        return 0;
    // Collected first, written after: the walk reads the fields it visits.
    std::vector<std::pair<TTextFieldRef, QString>> changes;
    int count = 0;
    ProjectTextFields::ForEach(project, matcher.Query().Kinds, [&](const TTextFieldRef& ref, const QString& text) {
        const int before = count;
        QString replaced = matcher.ReplaceAll(text, replacement, count);
        // Only fields that gained replacements are written back.
        if (count != before)
            changes.emplace_back(ref, std::move(replaced));
    });
    for (const auto& change : changes)
        ProjectTextFields::SetText(project, change.first, change.second);
    return count;
}

}
