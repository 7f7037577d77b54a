// Spelling through Hunspell with a tiny dictionary written by the test, and
// with none at all; the project dictionary in the project file.

#include "model/ProjectSpelling.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixture writes a scratch dictionary folder holding two Hunspell .aff and .dic pairs and a
// lone .dic file that must be passed over.
class Spelling : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        QDir().mkpath(Folder());
        // The German list contains ß, so a word outside ASCII must round-trip through the UTF-8
        // files.
        WriteDictionary(QStringLiteral("en_US"), { "hello", "world", "caravan", "trader", "the", "is", "here" });
        WriteDictionary(QStringLiteral("de_DE"), { "hallo", "Straße" });
        TestSupport::WriteFile(FDir.filePath("dicts/hyph_en_US.dic"), "ISO8859-1\n");   // no .aff: not a dictionary
    }

    QString Folder() const { return FDir.filePath(QStringLiteral("dicts")); }

    void WriteDictionary(const QString& locale, const QStringList& words)
    {
        // The .aff file declares UTF-8 and gives a TRY string, the letters Hunspell tries when
        // building suggestions. There are no affix rules, so only the listed words are known.
        TestSupport::WriteFile(Folder() + "/" + locale + ".aff",
                               "SET UTF-8\nTRY esianrtolcdugmfphbyvkwzqjxß\n");
        // A Hunspell .dic starts with its entry count and then has one word per line; for the
        // seven English words the file begins with "7".
        QByteArray dic = QByteArray::number(words.size()) + "\n";
        for (const QString& w : words)
            dic += w.toUtf8() + "\n";
        TestSupport::WriteFile(Folder() + "/" + locale + ".dic", dic);
    }

    void Load(TSpellChecker& checker, const QString& locale)
    {
        // Find lists the dictionaries in the given folders, and Choose picks one for the locale. A
        // failed lookup or load is recorded as a test failure but lets the test go on with an
        // unloaded checker.
        const auto dictionary = SpellDictionaries::Choose(SpellDictionaries::Find({ Folder() }), locale);
        EXPECT_TRUE(dictionary.has_value());
        if (dictionary)
            EXPECT_TRUE(checker.Load(*dictionary));
    }

    QTemporaryDir FDir;
};

QStringList Words(const QVector<TSpellingProblem>& problems)
{
    QStringList words;
    for (const TSpellingProblem& p : problems)
        words << p.Word;
    return words;
}

}

TEST_F(Spelling, DictionaryChosenPerProjectLocale)
{
    // A folder that does not exist adds nothing and is not an error.
    const QVector<TDictionaryFile> found = SpellDictionaries::Find({ Folder(), FDir.filePath("missing") });
    ASSERT_EQ(found.size(), 2);   // the hyphenation file is passed over
    struct TCase { const char* Locale; const char* Chosen; };
    // Hyphen and underscore forms match alike. de-AT uses de_DE, the same language. An unknown or
    // empty locale gets en_US, which is among the found files.
    for (const TCase& c : { TCase{ "en-US", "en_US" }, TCase{ "de_DE", "de_DE" }, TCase{ "de-AT", "de_DE" },
                            TCase{ "fr-FR", "en_US" }, TCase{ "", "en_US" } }) {
        const auto chosen = SpellDictionaries::Choose(found, c.Locale);
        ASSERT_TRUE(chosen.has_value()) << c.Locale;
        EXPECT_EQ(chosen->Locale, c.Chosen) << c.Locale;
    }
    // Once the English file is out of the list, a locale with no match gives no choice at all.
    EXPECT_FALSE(SpellDictionaries::Choose(found.mid(0, 1), "fr-FR").has_value());   // German only
}

TEST_F(Spelling, UnknownWordsAndSuggestions)
{
    TSpellChecker checker;
    Load(checker, "en-US");
    EXPECT_TRUE(checker.IsCorrect("hello"));
    EXPECT_TRUE(checker.IsCorrect("Hello"));
    EXPECT_FALSE(checker.IsCorrect("helo"));
    EXPECT_TRUE(checker.IsCorrect("GVAR_42"));   // codes and numbers are never flagged
    EXPECT_TRUE(checker.Suggestions("helo").contains("hello"));

    const QString text = QStringLiteral("Hello wrld, the caravn is here.");
    // CheckText reports each unknown word with its offset and length in the original string. The
    // comma after "wrld" is not part of the word.
    const QVector<TSpellingProblem> problems = ProjectSpelling::CheckText(checker, text);
    EXPECT_EQ(Words(problems), QStringList({ "wrld", "caravn" }));
    EXPECT_EQ(text.mid(problems[1].Start, problems[1].Length), "caravn");

    TSpellChecker german;
    Load(german, "de-DE");
    EXPECT_TRUE(german.IsCorrect(QStringLiteral("Straße")));
    EXPECT_FALSE(german.IsCorrect(QStringLiteral("Strase")));
}

TEST_F(Spelling, ProjectWordsAreNeverFlaggedAndTravelInTheProjectFile)
{
    TSpellChecker checker;
    Load(checker, "en-US");
    TDialogueProject p;
    TDialogueNode* n = p.AddNode(ntNPCDialogue);
    n->SetText(QStringLiteral("hello Vaultec"));
    n->SetNotes(QStringLiteral("notes are not checked: zzzq"));
    n->AddOption()->Text = QStringLiteral("Brahmin caravan");
    auto fm = std::make_unique<TFloatMessage>();
    fm->Text = QStringLiteral("Nuka world");
    p.FloatMessages().push_back(std::move(fm));
    // Node text, option text and float messages are checked; notes are not, so zzzq is not
    // reported. Problems come in the order node text, option, then float message.
    QVector<TSpellingProblem> problems = ProjectSpelling::Check(p, checker);
    EXPECT_EQ(Words(problems), QStringList({ "Vaultec", "Brahmin", "Nuka" }));
    EXPECT_EQ(problems[1].Field.Kind, tfOptionText);
    EXPECT_EQ(problems[2].Field.Kind, tfFloatMessage);

    // Adding returns true for a new word. A second spelling that differs only in case is refused.
    // The checker knows the added words at once, as the next Check shows.
    EXPECT_TRUE(ProjectSpelling::AddToProjectDictionary(p, checker, "Brahmin"));
    EXPECT_FALSE(ProjectSpelling::AddToProjectDictionary(p, checker, "brahmin"));
    EXPECT_TRUE(ProjectSpelling::AddToProjectDictionary(p, checker, "Vaultec"));
    EXPECT_EQ(Words(ProjectSpelling::Check(p, checker)), QStringList({ "Nuka" }));

    // Saved in the project file and read back into a fresh checker.
    const QString path = FDir.filePath("words.tlw");
    ASSERT_TRUE(p.SaveToFile(path));
    // The words are saved as a JSON array with CRLF line ends and two-space indent steps.
    EXPECT_TRUE(TestSupport::ReadFile(path).contains("\"projectDictionary\": [\r\n    \"Brahmin\",\r\n    \"Vaultec\"\r\n  ]"));
    TDialogueProject loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(loaded.ProjectDictionary(), QStringList({ "Brahmin", "Vaultec" }));
    TSpellChecker fresh;
    Load(fresh, "en-US");
    // A fresh checker knows no project words until SetProjectWords hands it the loaded list.
    fresh.SetProjectWords(loaded.ProjectDictionary());
    EXPECT_EQ(Words(ProjectSpelling::Check(loaded, fresh)), QStringList({ "Nuka" }));

    // Without words the key is not written; a hand-edited one of the wrong
    // kind is passed over.
    TDialogueProject plain;
    ASSERT_TRUE(plain.SaveToFile(FDir.filePath("plain.tlw")));
    EXPECT_FALSE(TestSupport::ReadFile(FDir.filePath("plain.tlw")).contains("projectDictionary"));
    QByteArray edited = TestSupport::ReadFile(path);
    // Replacing a string with the number 42 leaves a non-string entry. Loading skips it and keeps
    // the rest.
    edited.replace("\"Brahmin\"", "42");
    TestSupport::WriteFile(FDir.filePath("edited.tlw"), edited);
    TDialogueProject lenient;
    ASSERT_TRUE(lenient.LoadFromFile(FDir.filePath("edited.tlw")));
    EXPECT_EQ(lenient.ProjectDictionary(), QStringList({ "Vaultec" }));
}

TEST_F(Spelling, WithoutAnyDictionarySpellingIsOffAndFlagsNothing)
{
    QTemporaryDir empty;
    EXPECT_TRUE(SpellDictionaries::Find({ empty.path() }).isEmpty());
    EXPECT_FALSE(SpellDictionaries::Choose({}, "en-US").has_value());
    TSpellChecker checker;
    // Before any Load, the checker accepts every word and suggests nothing, so a project check
    // finds no problems.
    EXPECT_FALSE(checker.IsLoaded());
    EXPECT_TRUE(checker.IsCorrect("zzzq"));
    EXPECT_TRUE(checker.Suggestions("zzzq").isEmpty());
    TDialogueProject p;
    p.AddNode(ntNPCDialogue)->SetText(QStringLiteral("zzzq qqqz"));
    EXPECT_TRUE(ProjectSpelling::Check(p, checker).isEmpty());
    // Files that vanished or cannot be read are refused with the reason.
    EXPECT_FALSE(checker.Load({ "xx_XX", empty.filePath("xx.aff"), empty.filePath("xx.dic") }));
    // The reason given for the refusal names the file that could not be read.
    EXPECT_TRUE(checker.Error().contains("xx.dic"));
}
