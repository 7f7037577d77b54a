/*
 * Picks the code page that a locale's message file is written in. Of prefers the encoding stored
 * for the locale in the project's translations; otherwise it falls back to DefaultFor. DefaultFor
 * reduces the locale to its lower-case language part and looks it up in fixed language sets,
 * giving Windows-1252 to any language not listed. GettextLanguage only rewrites the locale code's
 * hyphens.
 */
#include "model/LocaleEncodings.h"

#include "model/DialogueTypes.h"

#include <QRegularExpression>
#include <QSet>

namespace LocaleEncodings {

namespace {
// "ru" of "ru-RU", "pt" of "pt_BR", lower case.
QString LanguageOf(const QString& locale)
{
    QString language = locale.trimmed().toLower();
    // Cuts at the first of -, _, . or @, so "sr@latin" and "de_DE.UTF-8" both reduce to their
    // language. A code without any of these is kept whole.
    const qsizetype cut = language.indexOf(QRegularExpression(QStringLiteral("[-_.@]")));
    return cut >= 0 ? language.left(cut) : language;
}
}

QStringList Choices()
{
    return { QStringLiteral("Windows-1252"), QStringLiteral("Windows-1250"), QStringLiteral("Windows-1251"),
             QStringLiteral("Windows-1253"), QStringLiteral("Windows-1254"), QStringLiteral("Windows-1257"),
             QStringLiteral("UTF-8") };
}

QString DefaultFor(const QString& locale)
{
    // The sets are built once, on the first call. Because the lookup uses the lower-cased
    // language, "RU-ru" matches as well.
    static const QSet<QString> cyrillic{ "ru", "uk", "be", "bg", "sr", "mk", "kk", "ky", "tg", "mn" };
    static const QSet<QString> central{ "cs", "pl", "hu", "sk", "sl", "hr", "ro", "bs", "sq", "hsb", "dsb" };
    static const QSet<QString> baltic{ "lt", "lv", "et" };
    static const QSet<QString> wide{ "zh", "ja", "ko", "th", "vi", "he", "ar", "fa", "hi", "ka", "hy" };
    const QString language = LanguageOf(locale);
    if (cyrillic.contains(language))
        return QStringLiteral("Windows-1251");
    if (central.contains(language))
        return QStringLiteral("Windows-1250");
    if (language == QLatin1String("el"))
        return QStringLiteral("Windows-1253");
    if (language == QLatin1String("tr") || language == QLatin1String("az"))
        return QStringLiteral("Windows-1254");
    if (baltic.contains(language))
        return QStringLiteral("Windows-1257");
    if (wide.contains(language))
        return QStringLiteral("UTF-8");
    return QStringLiteral("Windows-1252");
}

QString Of(const TDialogueProject& project, const QString& locale)
{
    const auto it = project.Translations().constFind(locale);
    // A locale with no entry, or with an empty encoding, gets the default.
    if (it != project.Translations().constEnd() && !it->Encoding.isEmpty())
        return it->Encoding;
    return DefaultFor(locale);
}

QString GettextLanguage(const QString& locale)
{
    // Only trims the code and swaps hyphens: "pt-BR" becomes "pt_BR", and the case is left
    // untouched.
    QString language = locale.trimmed();
    language.replace(QLatin1Char('-'), QLatin1Char('_'));
    return language;
}

}
