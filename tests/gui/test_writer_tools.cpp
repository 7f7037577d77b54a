// The writer's tools in the main window: find and replace with one undo
// step, go to node, spelling with a dictionary written by the test and
// without any, statistics and the voice script export.

#include "canvas/NodeCanvas.h"
#include "document/DialogueDocument.h"
#include "editors/FindReplaceForm.h"
#include "editors/GoToNodeForm.h"
#include "editors/SearchResultModel.h"
#include "editors/SpellUnderline.h"
#include "editors/SpellingForm.h"
#include "editors/SpellingSession.h"
#include "editors/StatisticsForm.h"
#include "tests/gui/test_main_support.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace MainTest;

namespace {

class WriterTools : public MainWindowTest {
protected:
    void SetUp() override
    {
        // Every test needs a fresh temporary folder for the Hunspell files written below; if it
        // could not be made, the rest of SetUp would have nowhere to put the dictionary.
        ASSERT_TRUE(Dictionaries.isValid());
        // Hunspell affix file: SET gives the encoding and TRY the letters used for suggestions; no
        // affix rules, so only the exact words in the .dic file count as known.
        TestSupport::WriteFile(Dictionaries.filePath("en_US.aff"), "SET UTF-8\nTRY esianrtolcdugmfphbyvkw\n");
        // The first line is the word count Hunspell expects, followed by the six known words;
        // "to", "Overseer", "doors" and "open" are left out on purpose so the spelling test has
        // exactly four problems.
        TestSupport::WriteFile(Dictionaries.filePath("en_US.dic"), "6\nhello\nthe\nvault\nis\nsafe\nwelcome\n");
        // Set before MainWindowTest::SetUp so the window it creates loads this dictionary at
        // start-up; that is why start-up logs nothing about spelling.
        TSpellingSession::Instance().SetDictionaryFolders({ Dictionaries.path() });
        // Saving and reopening runs the normal open path, which fills the project tree and panels
        // instead of only swapping the model.
        MainWindowTest::SetUp();
        // Opened from a file, so the tree and panels show it.
        TDialogueProject project;
        Fill(project);
        ASSERT_TRUE(project.SaveToFile(Path("tools.tlw")));
        // The open dialog is scripted: its next answer is this path, used up by the miOpenProject
        // trigger.
        Dialogs->OpenFiles.push_back(Path("tools.tlw"));
        Trigger("miOpenProject");
        ASSERT_EQ(Window->Project()->NodeCount(), 2);
    }
    void TearDown() override
    {
        // The spelling session is a process-wide singleton, so its folders are put back after the
        // window is gone, otherwise later tests would see only the temporary dictionary.
        MainWindowTest::TearDown();
        TSpellingSession::Instance().SetDictionaryFolders(SpellDictionaries::SystemFolders());
    }

    // Node001 "Welcome to the vault" (speaker Overseer) with an option
    // "Is the vault safe?"; Node002 "The vault is safe, Overseer."; a float
    // message "Vault doors open".
    static void Fill(TDialogueProject& p)
    {
        TDialogueNode* a = p.AddNode(ntNPCDialogue);
        a->SetText(QStringLiteral("Welcome to the vault"));
        a->SetSpeaker(QStringLiteral("Overseer"));
        a->SetX(3000);
        a->SetY(2000);
        a->AddOption()->Text = QStringLiteral("Is the vault safe?");
        // Node001 becomes the start node and its option gets no target, so Node002 counts as
        // unreachable in the statistics test.
        p.SetStartNodeID(a->ID());
        TDialogueNode* b = p.AddNode(ntNPCDialogue);
        b->SetText(QStringLiteral("The vault is safe, Overseer."));
        auto fm = std::make_unique<TFloatMessage>();
        fm->Text = QStringLiteral("Vault doors open");
        p.FloatMessages().push_back(std::move(fm));
    }

    TFindReplaceForm* OpenFind()
    {
        // The form is created lazily by the menu action, so FindReplaceWindow is only read after
        // the trigger.
        Trigger("miFindReplace");
        TFindReplaceForm* form = Window->FindReplaceWindow();
        EXPECT_NE(form, nullptr);
        return form;
    }

    QTemporaryDir Dictionaries;
};

}

TEST_F(WriterTools, EveryToolHasAMenuEntryAndAKey)
{
    EXPECT_EQ(Action("miFindReplace")->shortcut(), QKeySequence("Ctrl+Shift+F"));
    EXPECT_EQ(Action("miGoToNode")->shortcut(), QKeySequence("Ctrl+J"));
    EXPECT_EQ(Action("miShowGrid")->shortcut(), QKeySequence("Ctrl+G"));   // unchanged
    EXPECT_EQ(Action("miSpelling")->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(Action("miStatistics")->text(), "S&tatistics...");
    EXPECT_EQ(Action("miExportVoiceScript")->text(), "Export &Voice Script...");
    // With a dictionary, start-up says nothing about spelling.
    for (const QString& line : LogTexts())
        EXPECT_FALSE(line.contains("Spelling")) << line.toStdString();
}

TEST_F(WriterTools, FindFollowsTypingAfterAPauseAndSelectsTheNode)
{
    TFindReplaceForm* form = OpenFind();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // Typing only starts the debounce timer; results appear when it fires.
    QTest::keyClicks(form->FindEdit(), "vault");
    // Keystrokes only start the pause; the search runs once it ends.
    EXPECT_TRUE(form->TypingTimer()->isActive());
    EXPECT_EQ(form->Results()->rowCount(), 0);
    // Case-insensitive "vault" hits Node001 text, its option, Node002 text and the float message
    // "Vault doors open": 4 rows.
    QTRY_COMPARE(form->Results()->rowCount(), 4);
    EXPECT_EQ(form->StatusLabel()->text(), "4 matches.");

    // Only some field kinds.
    form->KindBox(tfFloatMessage)->setChecked(false);
    // Unticking the float message and option kinds filters at once without a new search: 4 - 2 = 2
    // rows, both node texts.
    form->KindBox(tfOptionText)->setChecked(false);
    EXPECT_EQ(form->Results()->rowCount(), 2);

    // Moving through the results selects the node on the canvas and in the tree.
    form->ResultView()->setFocus();
    // Row 1 is Node002's text, so changing the current row alone must move the selection.
    form->ResultView()->setCurrentIndex(form->Results()->index(1, 0));
    EXPECT_EQ(Window->SelectedNodeID(), "Node002");
    const QTreeWidget* tree = Window->findChild<QTreeWidget*>("tvProject");
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->data(0, Qt::UserRole).toString(), "Node002");

    // A bad regular expression is shown, in the error colour.
    form->RegexBox()->setChecked(true);
    form->FindEdit()->setText("vault(");
    // RunSearch is called directly instead of waiting for the timer, so the status can be checked
    // at once.
    form->RunSearch();
    EXPECT_TRUE(form->StatusLabel()->text().startsWith("Bad regular expression: "));
    EXPECT_EQ(form->Results()->rowCount(), 0);
}

TEST_F(WriterTools, ReplaceAllIsOneUndoStepAndLogsTheCount)
{
    TFindReplaceForm* form = OpenFind();
    ASSERT_NE(form, nullptr);
    form->FindEdit()->setText("vault");
    form->ReplaceEdit()->setText("shelter");
    // Whole words still matches case-insensitively, so "Vault" in the float message becomes
    // lower-case "shelter".
    form->WholeWordsBox()->setChecked(true);
    form->RunSearch();
    // Four replacements across three kinds of field must add only one undo step.
    const int undoBefore = Window->Document()->UndoStack()->index();
    form->ReplaceAllMatches();
    TDialogueProject& p = *Window->Project();
    EXPECT_EQ(p.NodeAt(0)->Text(), "Welcome to the shelter");
    EXPECT_EQ(p.NodeAt(0)->PlayerOptions()[0]->Text, "Is the shelter safe?");
    EXPECT_EQ(p.NodeAt(1)->Text(), "The shelter is safe, Overseer.");
    EXPECT_EQ(p.FloatMessages()[0]->Text, "shelter doors open");
    EXPECT_EQ(Window->Document()->UndoStack()->index(), undoBefore + 1);
    EXPECT_EQ(LogTexts().last(), "  Replaced 4 occurrence(s) of \"vault\" with \"shelter\".");
    EXPECT_TRUE(p.Modified());
    // The result list is emptied after Replace All.
    EXPECT_EQ(form->Results()->rowCount(), 0);

    // A single Undo must restore all four fields, including the capital V of "Vault".
    Window->Undo();
    TDialogueProject& restored = *Window->Project();
    EXPECT_EQ(restored.NodeAt(0)->Text(), "Welcome to the vault");
    EXPECT_EQ(restored.NodeAt(0)->PlayerOptions()[0]->Text, "Is the vault safe?");
    EXPECT_EQ(restored.NodeAt(1)->Text(), "The vault is safe, Overseer.");
    EXPECT_EQ(restored.FloatMessages()[0]->Text, "Vault doors open");
}

TEST_F(WriterTools, ReplaceOneReplacesTheChosenResult)
{
    TFindReplaceForm* form = OpenFind();
    ASSERT_NE(form, nullptr);
    form->FindEdit()->setText("Overseer");
    form->ReplaceEdit()->setText("Warden");
    // With case on, "Overseer" matches Node001's speaker and Node002's text: 2 rows; row 1 is the
    // text.
    form->CaseBox()->setChecked(true);
    form->RunSearch();
    ASSERT_EQ(form->Results()->rowCount(), 2);
    form->ResultView()->setCurrentIndex(form->Results()->index(1, 0));
    form->ReplaceCurrent();
    EXPECT_EQ(Window->Project()->NodeAt(0)->Speaker(), "Overseer");
    EXPECT_EQ(Window->Project()->NodeAt(1)->Text(), "The vault is safe, Warden.");
    // Only the replaced result leaves the list; the speaker match stays.
    EXPECT_EQ(form->Results()->rowCount(), 1);
    Window->Undo();
    EXPECT_EQ(Window->Project()->NodeAt(1)->Text(), "The vault is safe, Overseer.");
}

TEST_F(WriterTools, GoToNodeRanksAsTypedAndTheWindowCentresTheNode)
{
    // Built directly, without the menu, to drive the filter and list on their own.
    TGoToNodeForm form(Window.get(), Window->Project());
    QTest::keyClicks(form.FilterEdit(), "overseer");
    ASSERT_EQ(form.NodeList()->count(), 2);
    EXPECT_EQ(form.ChosenNodeID(), "Node001");   // the speaker outranks the text
    QTest::keyClick(form.FilterEdit(), Qt::Key_Down);
    EXPECT_EQ(form.ChosenNodeID(), "Node002");
    // With no match the list is empty and ChosenNodeID is empty, not the last chosen node.
    form.FilterEdit()->setText("zzz");
    EXPECT_EQ(form.NodeList()->count(), 0);
    EXPECT_EQ(form.ChosenNodeID(), "");

    // The canvas needs a real size for centring, so the window is shown first.
    Window->show();
    Window->ShowNode("Node001");
    EXPECT_EQ(Window->SelectedNodeID(), "Node001");
    const TDialogueNode* node = Window->Project()->FindNode("Node001");
    const TCanvasRect r = Window->Canvas()->GetNodeRect(*node);
    const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // Integer halving of both the node rectangle and the canvas size can each be off by one, so up
    // to 2 pixels are allowed.
    EXPECT_LE(std::abs(middle.x() - Window->Canvas()->width() / 2), 2);
    EXPECT_LE(std::abs(middle.y() - Window->Canvas()->height() / 2), 2);
    EXPECT_TRUE(node->Selected());
}

TEST_F(WriterTools, SpellingWindowUnderliningAndTheProjectDictionary)
{
    Trigger("miSpelling");
    TSpellingForm* form = Window->SpellingWindow();
    ASSERT_NE(form, nullptr);
    // Unknown: "to", "Overseer" (text of Node002), "doors", "open".
    QStringList words;
    for (const TSpellingProblem& p : form->Problems()->Problems())
        words << p.Word;
    // Node001's speaker "Overseer" is not listed, while Node002's text gives it once; the option
    // "Is the vault safe?" is all known words.
    EXPECT_EQ(words, QStringList({ "to", "Overseer", "doors", "open" }));
    EXPECT_EQ(form->CountLabel()->text(), "4 spelling problem(s) (en_US dictionary).");
    form->ProblemActivated(form->Problems()->index(1, 0));
    EXPECT_EQ(Window->SelectedNodeID(), "Node002");

    // The node panel's box underlines the unknown word of the selected node.
    auto* memo = Window->findChild<QPlainTextEdit*>("memoNodeText");
    ASSERT_NE(memo, nullptr);
    const QVector<QTextLayout::FormatRange> formats = memo->document()->firstBlock().layout()->formats();
    // Node002's text has exactly one unknown word, so there is one format range.
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(memo->toPlainText().mid(formats[0].start, formats[0].length), "Overseer");
    EXPECT_EQ(formats[0].format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);

    // Its menu offers "Add to project dictionary" over that word.
    auto* underline = memo->document()->findChild<TSpellUnderline*>();
    ASSERT_NE(underline, nullptr);
    // The point sits two characters inside the word, so it cannot fall on the boundary with the
    // neighbouring comma or space.
    const QRect wordRect = memo->cursorRect([&] {
        QTextCursor c(memo->document());
        c.setPosition(formats[0].start + 2);
        return c;
    }());
    // The unique_ptr deletes the menu when the test ends.
    std::unique_ptr<QMenu> menu(underline->BuildMenu(wordRect.center()));
    QAction* add = menu->findChild<QAction*>("miAddToProjectDictionary");
    ASSERT_NE(add, nullptr);
    const int undoBefore = Window->Document()->UndoStack()->index();
    add->trigger();
    // The word is added as written, with its capital letter.
    EXPECT_EQ(Window->Project()->ProjectDictionary(), QStringList({ "Overseer" }));
    EXPECT_EQ(Window->Document()->UndoStack()->index(), undoBefore + 1);
    EXPECT_EQ(LogTexts().last(), "  Added to project dictionary: Overseer");
    // Adding the word re-checks at once: the underline goes and the window drops from 4 to 3
    // problems.
    EXPECT_TRUE(memo->document()->firstBlock().layout()->formats().isEmpty());
    EXPECT_EQ(form->Problems()->rowCount(), 3);

    // From the window, too; undo takes the word back out.
    form->ProblemView()->setCurrentIndex(form->Problems()->index(0, 0));
    form->AddCurrentWord();
    EXPECT_EQ(Window->Project()->ProjectDictionary(), QStringList({ "Overseer", "to" }));
    Window->Undo();
    EXPECT_EQ(Window->Project()->ProjectDictionary(), QStringList({ "Overseer" }));
    // Recheck shows that undo put "to" back among the problems: 3 again.
    form->Recheck();
    EXPECT_EQ(form->Problems()->rowCount(), 3);
}

TEST_F(WriterTools, WithoutAnyDictionarySpellingIsOffWithOneLogLine)
{
    QTemporaryDir empty;
    // An empty folder has no .aff/.dic pair, so the new window starts with spelling off.
    TSpellingSession::Instance().SetDictionaryFolders({ empty.path() });
    NewWindow();
    const QStringList log = LogTexts();
    // The off message is logged once at start-up, and no other log line mentions spelling.
    EXPECT_EQ(log.filter("Spelling").size(), 1);
    EXPECT_EQ(log.last(), "  Spelling is off: no Hunspell dictionary is installed (Debian package hunspell-en-us).");
    // "zzzq" would be a problem with a dictionary; with spelling off the list stays empty.
    Window->Project()->AddNode(ntNPCDialogue)->SetText("zzzq");
    Trigger("miSpelling");
    ASSERT_NE(Window->SpellingWindow(), nullptr);
    EXPECT_EQ(Window->SpellingWindow()->Problems()->rowCount(), 0);
    EXPECT_EQ(Window->SpellingWindow()->CountLabel()->text(), "Spelling is off: no Hunspell dictionary is installed.");
    // Opening another project does not repeat it.
    Trigger("miNewProject");
    EXPECT_EQ(LogTexts().filter("Spelling").size(), 1);
}

TEST_F(WriterTools, StatisticsCopyAsTextAndVoiceScriptExport)
{
    TStatisticsForm stats(Window.get(), *Window->Project());
    const QString report = stats.Report()->toPlainText();
    EXPECT_TRUE(report.startsWith("Nodes: 2\n"));
    // Of the two nodes only the start node is reached, so 1 is unreachable.
    EXPECT_TRUE(report.contains("Unreachable nodes: 1"));
    stats.CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), report);

    Window->Project()->SetNPCScript("ncOverseer");
    Dialogs->SaveFiles.push_back(Path("voice.csv"));
    Trigger("miExportVoiceScript");
    // The proposed name is the NPC script name in lower case with "_voice.csv" added.
    EXPECT_EQ(Dialogs->ProposedNames.last(), "ncoverseer_voice.csv");
    EXPECT_EQ(LogTexts().last(), "  Voice script export complete: " + Path("voice.csv"));
    const QByteArray csv = TestSupport::ReadFile(Path("voice.csv"));
    // The file begins with the UTF-8 byte-order mark, then the header row.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF" "Message,Speaker,"));
    // The text holds a comma, so it is written in double quotes.
    EXPECT_TRUE(csv.contains("\"The vault is safe, Overseer.\""));
}
