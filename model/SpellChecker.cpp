/*
 * Finds Hunspell dictionaries in folders, picks one for a locale and checks words with it.
 * TSpellChecker loads an .aff/.dic pair and converts words to and from the dictionary's own
 * encoding. It caches spelling verdicts and suggestions per normalized word. Case-folded project
 * words are accepted before Hunspell is asked. Load clears the caches but keeps the project words.
 */
#include "model/SpellChecker.h"

#include <hunspell/hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace SpellDictionaries {

// Searched in this order, so an earlier folder's dictionary for a locale wins.
QStringList SystemFolders()
{
    return { QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
             QStringLiteral("/usr/share/myspell") };
}

QVector<TDictionaryFile> Find(const QStringList& folders)
{
    QVector<TDictionaryFile> found;
    // A locale seen in an earlier folder is skipped in later ones.
    QSet<QString> locales;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList dics = dir.entryList({ QStringLiteral("*.dic") }, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& dic : dics) {
            // "en_US.dic" gives the locale "en_US".
            const QString locale = QFileInfo(dic).completeBaseName();
            const QString aff = dir.filePath(locale + QStringLiteral(".aff"));
            // Hyphenation and thesaurus files share the folder; they have no .aff.
            if (locales.contains(locale) || !QFileInfo(aff).isReadable())
                continue;
            locales.insert(locale);
            found.append({ locale, aff, dir.filePath(dic) });
        }
    }
    return found;
}

// Three passes: the exact locale ignoring case, then the first dictionary of the same language,
// then en_US. For example, "de-AT" is looked for as "de_AT", then as any "de_" dictionary in list
// order. An empty locale skips the first two passes.
std::optional<TDictionaryFile> Choose(const QVector<TDictionaryFile>& dictionaries, const QString& locale)
{
    QString wanted = locale.trimmed();
    wanted.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString language = wanted.section(QLatin1Char('_'), 0, 0);
    auto languageOf = [](const TDictionaryFile& d) { return d.Locale.section(QLatin1Char('_'), 0, 0); };
    for (const TDictionaryFile& d : dictionaries)
        if (!wanted.isEmpty() && d.Locale.compare(wanted, Qt::CaseInsensitive) == 0)
            return d;
    for (const TDictionaryFile& d : dictionaries)
        if (!language.isEmpty() && languageOf(d).compare(language, Qt::CaseInsensitive) == 0)
            return d;
    for (const TDictionaryFile& d : dictionaries)
        if (d.Locale == QLatin1String("en_US"))
            return d;
    return std::nullopt;
}

}

TSpellChecker::TSpellChecker() = default;
TSpellChecker::~TSpellChecker() = default;

bool TSpellChecker::Load(const TDictionaryFile& dictionary)
{
    // Cleared before the file check, so a failed load leaves no dictionary, and IsCorrect then
    // accepts every word.
    FHunspell.reset();
    FKnown.clear();
    FSuggested.clear();
    FError.clear();
    if (!QFileInfo(dictionary.AffPath).isReadable() || !QFileInfo(dictionary.DicPath).isReadable()) {
        FError = QStringLiteral("cannot read the dictionary %1").arg(dictionary.DicPath);
        return false;
    }
    auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(dictionary.AffPath).constData(),
                                               QFile::encodeName(dictionary.DicPath).constData());
    // Dictionaries name their own encoding; one Qt cannot convert is read as
    // UTF-8 rather than refused, so at worst some words are flagged wrongly.
    const QString encoding = QString::fromStdString(hunspell->get_dict_encoding());
    // The encoding name is passed to Qt's converters as Latin-1 bytes.
    FEncoder = std::make_unique<QStringEncoder>(encoding.toLatin1().constData());
    FDecoder = std::make_unique<QStringDecoder>(encoding.toLatin1().constData());
    if (!FEncoder->isValid() || !FDecoder->isValid()) {
        FEncoder = std::make_unique<QStringEncoder>(QStringConverter::Utf8);
        FDecoder = std::make_unique<QStringDecoder>(QStringConverter::Utf8);
    }
    // The dictionary is stored only after both converters exist, so a non-null FHunspell always
    // has an encoder and a decoder.
    FHunspell = std::move(hunspell);
    FLocale = dictionary.Locale;
    return true;
}

// The typographic apostrophe becomes a plain one, so "don’t" and "don't" share one check and one
// cache entry.
QString TSpellChecker::Normalized(const QString& word)
{
    QString w = word;
    w.replace(QChar(0x2019), QLatin1Char('\''));
    return w;
}

std::string TSpellChecker::Encode(const QString& word) const
{
    const QByteArray bytes = (*FEncoder)(word);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString TSpellChecker::Decode(const std::string& bytes) const
{
    return (*FDecoder)(QByteArray::fromStdString(bytes));
}

bool TSpellChecker::IsCorrect(const QString& word)
{
    if (!FHunspell || word.isEmpty())
        return true;
    // Any word containing a digit, such as "R2D2", is accepted without asking the dictionary.
    for (const QChar c : word)
        if (c.isDigit())
            return true;
    const QString w = Normalized(word);
    // Project words are checked before the cache and never stored in it, so a word added later is
    // accepted even if it was cached as wrong.
    if (FProjectWords.contains(w.toCaseFolded()))
        return true;
    const auto known = FKnown.constFind(w);
    if (known != FKnown.constEnd())
        return known.value();
    const bool right = FHunspell->spell(Encode(w));
    // Cached per exact normalized word, so "Word" and "word" are looked up separately.
    FKnown.insert(w, right);
    return right;
}

QStringList TSpellChecker::Suggestions(const QString& word, int limit)
{
    if (!FHunspell || word.isEmpty())
        return {};
    const QString w = Normalized(word);
    auto cached = FSuggested.constFind(w);
    if (cached == FSuggested.constEnd()) {
        QStringList list;
        for (const std::string& s : FHunspell->suggest(Encode(w)))
            list.append(Decode(s));
        // The full list is cached, and each call cuts it to `limit`.
        cached = FSuggested.insert(w, list);
    }
    return cached.value().mid(0, limit);
}

void TSpellChecker::SetProjectWords(const QStringList& words)
{
    // Replaces the whole set; AddProjectWord adds a word to it.
    FProjectWords.clear();
    for (const QString& word : words)
        FProjectWords.insert(Normalized(word).toCaseFolded());
}

void TSpellChecker::AddProjectWord(const QString& word)
{
    FProjectWords.insert(Normalized(word).toCaseFolded());
}
