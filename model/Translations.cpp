/*
 * Derives a translation's status from its text, its fuzzy mark and the source it was made from,
 * with line ends unified before sources are compared.
 */
#include "model/Translations.h"

namespace Translations {

QString StatusName(TTranslationStatus status)
{
    switch (status) {
    case tnUntranslated: return QStringLiteral("untranslated");
    case tnTranslated: return QStringLiteral("translated");
    case tnStale: return QStringLiteral("stale");
    case tnFuzzy: return QStringLiteral("fuzzy");
    }
    // A value outside the four enumerators gives an empty name.
    return QString();
}

TTranslationStatus StatusOf(const TTranslation* translation, const QString& currentSource)
{
    // Empty text is checked before the fuzzy mark, so a fuzzy entry without text counts as
    // untranslated.
    if (!translation || translation->Text.isEmpty())
        return tnUntranslated;
    if (translation->Fuzzy)
        return tnFuzzy;
    return SameSource(translation->Source, currentSource) ? tnTranslated : tnStale;
}

QString NormalizedLineEnds(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    // CR LF is replaced first, so a pair becomes one LF, not two.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

bool SameSource(const QString& a, const QString& b)
{
    // The exact comparison first avoids copying two strings in the common case.
    return a == b || NormalizedLineEnds(a) == NormalizedLineEnds(b);
}

}
