#pragma once
// Find and replace across the project's texts. The window that offers it
// is a thin layer over this: it builds a query as the writer types, shows
// the matches and asks for replacements.

#include "model/ProjectTextFields.h"

#include <QRegularExpression>
#include <QString>
#include <QVector>

#include <optional>

struct TSearchQuery {
    QString Pattern;
    TTextFieldKinds Kinds = AllTextFieldKinds;
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool RegularExpression = false;
};

// One place the pattern matches.
struct TSearchMatch {
    TTextFieldRef Field;
    qsizetype Start = 0;       // in the field's whole text
    qsizetype Length = 0;
    QString Line;              // the line of the text that holds the match, shortened around it
    qsizetype LineStart = 0;   // where the match begins in Line
};

// A query compiled once: plain text is matched literally, whole words are
// not part of a longer word (letters of every script count), a regular
// expression with a mistake reports it instead of matching.
class TTextMatcher {
public:
    explicit TTextMatcher(const TSearchQuery& query);

    const TSearchQuery& Query() const { return FQuery; }
    // An empty pattern matches nothing and is not an error.
    bool IsEmpty() const { return FQuery.Pattern.isEmpty(); }
    // "" when the pattern is usable; else the message with its position.
    QString Error() const { return FError; }
    bool IsUsable() const { return !IsEmpty() && FError.isEmpty(); }

    // Every non-empty match in `text`, in order, as (start, length) pairs
    // handed to `found`; stops early when `found` returns false.
    template <class TFound>
    void ForEachMatch(const QString& text, TFound found) const
    {
        if (!IsUsable() || text.isEmpty())
            return;
        QRegularExpressionMatchIterator it = FRegex.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength() > 0 && !found(m.capturedStart(), m.capturedLength()))
                return;
        }
    }
    bool Matches(const QString& text) const;

    // `text` with every match replaced; `count` gains the number replaced.
    QString ReplaceAll(const QString& text, const QString& replacement, int& count) const;
    // `text` with the one match at start/length replaced, or nothing when the
    // pattern no longer matches exactly there (the text changed meanwhile).
    std::optional<QString> ReplaceAt(const QString& text, qsizetype start, qsizetype length,
                                     const QString& replacement) const;

private:
    // The replacement for one match: in a regular expression \0 to \9 stand
    // for the captured groups and \\ for a backslash; plain text is literal.
    QString Expand(const QRegularExpressionMatch& match, const QString& replacement) const;

    TSearchQuery FQuery;
    QRegularExpression FRegex;
    QString FError;
};

struct TSearchResults {
    QVector<TSearchMatch> Matches;   // at most the limit asked for, in walking order
    int Total = 0;                   // every match, also those beyond the limit
};

namespace ProjectSearch {

constexpr int NoLimit = -1;

TSearchResults FindAll(const TDialogueProject& project, const TTextMatcher& matcher, int limit = NoLimit);
// Replaces the one match; false (nothing changed) when the field is gone or
// no longer holds the match there.
bool ReplaceOne(TDialogueProject& project, const TTextMatcher& matcher, const TSearchMatch& match,
                const QString& replacement);
// Replaces every match in the query's field kinds; the number replaced.
int ReplaceAll(TDialogueProject& project, const TTextMatcher& matcher, const QString& replacement);

// The line around position `start` of `text`, at most about `width`
// characters, and the position of `start` within it.
QString LineAround(const QString& text, qsizetype start, qsizetype length, qsizetype& startInLine, int width = 160);

}
