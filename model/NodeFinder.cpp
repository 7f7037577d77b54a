#include "model/NodeFinder.h"

#include <algorithm>

namespace {

// Longest text looked at per field: the ranking of a node hardly depends on
// the end of a very long text, and a keystroke must stay quick.
constexpr qsizetype ScannedLength = 400;

bool StartsWord(const QString& field, qsizetype at)
{
    return at == 0 || !field[at - 1].isLetterOrNumber();
}

// Greedy subsequence match from `from`; the score rewards characters that
// follow one another and characters that start a word.
int SubsequenceScore(const QString& typed, QStringView field, qsizetype from)
{
    int score = 0;
    qsizetype previous = -2;
    qsizetype pos = from;
    for (const QChar c : typed) {
        const QChar wanted = c.toCaseFolded();
        while (pos < field.size() && field[pos].toCaseFolded() != wanted)
            ++pos;
        if (pos >= field.size())
            return 0;
        score += 1;
        if (pos == previous + 1)
            score += 4;
        if (pos == 0 || !field[pos - 1].isLetterOrNumber())
            score += 3;
        previous = pos;
        ++pos;
    }
    return score;
}

}

namespace NodeFinder {

int FieldScore(const QString& typed, const QString& field)
{
    if (typed.isEmpty() || field.isEmpty())
        return 0;
    const QStringView scanned = QStringView(field).left(ScannedLength);
    if (scanned.compare(typed, Qt::CaseInsensitive) == 0)
        return 10000;
    const qsizetype at = scanned.indexOf(typed, 0, Qt::CaseInsensitive);
    if (at == 0)
        return 8000 - int(qMin<qsizetype>(scanned.size(), 999));
    if (at > 0)
        return (StartsWord(field, at) ? 6000 : 5000) - int(qMin<qsizetype>(at, 999));
    const int sub = SubsequenceScore(typed, scanned, 0);
    return sub > 0 ? 1000 + sub * 10 - int(qMin<qsizetype>(scanned.size(), 999)) / 10 : 0;
}

QVector<TNodeCandidate> Rank(const TDialogueProject& project, const QString& typed, int limit)
{
    QVector<TNodeCandidate> found;
    const QString needle = typed.trimmed();
    for (const auto& node : project.Nodes()) {
        if (needle.isEmpty()) {
            if (found.size() >= limit)
                break;
            found.append({node->ID(), 0});
            continue;
        }
        // The ID counts most, then the speaker, then the text.
        const int score = qMax(FieldScore(needle, node->ID()) * 3,
                               qMax(FieldScore(needle, node->Speaker()) * 2, FieldScore(needle, node->Text())));
        if (score > 0)
            found.append({node->ID(), score});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const TNodeCandidate& a, const TNodeCandidate& b) { return a.Score > b.Score; });
    if (found.size() > limit)
        found.resize(limit);
    return found;
}

}
