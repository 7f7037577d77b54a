#pragma once
// Counting and finding words in dialogue text, shared by the statistics,
// the voice script and the spelling check, so that all three agree on what
// a word is: letters and digits, with apostrophes and hyphens inside.

#include <QString>
#include <QStringView>

namespace TextMeasure {

struct TWord {
    qsizetype Start = 0;
    qsizetype Length = 0;
};

// Calls found(word) for each word of `text` in order.
template <class TFound>
void ForEachWord(QStringView text, TFound found)
{
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c.isMark(); };
    auto isJoiner = [](QChar c) {
        return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('-');
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && (isWordChar(text[i]) || (isJoiner(text[i]) && i + 1 < n && isWordChar(text[i + 1]))))
            ++i;
        found(TWord{start, i - start});
    }
}

int WordCount(QStringView text);

}
