#pragma once
// Spelling through Hunspell. The dictionaries are the installed Hunspell
// ones (.aff and .dic pairs); one is chosen per project locale. Words the
// writer added to the project dictionary are never flagged in that project.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

class Hunspell;
class QStringDecoder;
class QStringEncoder;

struct TDictionaryFile {
    QString Locale;    // "en_US", from the file name
    QString AffPath;
    QString DicPath;
};

namespace SpellDictionaries {

// Where Debian's hunspell-* packages put their dictionaries.
QStringList SystemFolders();
// Every .dic with its .aff beside it in the folders, by locale; a locale
// found twice keeps its first folder's copy.
QVector<TDictionaryFile> Find(const QStringList& folders);
// The one for a project locale ("en-US" or "en_US"): the same locale, else
// the same language, else American English, else none.
std::optional<TDictionaryFile> Choose(const QVector<TDictionaryFile>& dictionaries, const QString& locale);

}

class TSpellChecker {
public:
    TSpellChecker();
    ~TSpellChecker();
    TSpellChecker(const TSpellChecker&) = delete;
    TSpellChecker& operator=(const TSpellChecker&) = delete;

    // False, with the reason in Error(), when the files cannot be read.
    bool Load(const TDictionaryFile& dictionary);
    bool IsLoaded() const { return FHunspell != nullptr; }
    QString Locale() const { return FLocale; }
    QString Error() const { return FError; }

    // Whether the word is spelt right or in the project dictionary; a word
    // holding a digit is a code or number, never flagged. Without a loaded
    // dictionary every word is right.
    bool IsCorrect(const QString& word);
    // At most `limit` corrections, the dictionary's best first.
    QStringList Suggestions(const QString& word, int limit = 8);

    // The project's own words replace the ones before (a project opened).
    void SetProjectWords(const QStringList& words);
    void AddProjectWord(const QString& word);

private:
    static QString Normalized(const QString& word);
    std::string Encode(const QString& word) const;
    QString Decode(const std::string& bytes) const;

    std::unique_ptr<Hunspell> FHunspell;
    std::unique_ptr<QStringEncoder> FEncoder;
    std::unique_ptr<QStringDecoder> FDecoder;
    QString FLocale;
    QString FError;
    QSet<QString> FProjectWords;        // case-folded
    QHash<QString, bool> FKnown;        // the dictionary's answers so far
    QHash<QString, QStringList> FSuggested;
};
