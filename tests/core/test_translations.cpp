// Translations: kept in the project file, handed out as PO template and PO
// files, taken back from PO files, and written as a locale's message file.

#include "export/ExportLog.h"
#include "export/GettextPoFile.h"
#include "export/PoCatalogue.h"
#include "export/TranslatedMessagesFormat.h"
#include "export/TranslationCatalogue.h"
#include "interchange/FormatRegistry.h"
#include "interchange/PoImporter.h"
#include "model/DialogueTypes.h"
#include "model/LocaleEncodings.h"
#include "tests/core/test_game_fixtures.h"
#include "tests/core/test_po_support.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace GameFixtures;
using PoSupport::MsgfmtComplaints;

namespace {

// This locale is the key that Translations() is indexed by throughout these tests.
const QString German = QStringLiteral("de-DE");

// The fixture builds the fixture project in a temporary folder. The whole suite is skipped without
// msgfmt, because written PO files are validated with it.
class TranslationFiles : public testing::Test {
protected:
    void SetUp() override
    {
        if (!PoSupport::HaveMsgfmt())
            GTEST_SKIP() << "msgfmt (Debian package gettext) is not installed";
        ASSERT_TRUE(FDir.isValid());
        BuildBrana(FProject);
    }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    // Writes through the registry's format; the written file must check clean.
    TFormatResult Export(const QString& key, const QString& locale, const QString& name)
    {
        TExportLog log;
        // The context ties the options to a log. Without a locale the plain Writer is used; with
        // one, the LocaleWriter for that key.
        TFormatContext context{ TExportOptions(), log };
        context.Options.OutputPath = Path(name);
        context.Options.LocaleFilter = locale;
        const TDialogueFormat* format = locale.isEmpty() ? TFormatRegistry::Instance().Writer(key)
                                                         : TFormatRegistry::Instance().LocaleWriter(key);
        EXPECT_NE(format, nullptr) << qPrintable(key);
        const TFormatResult result = format->Write(&FProject, context);
        EXPECT_TRUE(result.Success) << qPrintable(result.Errors.join('\n'));
        // The msg format writes a game message file, not a PO file, so msgfmt is not asked to
        // check it.
        if (key != QLatin1String("msg"))
            EXPECT_EQ(MsgfmtComplaints(Path(name)), QString()) << qPrintable(name);
        return result;
    }
    QString ExportText(const QString& key, const QString& locale, const QString& name)
    {
        Export(key, locale, name);
        return QString::fromUtf8(TestSupport::ReadFile(Path(name)));
    }

    // Every empty msgstr of an exported PO file filled as a translator's
    // tool would: "DE " and the source, through a plain text edit.
    QString Filled(const QString& poName, const QString& name)
    {
        const QString text = QString::fromUtf8(TestSupport::ReadFile(Path(poName)));
        // PoSupport::Filled puts the prefix before each source text in the empty msgstr lines.
        // msgfmt must accept the result before anything imports it.
        TestSupport::WriteFile(Path(name), PoSupport::Filled(text, QStringLiteral("DE ")).toUtf8());
        EXPECT_EQ(MsgfmtComplaints(Path(name)), QString());
        return Path(name);
    }

    QString Translation(qint32 number) const
    {
        // value() gives defaults at each step, so a missing locale or number yields an empty
        // string instead of failing.
        return FProject.Translations().value(German).Messages.value(number).Text;
    }

    QTemporaryDir FDir;
    TDialogueProject FProject;
};

// Entries of a PO text by msgctxt.
QStringList Contexts(const QString& po)
{
    QStringList list;
    // This captures the text of each msgctxt line in document order. The header entry has no
    // msgctxt and is not listed.
    static const QRegularExpression ctxt(QStringLiteral("msgctxt \"([^\"]*)\""));
    for (auto it = ctxt.globalMatch(po); it.hasNext();)
        list << it.next().captured(1);
    return list;
}

TEST_F(TranslationFiles, TemplateHasOneEntryPerLineWithItsContextAndNoPlurals)
{
    // Two lines with the same words stay two entries, apart by number.
    Option(FProject.FindNode(QStringLiteral("Node003")), QStringLiteral("I will."), QStringLiteral("Node999"))
        ->MsgNumber = 122;
    FProject.FindNode(QStringLiteral("Node002"))->SetSpeaker(QStringLiteral("Brana"));
    const QString pot = ExportText(QStringLiteral("pot"), QString(), QStringLiteral("brana.pot"));

    // Contexts follow message number order, giving 17 entries here. Together with the header, that
    // makes the 18 empty msgstr lines counted below.
    EXPECT_EQ(Contexts(pot), (QStringList{ "100", "101", "102", "103", "104", "105", "110", "111", "112", "120",
                                           "121", "122", "130", "131", "140", "141", "150" }));
    EXPECT_EQ(pot.count(QLatin1String("msgid \"I will.\"")), 2);
    EXPECT_FALSE(pot.contains(QLatin1String("msgid_plural")));
    EXPECT_TRUE(pot.contains(QLatin1String("\"Project-Id-Version: Brana\\n\"")));
    EXPECT_TRUE(pot.contains(QLatin1String("\"Content-Type: text/plain; charset=UTF-8\\n\"")));
    EXPECT_TRUE(pot.contains(QLatin1String("#. Node type: NPC Dialogue\n#. Speaker: Brana\n#. Node ID: Node002\n"
                                           "#: dialog/brana.msg:110\nmsgctxt \"110\"\n")));
    EXPECT_TRUE(pot.contains(QLatin1String("#. Player option 2 of node Node002 (NPC Dialogue (Brana))\n"
                                           "#. Answers: \"Raiders smashed it last spring. Nobody here can fix it.\"\n")));
    EXPECT_TRUE(pot.contains(QLatin1String("#. Node type: Combat Trigger\n")));
    // The end node has no text and gives no entry; every msgstr is empty.
    EXPECT_EQ(pot.count(QLatin1String("msgstr \"\"")), 18);   // the header's too
}

TEST_F(TranslationFiles, NewLinesGetTheirNumbersAsTheGameExportGivesThem)
{
    // The new node and float message have no number yet. Exporting the template fills the next
    // free numbers after 105: the node gets 106 and the float message 107, so MessagesNumbered is
    // 2.
    TDialogueNode* node = Add(FProject, QStringLiteral("Node010"), ntNPCDialogue, QStringLiteral("Fresh line."));
    FProject.FloatMessages().push_back(std::make_unique<TFloatMessage>());
    FProject.FloatMessages().back()->Text = QStringLiteral("Hot today.");
    const TFormatResult result = Export(QStringLiteral("pot"), QString(), QStringLiteral("brana.pot"));
    EXPECT_EQ(result.MessagesNumbered, 2);
    EXPECT_EQ(node->MsgNumber(), 106);
    const QString pot = QString::fromUtf8(TestSupport::ReadFile(Path(QStringLiteral("brana.pot"))));
    EXPECT_TRUE(pot.contains(QLatin1String("#. Float message 1 over the NPC\n#: dialog/brana.msg:107\n")));
}

TEST_F(TranslationFiles, RoundTripBringsEveryTranslationBack)
{
    Export(QStringLiteral("po"), German, QStringLiteral("de.po"));
    const QString filled = Filled(QStringLiteral("de.po"), QStringLiteral("de_filled.po"));

    // Import matches entries by msgctxt number and applies all 16 filled entries. It adds de-DE to
    // the project's locales but leaves the source texts of nodes unchanged.
    const TPoImportReport report = TPoImporter::Import(FProject, German, filled);
    ASSERT_TRUE(report.Success) << qPrintable(report.Errors.join('\n'));
    EXPECT_EQ(report.Applied, 16);
    EXPECT_TRUE(report.LocaleAdded);
    EXPECT_TRUE(FProject.Locales().contains(German));
    EXPECT_EQ(Translation(111), QStringLiteral("DE I could take a look at it, if the price is right."));
    EXPECT_EQ(FProject.FindNode(QStringLiteral("Node001"))->Text(),
              QStringLiteral("Water's two caps a cup, stranger. Drink or move along."));

    // Exported again, the file is the translator's, header dates aside.
    const QString again = ExportText(QStringLiteral("po"), German, QStringLiteral("de_again.po"));
    // PO headers carry creation and revision dates that differ between writes, so those header
    // lines are removed before comparing.
    auto withoutDates = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("\"(POT-Creation|PO-Revision)-Date: [^\"]*\"\n")));
    };
    EXPECT_EQ(withoutDates(again), withoutDates(QString::fromUtf8(TestSupport::ReadFile(filled))));

    // A second import of the same file changes nothing.
    const TPoImportReport second = TPoImporter::Import(FProject, German, filled);
    EXPECT_EQ(second.Applied, 0);
    EXPECT_EQ(second.Unchanged, 16);
    EXPECT_FALSE(second.Changed());
}

TEST_F(TranslationFiles, SourceEditedAfterTranslationIsFuzzyOnTheNextExport)
{
    // This stores a translation made against the old source. Changing the node text afterwards
    // makes the stored source differ from the current one, which StatusOf reports as tnStale.
    FProject.Translations()[German].Messages.insert(
        100, { QStringLiteral("Wasser, zwei Kronkorken."), QStringLiteral("Water's two caps a cup, stranger. Drink or move along.") });
    FProject.FindNode(QStringLiteral("Node001"))->SetText(QStringLiteral("Water's three caps a cup now."));
    const TTranslationCatalogue catalogue(FProject);
    EXPECT_EQ(Translations::StatusOf(&FProject.Translations()[German].Messages[100], catalogue.Find(100)->Source), tnStale);

    const QString po = ExportText(QStringLiteral("po"), German, QStringLiteral("de.po"));
    // A stale entry is written with the fuzzy flag and the old source as a "#|" previous msgid,
    // followed by the current msgid and the kept translation.
    EXPECT_TRUE(po.contains(QLatin1String("#, fuzzy\n#| msgid \"Water's two caps a cup, stranger. Drink or move along.\"\n"
                                          "msgctxt \"100\"\nmsgid \"Water's three caps a cup now.\"\n"
                                          "msgstr \"Wasser, zwei Kronkorken.\"\n")))
        << qPrintable(po);
    // Fuzzy lines are not shipped: the message file keeps the source.
    const TTranslatedMessagesFormat::TBuilt built = TTranslatedMessagesFormat::Build(FProject, German);
    // The only translation is fuzzy, so Translated is 0 and message 100 carries the current source
    // text.
    EXPECT_EQ(built.Translated, 0);
    EXPECT_TRUE(QString::fromLatin1(built.Bytes).contains(QLatin1String("{100}{}{Water's three caps a cup now.}")));
}

TEST_F(TranslationFiles, ImportReportsWhatItCannotApply)
{
    Export(QStringLiteral("po"), German, QStringLiteral("de.po"));
    QString text = QString::fromUtf8(TestSupport::ReadFile(Filled(QStringLiteral("de.po"), QStringLiteral("f.po"))));
    // A line the project no longer has, and one whose source was edited
    // after the file went out.
    text += QStringLiteral("\nmsgctxt \"777\"\nmsgid \"Gone line.\"\nmsgstr \"Weg.\"\n");
    // Message 105 now has a msgid the project does not hold, as if the source had been edited
    // after export. Import still stores the translation, marks it fuzzy and records the new
    // source, while the project's own option text stays "Never mind.".
    text.replace(QStringLiteral("msgid \"Never mind.\"\nmsgstr \"DE Never mind.\""),
                 QStringLiteral("msgid \"Never mind, then.\"\nmsgstr \"Schon gut.\""));
    TestSupport::WriteFile(Path(QStringLiteral("f.po")), text.toUtf8());

    // Applied stays at 16: the entry for 777 is reported as unknown and not stored, and 105 is
    // counted as applied while also being listed under SourceChanged.
    const TPoImportReport report = TPoImporter::Import(FProject, German, Path(QStringLiteral("f.po")));
    ASSERT_TRUE(report.Success) << qPrintable(report.Errors.join('\n'));
    EXPECT_EQ(report.Applied, 16);
    ASSERT_EQ(report.Unknown.size(), 1);
    EXPECT_EQ(report.Unknown[0].Number, QStringLiteral("777"));
    ASSERT_EQ(report.SourceChanged.size(), 1);
    EXPECT_EQ(report.SourceChanged[0].Number, QStringLiteral("105"));
    EXPECT_FALSE(FProject.Translations()[German].Messages.contains(777));
    const TTranslation changed = FProject.Translations()[German].Messages.value(105);
    EXPECT_TRUE(changed.Fuzzy);
    EXPECT_EQ(changed.Source, QStringLiteral("Never mind, then."));
    EXPECT_EQ(FProject.FindNode(QStringLiteral("Node001"))->PlayerOptions()[4]->Text, QStringLiteral("Never mind."));
    // Lines() turns the report into text lines, one for each finding.
    const QString lines = report.Lines().join('\n');
    EXPECT_TRUE(lines.contains(QLatin1String("unknown 777: \"Gone line.\""))) << qPrintable(lines);
    EXPECT_TRUE(lines.contains(QLatin1String("source changed 105"))) << qPrintable(lines);
}

TEST_F(TranslationFiles, FilesThatMustNotBeAppliedChangeNothing)
{
    // %1 is the project name and %2 the language. Each case breaks the header or the syntax in one
    // way.
    const QString header = QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: %1\\n\"\n"
                                          "\"Language: %2\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n");
    const QString entry = QStringLiteral("msgctxt \"100\"\nmsgid \"Water's two caps a cup, stranger. Drink or move along.\"\n"
                                         "msgstr \"Wasser.\"\n");
    struct TCase {
        const char* Name;
        QString Text;
        const char* Error;   // a piece of the first error
    } cases[] = {
        { "broken", header.arg("Brana", "de_DE") + entry + QStringLiteral("\nmsgctxt \"101\"\nmsgid \"unclosed\nmsgstr \"x\"\n"),
          "broken.po:" },
        { "unchecked", header.arg("Brana", "de_DE") + QStringLiteral("msgctxt \"101\"\nmsgid \"What happened to the old pump?\\n\"\n"
                                                                     "msgstr \"Was?\"\n"),
          "unchecked.po:" },
        { "empty", QString(), "holds no messages" },
        { "binary", QString::fromLatin1("\x01\x02\xff\xfe garbage {"), "binary.po:" },
        { "other-project", header.arg("Town Guard", "de_DE") + entry, "made for the project \"Town Guard\"" },
        { "other-language", header.arg("Brana", "fr") + entry, "a translation into fr" },
    };
    // For each bad file, the import must fail with an error, leave the document text as it was and
    // add no locale. DocumentText before and after shows whether anything changed.
    for (const TCase& c : cases) {
        const QString path = Path(QString::fromLatin1(c.Name) + QStringLiteral(".po"));
        TestSupport::WriteFile(path, c.Text.toUtf8());
        const QString before = TestSupport::DocumentText(FProject);
        const TPoImportReport report = TPoImporter::Import(FProject, German, path);
        EXPECT_FALSE(report.Success) << c.Name;
        ASSERT_FALSE(report.Errors.isEmpty()) << c.Name;
        EXPECT_TRUE(report.Errors.join('\n').contains(QLatin1String(c.Error))) << c.Name << ": "
                                                                              << qPrintable(report.Errors.join('\n'));
        EXPECT_EQ(TestSupport::DocumentText(FProject), before) << c.Name;
        EXPECT_FALSE(FProject.Locales().contains(German)) << c.Name;
    }
    // A broken file's errors carry the line the parser stopped at.
    const TPoImportReport broken = TPoImporter::Import(FProject, German, Path(QStringLiteral("broken.po")));
    // The pattern needs a line number of two or more digits starting with 1. The unclosed msgid
    // lies past the header and the first entry, so it falls in that range.
    EXPECT_TRUE(broken.Errors.first().contains(QRegularExpression(QStringLiteral("broken\\.po:1[0-9]+: "))))
        << qPrintable(broken.Errors.join('\n'));

    // Told to, the other project's file is taken.
    TPoImporter::TOptions any;
    // AnyProject lets a file made for another project be applied; the report marks this with
    // OtherProject.
    any.AnyProject = true;
    const TPoImportReport forced = TPoImporter::Import(FProject, German, Path(QStringLiteral("other-project.po")), any);
    EXPECT_TRUE(forced.Success);
    EXPECT_TRUE(forced.OtherProject);
    EXPECT_EQ(Translation(100), QStringLiteral("Wasser."));
}

TEST_F(TranslationFiles, ProjectFileKeepsTranslationsAndLeavesOthersAsTheyWere)
{
    const QString plain = Path(QStringLiteral("plain.tlw"));
    FProject.SaveToFile(plain);
    // Without translations, the saved project holds no translations key.
    EXPECT_FALSE(TestSupport::ReadFile(plain).contains("translations"));

    // The translation text contains CRLF and has its third field set. ru-RU has only an encoding
    // and no messages, yet it must still survive the round trip.
    FProject.Translations()[German].Messages.insert(100, { QStringLiteral("Wasser.\r\nZwei."), QStringLiteral("Water."), true });
    FProject.Translations()[QStringLiteral("ru-RU")].Encoding = QStringLiteral("UTF-8");
    const QString path = Path(QStringLiteral("translated.tlw"));
    FProject.SaveToFile(path);
    TDialogueProject loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(loaded.Translations(), FProject.Translations());

    // A hand-edited entry without its number fails the load and says where.
    QByteArray bytes = TestSupport::ReadFile(path);
    // Deleting the number key and its comma leaves valid JSON without a number, which the load
    // must refuse.
    bytes.replace("\"number\": 100,", "");
    TestSupport::WriteFile(path, bytes);
    // RaisedError catches the error the load raises. Its text must name the missing key and the
    // locale it belongs to.
    const QString error = TestSupport::RaisedError([&] { TDialogueProject p; p.LoadFromFile(path); });
    EXPECT_TRUE(error.contains(QLatin1String("\"number\""))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QLatin1String("translations of de-DE"))) << qPrintable(error);
}

TEST_F(TranslationFiles, MessageFileOfALocale)
{
    // Without translations it is the game export's message file.
    TExportLog log;
    TFormatContext context{ TExportOptions(), log };
    context.Options.OutputPath = Path(QStringLiteral("game"));
    // The plain game export writes brana.msg into the game folder. With no German translations,
    // the locale file must match it byte for byte.
    ASSERT_TRUE(TFormatRegistry::Instance().Writer(QStringLiteral("game"))->Write(&FProject, context).Success);
    const QByteArray game = TestSupport::ReadFile(Path(QStringLiteral("game/brana.msg")));
    EXPECT_EQ(TTranslatedMessagesFormat::Build(FProject, German).Bytes, game);

    // Russian in its code page; what the code page lacks is reported.
    const QString russian = QStringLiteral("ru-RU");
    FProject.Translations()[russian].Messages.insert(
        100, { QStringLiteral("Вода — две крышки ♥."), FProject.FindNode(QStringLiteral("Node001"))->Text() });
    const TTranslatedMessagesFormat::TBuilt built = TTranslatedMessagesFormat::Build(FProject, russian);
    // ru-RU defaults to Windows-1251. One translated line plus 15 that fall back to their source
    // make up the 16 lines.
    EXPECT_EQ(built.CodePage, QStringLiteral("Windows-1251"));
    EXPECT_EQ(built.Translated, 1);
    EXPECT_EQ(built.Fallbacks, 15);
    // The expected prefix is message 100 in that code page, with the character it cannot hold
    // written as a question mark. On failure, the hex of the first 40 bytes is shown.
    EXPECT_TRUE(built.Bytes.startsWith(QByteArray("{100}{}{\xc2\xee\xe4\xe0 \x97 \xe4\xe2\xe5 \xea\xf0\xfb\xf8\xea\xe8 ?.}\r\n")))
        << built.Bytes.left(40).toHex().constData();
    ASSERT_EQ(built.Warnings.size(), 1);
    // The single warning names the character that could not be encoded.
    EXPECT_TRUE(built.Warnings[0].contains(QStringLiteral("♥")));

    // UTF-8 when the user chooses it.
    FProject.Translations()[russian].Encoding = QStringLiteral("UTF-8");
    // Once UTF-8 is chosen, the text is written unchanged, heart included.
    EXPECT_TRUE(TTranslatedMessagesFormat::Build(FProject, russian).Bytes.startsWith(
        QStringLiteral("{100}{}{Вода — две крышки ♥.}").toUtf8()));
    // Exporting through the msg key skips the msgfmt check and must report exactly the one written
    // file.
    const TFormatResult written = Export(QStringLiteral("msg"), russian, QStringLiteral("ru.msg"));
    EXPECT_EQ(written.FilesGenerated, QStringList{ Path(QStringLiteral("ru.msg")) });
}

TEST(LocaleEncodings, DefaultCodePageByLanguage)
{
    // The language part decides the code page, whatever its case and whether it uses a hyphen or
    // an underscore. Chinese gets UTF-8, and an empty locale gets Windows-1252.
    const std::pair<const char*, const char*> cases[] = {
        { "en-US", "Windows-1252" }, { "de_DE", "Windows-1252" }, { "pt-BR", "Windows-1252" },
        { "ru-RU", "Windows-1251" }, { "uk", "Windows-1251" },    { "BG-bg", "Windows-1251" },
        { "cs-CZ", "Windows-1250" }, { "pl-PL", "Windows-1250" }, { "hu", "Windows-1250" },
        { "el-GR", "Windows-1253" }, { "tr-TR", "Windows-1254" }, { "lt-LT", "Windows-1257" },
        { "zh-CN", "UTF-8" },        { "", "Windows-1252" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleEncodings::DefaultFor(QString::fromLatin1(c.first)), QString::fromLatin1(c.second)) << c.first;
}

} // namespace
