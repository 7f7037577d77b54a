/*
 * Counts words with the same scanner that finds them elsewhere.
 */
#include "model/TextMeasure.h"

namespace TextMeasure {

int WordCount(QStringView text)
{
    int count = 0;
    ForEachWord(text, [&count](TWord) { ++count; });
    return count;
}

}
