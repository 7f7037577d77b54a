#pragma once
// The project's translations: for each locale, keyed by the message number
// of the game's message file, the translated text and the source text it
// was made from, so that a later edit of the source shows the translation
// as stale instead of silently shipping it.

#include <QMap>
#include <QString>

#include <cstdint>

struct TTranslation {
    QString Text;
    QString Source;       // the source text the translation was made from
    bool Fuzzy = false;   // to be reviewed: marked so by a translator's tool, or taken over a changed source

    bool operator==(const TTranslation& o) const { return Text == o.Text && Source == o.Source && Fuzzy == o.Fuzzy; }
    bool operator!=(const TTranslation& o) const { return !(*this == o); }
};

struct TLocaleTranslations {
    // The code page of the locale's message file; empty = the language's
    // default (LocaleEncodings::DefaultFor).
    QString Encoding;
    QMap<qint32, TTranslation> Messages;

    bool IsEmpty() const { return Encoding.isEmpty() && Messages.isEmpty(); }
    bool operator==(const TLocaleTranslations& o) const { return Encoding == o.Encoding && Messages == o.Messages; }
    bool operator!=(const TLocaleTranslations& o) const { return !(*this == o); }
};

// Locale code -> its translations.
using TTranslationTable = QMap<QString, TLocaleTranslations>;

enum TTranslationStatus : std::uint8_t { tnUntranslated, tnTranslated, tnStale, tnFuzzy };
constexpr int TranslationStatusCount = 4;

namespace Translations {

// "untranslated", "translated", "stale", "fuzzy".
QString StatusName(TTranslationStatus status);

// A line without a translation (or with an empty one) is untranslated; a
// fuzzy one stays fuzzy until someone confirms it; one made from another
// source text than the line has now is stale.
TTranslationStatus StatusOf(const TTranslation* translation, const QString& currentSource);

// Line ends as gettext tools keep them (LF only), so a source read back from
// a PO file compares equal to the project's CR LF text.
QString NormalizedLineEnds(const QString& text);
bool SameSource(const QString& a, const QString& b);

}
