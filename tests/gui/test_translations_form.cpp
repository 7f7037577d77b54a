// The Translations window: locales with their counts, the line table with
// in-place edits and the status filter, the undo hook, and the PO and
// message file buttons.

#include "editors/TranslationsForm.h"
#include "editors/TranslationsModel.h"
#include "shell/ThemeManager.h"
#include "tests/core/test_game_fixtures.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace GameFixtures;

namespace {

// Drives the translations window against a fixture project, catching every prompt and message
// through injected callbacks instead of real dialogs. Open builds the form with an undo hook that
// counts calls in UndoPoints. Text, path and yes/no questions get the canned Answer and YesNo and
// are logged in Questions, while shown messages go to Messages. Tests set these before clicking a
// button, then check the project, the line model, the locale table and the counts. The fixture
// project has two locales and one newly added line with no message number.
class TranslationsFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        BuildBrana(Project);
        // en-US is listed first and de-DE second; the form opens on de-DE.
        Project.Locales() = QStringList{ QStringLiteral("en-US"), QStringLiteral("de-DE") };
        // A line added since the last export has no number yet.
        Add(Project, QStringLiteral("Node010"), ntNPCDialogue, QStringLiteral("New line."));
    }

    void Open(QSize size = QSize())
    {
        // Each call replaces the form, so a test may open it again; Form is declared after
        // Project, so it is destroyed first and its callbacks never outlive the fixture.
        Form = std::make_unique<TTranslationsForm>(nullptr, &Project, [this] { ++UndoPoints; });
        Form->SetAskText([this](QWidget*, const QString& title, const QString&) {
            Questions << title;
            return Answer;
        });
        // Save and open prompts share one stub that logs the title and proposed name joined by "|"
        // and returns Answer; an empty Answer acts as a cancel.
        auto file = [this](QWidget*, const QString& title, const QString& proposed, const QString&) {
            Questions << title + QLatin1Char('|') + proposed;
            return Answer;
        };
        Form->SetAskSavePath(file);
        Form->SetAskOpenPath(file);
        Form->SetAskYesNo([this](QWidget*, const QString& text) {
            Questions << text;
            return YesNo;
        });
        Form->SetMessageSink([this](QWidget*, const QString& text) { Messages << text; });
        // The default, invalid size keeps the form's own size.
        if (size.isValid())
            Form->resize(size);
        Form->show();
    }

    // Cell and Text read the line model directly, and LocaleRow joins one locale table row with
    // "|" so it can be compared in one go.
    QModelIndex Cell(int row, int column) const { return Form->LineModel()->index(row, column); }
    QString Text(int row, int column) const { return Cell(row, column).data().toString(); }
    QString LocaleRow(int row) const { return FormKit::ReportRow(Form->LocaleTable(), row).join(QLatin1Char('|')); }

    TDialogueProject Project;
    std::unique_ptr<TTranslationsForm> Form;
    int UndoPoints = 0;
    QString Answer;
    bool YesNo = false;
    QStringList Questions;
    QStringList Messages;
};

TEST_F(TranslationsFormTest, OpensOnTheFirstTargetLocaleWithEveryLineNumbered)
{
    Open();
    // The new line gets message number 106 when the form opens.
    EXPECT_EQ(UndoPoints, 1);   // numbering the new line is a change
    EXPECT_EQ(Project.FindNode(QStringLiteral("Node010"))->MsgNumber(), 106);
    EXPECT_EQ(Form->CurrentLocale(), QStringLiteral("de-DE"));
    EXPECT_EQ(Form->LocaleTable()->rowCount(), 2);
    // The first number is the untranslated count: here all 17 lines.
    EXPECT_EQ(LocaleRow(1), QStringLiteral("de-DE|17|0|0"));
    ASSERT_EQ(Form->LineModel()->rowCount(), 17);
    EXPECT_EQ(Text(0, TTranslationsModel::colNumber), QStringLiteral("100"));
    EXPECT_EQ(Text(0, TTranslationsModel::colContext), QStringLiteral("NPC Dialogue"));
    EXPECT_EQ(Text(1, TTranslationsModel::colContext), QStringLiteral("Player option"));
    EXPECT_EQ(Text(0, TTranslationsModel::colStatus), QStringLiteral("untranslated"));
    EXPECT_EQ(Form->CountsLabel()->text(),
              QStringLiteral("17 lines: 0 translated, 17 untranslated, 0 stale, 0 fuzzy"));
    // Only the translation is edited in place.
    EXPECT_FALSE(Form->LineModel()->flags(Cell(0, TTranslationsModel::colSource)) & Qt::ItemIsEditable);
    EXPECT_TRUE(Form->LineModel()->flags(Cell(0, TTranslationsModel::colTranslation)) & Qt::ItemIsEditable);
}

TEST_F(TranslationsFormTest, EditingInPlaceRecordsAnUndoPointPerChange)
{
    Open();
    UndoPoints = 0;
    QTableView* view = Form->LineTable();
    view->setFocus();
    // Focus plus a current index on the translation cell let a typed key open the editor.
    view->setCurrentIndex(Cell(0, TTranslationsModel::colTranslation));
    // Typed as a user would: the key starts the editor, Enter commits.
    QTest::keyClicks(view, QStringLiteral("W"));
    QLineEdit* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("W"));
    QTest::keyClicks(editor, QStringLiteral("asser."));
    EXPECT_EQ(editor->text(), QStringLiteral("Wasser."));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the delegate commits in a queued call
    // The committed text is stored under the line's message number, 100, in the de-DE
    // translations.
    EXPECT_EQ(Project.Translations().value(QStringLiteral("de-DE")).Messages.value(100).Text, QStringLiteral("Wasser."));
    EXPECT_EQ(UndoPoints, 1);
    EXPECT_EQ(Text(0, TTranslationsModel::colStatus), QStringLiteral("translated"));
    // One fewer untranslated line.
    EXPECT_EQ(LocaleRow(1), QStringLiteral("de-DE|16|0|0"));
    EXPECT_TRUE(Form->Editor().Changed());

    // The same text again is no change; an emptied cell removes it.
    EXPECT_FALSE(Form->LineModel()->setData(Cell(0, TTranslationsModel::colTranslation), QStringLiteral("Wasser."), Qt::EditRole));
    EXPECT_TRUE(Form->LineModel()->setData(Cell(0, TTranslationsModel::colTranslation), QString(), Qt::EditRole));
    EXPECT_EQ(UndoPoints, 2);
    EXPECT_TRUE(Project.Translations().isEmpty());
}

TEST_F(TranslationsFormTest, StatusFilterAndCountsFollowTheProject)
{
    TLocaleTranslations& de = Project.Translations()[QStringLiteral("de-DE")];
    de.Messages.insert(100, { QStringLiteral("Wasser."), QStringLiteral("an older source") });
    de.Messages.insert(101, { QStringLiteral("Die Pumpe?"), QStringLiteral("What happened to the old pump?") });
    de.Messages.insert(102, { QStringLiteral("Karawane."), QStringLiteral("The caravan master sent me. The well needs cleaning."), true });
    Open();
    EXPECT_EQ(LocaleRow(1), QStringLiteral("de-DE|14|1|1"));
    // -1 clears the filter; for the others only the first three rows are read, which is enough
    // because each filter leaves one line.
    const std::pair<int, QStringList> cases[] = {
        { tnStale, { "100" } }, { tnTranslated, { "101" } }, { tnFuzzy, { "102" } }, { -1, {} } };
    for (const auto& c : cases) {
        Form->SetStatusFilter(c.first);
        QStringList numbers;
        for (int row = 0; row < Form->LineModel()->rowCount() && row < 3; ++row)
            numbers << Text(row, TTranslationsModel::colNumber);
        if (c.first >= 0)
            EXPECT_EQ(numbers, c.second) << c.first;
        else
            EXPECT_EQ(Form->LineModel()->rowCount(), 17);
    }
}

TEST_F(TranslationsFormTest, AddLocaleAndEncoding)
{
    Open();
    UndoPoints = 0;
    // Spaces are trimmed and the match ignores case, so this code matches de-DE and nothing is
    // added.
    Answer = QStringLiteral(" DE-de ");
    Form->AddLocaleButton()->click();   // present in another letter case
    EXPECT_EQ(UndoPoints, 0);
    Answer = QStringLiteral("ru-RU");
    // A new locale is appended, selected and given a default encoding; choosing another encoding
    // stores it and records a second undo point.
    Form->AddLocaleButton()->click();
    EXPECT_EQ(UndoPoints, 1);
    EXPECT_EQ(Project.Locales().last(), QStringLiteral("ru-RU"));
    EXPECT_EQ(Form->CurrentLocale(), QStringLiteral("ru-RU"));
    EXPECT_EQ(Form->EncodingPicker()->currentText(), QStringLiteral("Windows-1251"));
    Form->EncodingPicker()->setCurrentText(QStringLiteral("UTF-8"));
    Form->EncodingChosen();
    EXPECT_EQ(Project.Translations().value(QStringLiteral("ru-RU")).Encoding, QStringLiteral("UTF-8"));
    EXPECT_EQ(UndoPoints, 2);
}

TEST_F(TranslationsFormTest, ButtonsExportAndImportThroughTheFormats)
{
    QTemporaryDir dir;
    Open();
    Project.Translations()[QStringLiteral("de-DE")].Messages.insert(
        100, { QStringLiteral("Wasser."), Project.FindNode(QStringLiteral("Node001"))->Text() });
    Answer = QString();
    Form->ExportPoButton()->click();   // cancelled
    // The save prompt proposes the project name lowercased plus the locale with "_" for "-"; an
    // empty answer writes nothing and shows no message.
    EXPECT_EQ(Questions, QStringList{ QStringLiteral("Export PO File|brana_de_DE.po") });
    EXPECT_TRUE(Messages.isEmpty());

    Answer = dir.filePath(QStringLiteral("de.po"));
    Form->ExportPoButton()->click();
    Answer = dir.filePath(QStringLiteral("brana.pot"));
    Form->ExportPotButton()->click();
    Answer = dir.filePath(QStringLiteral("de.msg"));
    Form->ExportMessagesButton()->click();
    // One message per export, in click order.
    ASSERT_EQ(Messages.size(), 3);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Written: ") + dir.filePath(QStringLiteral("de.po"))));
    // A line with no translation carries its source text in the message file, so 16 of the 17
    // lines fall back.
    EXPECT_TRUE(Messages[2].contains(QLatin1String("17 messages in Windows-1252: 1 translated, 16 with the source text")))
        << qPrintable(Messages[2]);
    EXPECT_TRUE(TestSupport::ReadFile(dir.filePath(QStringLiteral("de.po"))).contains("msgstr \"Wasser.\""));
    // Message file lines take the form {number}{}{text} with CRLF endings.
    EXPECT_TRUE(TestSupport::ReadFile(dir.filePath(QStringLiteral("de.msg"))).startsWith("{100}{}{Wasser.}\r\n"));

    // A PO file of another project is imported only when the user says so.
    QByteArray po = TestSupport::ReadFile(dir.filePath(QStringLiteral("de.po")));
    // A changed project id marks the file as another project's, and the second edit gives one more
    // line a translation for the import to apply.
    po.replace("Project-Id-Version: Brana", "Project-Id-Version: Town");
    po.replace("msgid \"What happened to the old pump?\"\nmsgstr \"\"", "msgid \"What happened to the old pump?\"\nmsgstr \"Pumpe?\"");
    TestSupport::WriteFile(dir.filePath(QStringLiteral("town.po")), po);
    Messages.clear();
    UndoPoints = 0;
    Answer = dir.filePath(QStringLiteral("town.po"));
    YesNo = false;
    // With the confirmation refused, the import stops with a message and records no undo point.
    Form->ImportPoButton()->click();
    EXPECT_TRUE(Messages.value(0).startsWith(QStringLiteral("Nothing was imported."))) << qPrintable(Messages.value(0));
    EXPECT_EQ(UndoPoints, 0);
    YesNo = true;
    Form->ImportPoButton()->click();
    EXPECT_TRUE(Messages.value(1).contains(QLatin1String("Applied: 1"))) << qPrintable(Messages.value(1));
    EXPECT_EQ(UndoPoints, 1);
    // The imported line is now translated, so the untranslated count falls from 16 to 15.
    EXPECT_EQ(LocaleRow(1), QStringLiteral("de-DE|15|0|0"));
}

TEST_F(TranslationsFormTest, RendersInEveryThemeAtDefaultAndMinimumSize)
{
    // A long translation gives the line table wide content to lay out.
    Project.Translations()[QStringLiteral("de-DE")].Messages.insert(
        100, { QStringLiteral("Wasser kostet zwei Kronkorken den Becher, Fremder."), QStringLiteral("older") });
    for (int style = 0; style < ThemeStyleCount; ++style) {
        TThemeManager::ApplyTheme(TThemeStyle(style));
        // Both the default size and the smallest size are grabbed, opening the form again for
        // each.
        for (const QSize size : { QSize(940, 560), QSize(760, 420) }) {
            Open(size);
            // A short wait lets the shown form lay out before it is grabbed.
            QTest::qWait(1);
            const QImage image = Form->grab().toImage();
            EXPECT_EQ(image.size(), size);
            // Every button's caption fits it.
            for (QPushButton* button : Form->findChildren<QPushButton*>())
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 12,
                          button->width())
                    << qPrintable(button->text());
            // Images are saved only when TLW_GRAB_DIR is set.
            const QString dir = qEnvironmentVariable("TLW_GRAB_DIR");
            if (!dir.isEmpty())
                image.save(dir + QStringLiteral("/translations_%1_%2.png").arg(style).arg(size.width()));
        }
    }
    // Sets amber again so later tests start from it.
    TThemeManager::ApplyTheme(tsAmber);
}

}
