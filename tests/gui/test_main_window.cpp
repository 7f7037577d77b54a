// The main window driven through its menus, buttons and canvas events:
// start-up, document lifecycle, guard, recent list, undo, autosave, themes
// and the command boundary.

#include "canvas/NodeCanvas.h"
#include "editors/TranslationsForm.h"
#include "shell/ThemeManager.h"

#include "editors/ScriptEditor.h"
#include "editors/ValidationTools.h"
#include "tests/gui/test_ai_window_support.h"

#include "test_canvas_support.h"
#include "test_main_support.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>

using namespace MainTest;

namespace {

// Every window title starts with the program name, two spaces, an em dash and two more spaces.
const QString EmDash(QChar(0x2014));
const QString TitlePrefix = QStringLiteral("Tallowin  ") + EmDash + QStringLiteral("  ");

// Flattens a menu into its captions, with "-" for each separator, so a whole menu layout can be
// compared in one expectation.
QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

// Midpoint of the node's canvas rectangle, using integer division; for example, Left 40 and Right
// 200 give x 120.
QPoint NodeCentre(TNodeCanvas* canvas, const TDialogueNode* n)
{
    const TCanvasRect r = canvas->GetNodeRect(*n);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Fixture that drives the window the way a user would: files are opened through the menu, and
// edits go through the panels.
class MainWindow : public MainWindowTest {
protected:
    // The path is queued as the answer to the next open-file dialog before the menu action runs.
    // If the guard cancels first, the path stays in the queue unused.
    void OpenFile(const QString& path)
    {
        Dialogs->OpenFiles.push_back(path);
        Trigger("miOpenProject");
    }
    // Renames the project through the project panel and Apply, so the change goes through the
    // window and every guard test starts from a modified project.
    void MakeModified()
    {
        Window->findChild<QLineEdit*>("edtProjectName")->setText("Changed");
        Window->findChild<QPushButton*>("btnApplyProject")->click();
        ASSERT_TRUE(Window->Project()->Modified());
    }
};

TEST_F(MainWindow, StartUpLogTitleMenusAndChecks)
{
    // The start-up log is exactly these five lines, in this order.
    EXPECT_EQ(LogTexts(), QStringList({ "  New project created.", "  Tallowin initialized.",
                                        "  Version 1.0.0  |  Desktop Edition",
                                        "  Right-click on the canvas to add nodes.",
                                        "  Double-click a node to open properties." }));
    // LogTexts strips the stamp, so the raw first line is checked separately to confirm it still
    // starts with one.
    EXPECT_TRUE(Window->LogLines().first().startsWith('['));
    EXPECT_EQ(Window->windowTitle(), TitlePrefix + "New Dialogue");
    EXPECT_FALSE(Action("miUndo")->isEnabled());
    // Undo and Redo on an empty stack each log a line rather than staying silent.
    Window->Undo();
    EXPECT_EQ(LogTexts().last().toStdString(), "  Nothing to undo.");
    Window->Redo();
    EXPECT_EQ(LogTexts().last(), "  Nothing to redo.");

    const QMenu* file = Window->findChild<QMenu*>("miFile");
    ASSERT_NE(file, nullptr);
    // The File menu order includes its separators, with Recent Projects last after its own
    // separator.
    EXPECT_EQ(Captions(file), QStringList({ "&New Project", "&Open Project...", "&Save", "Save &As...", "-",
                                            "Export &Game Script...", "Export &Voice Script...", "-", "E&xit", "-", "Recent Projects" }));
    // Of the five theme actions, only the first is checked at start, which matches the "Theme:
    // Amber Terminal" status panel below.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Action(QStringLiteral("miTheme%1").arg(i))->isChecked(), i == 0);
    for (const char* toggle : { "miShowGrid", "miSnapToGrid", "miShowMinimap" })
        EXPECT_TRUE(Action(toggle)->isChecked()) << toggle;
    const QMenu* toolsSub = Window->findChild<QMenu*>("miToolsSub");
    ASSERT_NE(toolsSub, nullptr);
    EXPECT_EQ(toolsSub->title(), "&Tools");
    EXPECT_EQ(Captions(toolsSub), QStringList({ "AI &Sprite Generator..." }));
    EXPECT_EQ(Action("miDeleteSelected")->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Action("miSaveAs")->shortcut(), QKeySequence("Ctrl+Shift+S"));

    // Only labels flagged with the tlwStatusPanel property count, taken in child order.
    const QList<QLabel*> panels = Window->statusBar()->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* l : panels)
        if (l->property("tlwStatusPanel").toBool())
            texts << l->text();
    // The brackets after the name are empty because a new project has no file path yet.
    EXPECT_EQ(texts, QStringList({ " New Dialogue  []", " Nodes: 0", " Theme: Amber Terminal",
                                     " Locale: " + Window->Project()->ActiveLocale() }));
    EXPECT_EQ(TThemeManager::StyleName(), "Amber Terminal");
}

TEST_F(MainWindow, OpenEditSaveReopenGivesTheSameFile)
{
    const QString path = Path("brana.tlw");
    WriteSampleProject(path);
    OpenFile(path);
    ASSERT_EQ(Window->Project()->NodeCount(), 3);
    EXPECT_EQ(LogTexts().last(), "  Project loaded: Brana Talk  (3 nodes)");
    EXPECT_EQ(Window->windowTitle(), TitlePrefix + "Brana Talk  [brana.tlw]");

    // Tree: root, then groups in order of first occurrence.
    auto* tree = Window->findChild<QTreeWidget*>("tvProject");
    // There is one root, with one group per node type in order of first occurrence. The sample's
    // three nodes have three different types, so each group holds one node.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Brana Talk  [3 nodes]");
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), "NPC Dialogue");
    EXPECT_EQ(root->child(0)->child(0)->text(0), "[START] Node001  Brana:  Who goes there?");

    // Selecting through the tree fills the node panel; typing edits the node.
    QTreeWidgetItem* reply = root->child(1)->child(0);
    // Emitting itemClicked directly runs the window's handler without simulating a mouse click.
    Q_EMIT tree->itemClicked(reply, 0);
    EXPECT_EQ(Window->SelectedNodeID(), "Node002");
    EXPECT_EQ(Window->findChild<QLabel*>("lblNodeID")->text(), "Node002");
    EXPECT_EQ(Window->findChild<QLabel*>("lblOptions")->text(), "0 option(s)");
    // Typing in the speaker field writes straight to the node without Apply, leaves its text
    // alone, and adds " *" to the title.
    Window->findChild<QLineEdit*>("edtSpeaker")->setText("Player");
    EXPECT_EQ(Window->Project()->FindNode("Node002")->Speaker(), "Player");
    EXPECT_EQ(Window->Project()->FindNode("Node002")->Text(), "A friend.");
    EXPECT_EQ(Window->windowTitle(), TitlePrefix + "Brana Talk *  [brana.tlw]");

    Trigger("miSave");
    EXPECT_EQ(LogTexts().last(), "  Project saved: " + path);
    EXPECT_EQ(Window->windowTitle(), TitlePrefix + "Brana Talk  [brana.tlw]");
    // The saved bytes are kept so the file written after reopening can be compared against them.
    const QByteArray saved = TestSupport::ReadFile(path);

    OpenFile(path);
    EXPECT_EQ(Window->Project()->FindNode("Node002")->Speaker(), "Player");
    Trigger("miSave");
    // A reopen and save with no changes must give the same bytes, except the modifiedDate line
    // that WithoutSaveTime cuts out, so a load/save round trip loses nothing.
    EXPECT_EQ(WithoutSaveTime(TestSupport::ReadFile(path)), WithoutSaveTime(saved));
    // The file starts with the same three leading bytes, an opening brace and a CRLF line end.
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF{\r\n"));
}

TEST_F(MainWindow, GuardAnswersDecideWhetherNewGoesOn)
{
    // answers are the scripted guard replies; saveTo is the save-dialog answer, where empty means
    // the dialog is cancelled; replaced and saved are the expected outcomes.
    struct Case { const char* name; std::vector<TDialogAnswer> answers; QString saveTo; bool replaced; bool saved; };
    // In this table, cancelling the save dialog after Yes still lets New go on (replaced true,
    // saved false).
    const Case cases[] = {
        { "cancel", { daCancel }, QString(), false, false },
        { "no", { daNo }, QString(), true, false },
        { "yes, save dialog cancelled", { daYes }, QString(), true, false },
        { "yes, saved", { daYes }, QStringLiteral("guarded.tlw"), true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWindow();
        MakeModified();
        // The save-dialog queue gets an empty string for the cancelled case, otherwise the full
        // path inside Home.
        Dialogs->Answers.assign(c.answers.begin(), c.answers.end());
        Dialogs->SaveFiles.push_back(c.saveTo.isEmpty() ? QString() : Path(c.saveTo));
        Trigger("miNewProject");
        ASSERT_EQ(Dialogs->Questions.size(), 1);
        EXPECT_EQ(Dialogs->Questions[0],
                  "The current project has unsaved changes.\r\nDo you want to save before proceeding?");
        EXPECT_EQ(Window->Project()->Name(), c.replaced ? "New Dialogue" : "Changed");
        // The isEmpty check is needed because Path("") is Home itself, which exists; without it,
        // the cancelled cases would report a save.
        EXPECT_EQ(QFileInfo::exists(Path(c.saveTo)) && !c.saveTo.isEmpty(), c.saved);
    }
}

TEST_F(MainWindow, GuardOnOpenAndClose)
{
    const QString path = Path("a.tlw");
    WriteSampleProject(path);
    MakeModified();
    Dialogs->Answers = { daCancel };
    OpenFile(path);
    EXPECT_EQ(Window->Project()->Name(), "Changed");
    // The queued path is still there, showing that Cancel stopped before the open dialog was asked
    // for.
    EXPECT_EQ(Dialogs->OpenFiles.size(), 1u);   // no dialog after Cancel

    // The window is shown so isVisible has meaning; close() returns false when the window refuses
    // the close.
    Window->show();
    Dialogs->Answers = { daCancel };
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());

    // No: the window closes and leaves the unsaved work as an autosave copy.
    Dialogs->Answers = { daNo };
    EXPECT_TRUE(Window->close());
    // The copy's name is built from the same AppPaths calls, plus "_autosave.tlw", because the
    // project has no file path of its own.
    const QString copy = QFileInfo(AppPaths::BesideExecutable(AppPaths::ExecutableBaseName())).filePath()
        + "_autosave.tlw";
    ASSERT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
    TDialogueProject reread;
    ASSERT_TRUE(reread.LoadFromFile(copy));
    EXPECT_EQ(reread.Name(), "Changed");

    // The next start offers it.
    NewWindow();
    Dialogs->Answers = { daYes };
    // With Yes, the copy is loaded as a modified project with no path, so it is not tied to the
    // copy's file.
    Window->OfferStartupRecovery();
    ASSERT_EQ(Dialogs->Questions.size(), 1);
    EXPECT_EQ(Window->Project()->Name(), "Changed");
    EXPECT_TRUE(Window->Project()->Modified());
    EXPECT_TRUE(Window->Project()->FilePath().isEmpty());
}

TEST_F(MainWindow, RecentListAfterSeveralOpens)
{
    // Opening one, two, one, three leaves three, one, two: a reopened file moves to the front
    // without being listed twice.
    for (const char* name : { "one.tlw", "two.tlw", "three.tlw" })
        WriteSampleProject(Path(name));
    OpenFile(Path("one.tlw"));
    OpenFile(Path("two.tlw"));
    OpenFile(Path("one.tlw"));
    OpenFile(Path("three.tlw"));
    const QStringList expected = { Path("three.tlw"), Path("one.tlw"), Path("two.tlw") };
    EXPECT_EQ(Window->RecentProjects().Items(), expected);
    const QMenu* file = Window->findChild<QMenu*>("miFile");
    const QStringList captions = Captions(file);
    // Menu captions are numbered from &1, while the action names used below are numbered from
    // zero.
    EXPECT_EQ(captions.mid(captions.indexOf("Recent Projects")),
              QStringList({ "Recent Projects", "&1 three.tlw", "&2 one.tlw", "&3 two.tlw" }));

    // Saving does not touch the list; a new window reads it back.
    Trigger("miSave");
    // The new window reads the list back from the settings stored under Home.
    NewWindow();
    EXPECT_EQ(Window->RecentProjects().Items(), expected);
    // With the list three, one, two, miRecent2 is the third entry, two.tlw; opening it reorders
    // the list to two, three, one.
    Trigger("miRecent2");
    EXPECT_EQ(Window->Project()->FilePath(), Path("two.tlw"));
    EXPECT_EQ(Window->RecentProjects().Items().first(), Path("two.tlw"));

    // An entry whose file has gone opens nothing.
    QFile::remove(Path("one.tlw"));
    const QStringList before = Window->LogLines();
    // miRecent2 now points at one.tlw, which was just removed, so nothing opens and nothing is
    // logged.
    Trigger("miRecent2");
    EXPECT_EQ(Window->LogLines(), before);
    EXPECT_EQ(Window->Project()->FilePath(), Path("two.tlw"));
}

TEST_F(MainWindow, UndoRedoOfDeleteRestoresTheExactProject)
{
    WriteSampleProject(Path("a.tlw"));
    OpenFile(Path("a.tlw"));
    const QString original = DocumentText(*Window->Project());
    Trigger("miSelectAll");
    // The first Delete is answered No and removes nothing; the second is answered Yes and removes
    // all three nodes with a single question.
    Dialogs->Answers = { daNo };
    Trigger("miDeleteSelected");
    EXPECT_EQ(Window->Project()->NodeCount(), 3);
    Dialogs->Answers = { daYes };
    Trigger("miDeleteSelected");
    EXPECT_EQ(Dialogs->Questions.last(), "Delete 3 selected node(s)?");
    EXPECT_EQ(LogTexts().last(), "  Deleted 3 node(s).");
    EXPECT_EQ(Window->Project()->NodeCount(), 0);
    ASSERT_TRUE(Action("miUndo")->isEnabled());

    // One undo brings back all three nodes. Undo is then disabled because the delete was the only
    // step; opening the file left none.
    Trigger("miUndo");
    EXPECT_EQ(LogTexts().last(), "  Undo: (state restored)");
    EXPECT_EQ(DocumentText(*Window->Project()), original);
    // The content matches the opened file, yet the project counts as modified after the undo.
    EXPECT_TRUE(Window->Project()->Modified());
    EXPECT_FALSE(Action("miUndo")->isEnabled());
    EXPECT_TRUE(Action("miRedo")->isEnabled());
    EXPECT_EQ(Window->findChild<QTreeWidget*>("tvProject")->topLevelItem(0)->text(0), "Brana Talk  [3 nodes]");
    // The step gives back the selection it had: the three nodes.
    EXPECT_EQ(Window->Canvas()->SelectedNodes().size(), 3);

    Trigger("miRedo");
    EXPECT_EQ(LogTexts().last(), "  Redo: (state restored)");
    EXPECT_EQ(Window->Project()->NodeCount(), 0);
}

TEST_F(MainWindow, TranslationsWindowChangesAreUndoSteps)
{
    WriteSampleProject(Path("a.tlw"));
    OpenFile(Path("a.tlw"));
    const QString original = DocumentText(*Window->Project());
    const QStringList project = Captions(Window->findChild<QMenu*>("miProject"));
    EXPECT_EQ(project.indexOf("&Translations..."), project.indexOf("&Localization Manager...") + 1);

    // Two changes in the window: a new locale, then a translation.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TTranslationsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->Editor().AddLocale("de-DE"));
        // The translation goes to the first row's message number as the editor lists it.
        EXPECT_TRUE(form->Editor().SetTranslation("de-DE", form->Editor().Rows("de-DE", -1).first().Number, "Wer da?"));
        form->accept();
    });
    Trigger("miTranslations");
    EXPECT_EQ(LogTexts().last(), "  Translations updated.");
    EXPECT_TRUE(Window->Project()->Modified());
    EXPECT_EQ(Window->Project()->Translations().value("de-DE").Messages.first().Text, "Wer da?");

    // The first undo removes only the translation; the added locale is a separate, earlier step.
    Trigger("miUndo");
    EXPECT_TRUE(Window->Project()->Translations().isEmpty());
    EXPECT_TRUE(Window->Project()->Locales().contains("de-DE"));
    Trigger("miUndo");   // the locale
    Trigger("miUndo");   // the message numbers the window gave the lines
    EXPECT_EQ(DocumentText(*Window->Project()), original);

    // Opened again, the window numbers the lines once more (a change); after
    // that, a window closed without a change leaves no undo step and no log line.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    Trigger("miTranslations");
    EXPECT_EQ(LogTexts().last(), "  Translations updated.");
    Trigger("miUndo");
    EXPECT_EQ(DocumentText(*Window->Project()), original);
    // Redo restores the numbering, so the next opening finds the lines already numbered and has
    // nothing to change.
    Trigger("miRedo");
    const QString numbered = DocumentText(*Window->Project());
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    const int logLines = Window->LogLines().size();
    Trigger("miTranslations");
    EXPECT_EQ(Window->LogLines().size(), logLines);
    EXPECT_EQ(DocumentText(*Window->Project()), numbered);
    // Redo stays disabled: the earlier redo was used up and the unchanged window pushed nothing
    // new.
    EXPECT_FALSE(Window->findChild<QAction*>("miRedo")->isEnabled());
}

TEST_F(MainWindow, ValidationAutoFixCanBeTakenBack)
{
    WriteSampleProject(Path("a.tlw"));
    OpenFile(Path("a.tlw"));
    // The link is broken directly on the project, bypassing the window, so no undo point is made
    // for it and the undo stack count below measures only the fix.
    Window->Project()->NodeAt(0)->PlayerOptions()[1]->TargetNodeID = QStringLiteral("Deleted");
    const QString broken = DocumentText(*Window->Project());
    const int pointsBefore = Window->Document()->UndoStack()->count();
    QStringList messages;
    // AnswerWhenOpen scripts the modal form, and the message sink collects box texts instead of
    // showing them.
    AIWindowTest::AnswerWhenOpen<TValidationForm>([&](TValidationForm* form) {
        form->SetMessageSink([&](QWidget*, const QString& text) { messages << text; });
        form->AutoFixButton()->click();
        form->reject();
    });
    Trigger("miValidation");
    ASSERT_EQ(messages, QStringList { "Auto-fixed 1 broken link(s)." });
    EXPECT_TRUE(Window->Project()->NodeAt(0)->PlayerOptions()[1]->TargetNodeID.isEmpty());
    EXPECT_TRUE(Window->windowTitle().contains(" *"));
    // The auto-fix adds exactly one undo point, which the undo below takes back in full.
    EXPECT_EQ(Window->Document()->UndoStack()->count(), pointsBefore + 1);

    Trigger("miUndo");
    EXPECT_EQ(DocumentText(*Window->Project()), broken);
}

TEST_F(MainWindow, ScriptEditorEditsTheCodeAndTheNameStaysAName)
{
    WriteSampleProject(Path("a.tlw"));
    OpenFile(Path("a.tlw"));
    // The editor shows this text for an empty script.
    const QString header = QStringLiteral("// Global script editor\r\n// Use this to write shared NPC scripts\r\n\r\n");
    const QString code = header + QStringLiteral("procedure talk;\r\nbegin\r\nend;");
    QString shown;
    // A null string means the editor is confirmed as shown, without typing anything.
    const auto runEditor = [&](const QString& typed) {
        AIWindowTest::AnswerWhenOpen<TScriptEditorForm>([&, typed](TScriptEditorForm* form) {
            shown = form->Code();
            if (!typed.isNull())
                form->SetCode(typed);
            form->OkButton()->click();
        });
        Trigger("miScriptEditor");
    };

    runEditor(code);
    EXPECT_EQ(shown, header);   // an empty script starts from the header
    // Only the code changes; the script name field keeps its value.
    EXPECT_EQ(Window->Project()->NPCScript(), "Brana_Dialogue");
    EXPECT_EQ(Window->Project()->NPCScriptCode(), code);
    EXPECT_EQ(LogTexts().last(), "  NPC script updated.");
    EXPECT_EQ(Window->findChild<QLineEdit*>("edtNPCScript")->text(), "Brana_Dialogue");

    runEditor(QString());   // opened again and confirmed: no second header
    EXPECT_EQ(shown, code);
    EXPECT_EQ(Window->Project()->NPCScriptCode(), code);

    Trigger("miExportSSL");   // the save dialog is answered with Cancel
    // The proposed export name is the script name in lower case: Brana_Dialogue gives
    // brana_dialogue.
    EXPECT_EQ(Dialogs->ProposedNames.last(), "brana_dialogue");

    Trigger("miUndo");
    Trigger("miUndo");
    EXPECT_TRUE(Window->Project()->NPCScriptCode().isEmpty());
    // Confirming the header alone stores nothing, so the code stays empty.
    runEditor(QString());   // the untouched header alone is no script
    EXPECT_TRUE(Window->Project()->NPCScriptCode().isEmpty());
}

TEST_F(MainWindow, ConnectionsAreWrittenLoggedAndUndone)
{
    WriteSampleProject(Path("a.tlw"));
    OpenFile(Path("a.tlw"));
    const QString original = DocumentText(*Window->Project());
    TNodeCanvas* canvas = Window->Canvas();

    // Option index 1 is the sample's second option, "Leave", which had no target; index -1 sets
    // the node's next-node link instead.
    Q_EMIT canvas->OnConnectionMade("Node001", "Node003", 1);
    EXPECT_EQ(LogTexts().last(), "  Connected Node001 option 1 -> Node003");
    EXPECT_EQ(Window->Project()->FindNode("Node001")->PlayerOptions()[1]->TargetNodeID, "Node003");
    Q_EMIT canvas->OnConnectionMade("Node003", "Node001", -1);
    EXPECT_EQ(LogTexts().last(), "  Connected Node003 -> Node001 (next)");
    EXPECT_EQ(Window->Project()->FindNode("Node003")->NextNodeID(), "Node001");

    const QString beforeBad = DocumentText(*Window->Project());
    // Clearing the flag lets the test show that the failed attempt leaves the project unmodified.
    Window->Document()->SetModified(false);
    Q_EMIT canvas->OnConnectionMade("Node001", "Node002", 5);
    // Index 5 against a node with 2 options logs an error and changes nothing.
    EXPECT_EQ(LogTexts().last(), "  ERROR: optIdx 5 out of range for Node001 (count=2)");
    EXPECT_EQ(DocumentText(*Window->Project()), beforeBad);
    EXPECT_FALSE(Window->Project()->Modified());   // nothing changed

    const int lines = Window->LogLines().size();
    Q_EMIT canvas->OnConnectionMade("Node404", "Node001", -1);   // missing source: nothing
    EXPECT_EQ(Window->LogLines().size(), lines);

    // Two undos take back the two successful connections; neither failed attempt added a step.
    Trigger("miUndo");
    Trigger("miUndo");
    EXPECT_EQ(DocumentText(*Window->Project()), original);
    EXPECT_FALSE(Action("miUndo")->isEnabled());   // the failed connection left no step
    Window->Undo();
    EXPECT_EQ(LogTexts().last(), "  Nothing to undo.");
}

TEST_F(MainWindow, DragOnTheCanvasIsOneUndoPoint)
{
    WriteSampleProject(Path("a.tlw"));
    OpenFile(Path("a.tlw"));
    Window->show();
    TNodeCanvas* canvas = Window->Canvas();
    TDialogueNode* node = Window->Project()->FindNode("Node002");
    const int x0 = node->X(), y0 = node->Y();
    const QString original = DocumentText(*Window->Project());

    // A click that moves nothing leaves no undo point.
    CanvasTest::Click(canvas, NodeCentre(canvas, node));
    EXPECT_EQ(Window->SelectedNodeID(), "Node002");
    EXPECT_FALSE(Window->Document()->CanUndo());

    const QPoint from = NodeCentre(canvas, node);
    // The whole press, move and release is one undo point. Only a changed X is asserted, and the
    // landing point is read back as x1, y1 for the redo check.
    CanvasTest::Drag(canvas, from, from + QPoint(120, 80));
    node = Window->Project()->FindNode("Node002");
    ASSERT_NE(node->X(), x0);
    const int x1 = node->X(), y1 = node->Y();
    EXPECT_EQ(Window->Document()->UndoStack()->count(), 1);
    EXPECT_TRUE(Window->windowTitle().contains(" *"));

    Trigger("miUndo");
    node = Window->Project()->FindNode("Node002");
    EXPECT_EQ(QPoint(node->X(), node->Y()), QPoint(x0, y0));
    EXPECT_EQ(DocumentText(*Window->Project()), original);
    // Undo restores the position and keeps the selection because the node still exists.
    EXPECT_EQ(Window->SelectedNodeID(), "Node002");   // the node still exists: still selected
    Trigger("miRedo");
    node = Window->Project()->FindNode("Node002");
    EXPECT_EQ(QPoint(node->X(), node->Y()), QPoint(x1, y1));
}

TEST_F(MainWindow, AddNodeButtonsSetAsStartAndProjectInfo)
{
    Window->show();
    // Each add button is named btnAdd followed by the node type's integer value.
    Window->findChild<QToolButton*>(QStringLiteral("btnAdd%1").arg(int(ntPlayerReply)))->click();
    ASSERT_EQ(Window->Project()->NodeCount(), 1);
    EXPECT_EQ(LogTexts().last(), "  Added node: Player Reply");
    EXPECT_EQ(Window->SelectedNodeID(), Window->Project()->NodeAt(0)->ID());
    EXPECT_EQ(Window->findChild<QLabel*>("lblNodes")->text(), "Nodes: 1  |  Selected: 1");
    EXPECT_TRUE(Window->Document()->CanUndo());

    Window->findChild<QPushButton*>("btnSetStart")->click();
    EXPECT_EQ(LogTexts().last(), "  Start node set to: Node001");
    EXPECT_EQ(Window->Project()->StartNodeID(), "Node001");
    EXPECT_EQ(Window->findChild<QLineEdit*>("edtStartNode")->text(), "Node001");
    EXPECT_EQ(Window->findChild<QPushButton*>("btnSetStart")->text(), "[START NODE]");

    Window->findChild<QLineEdit*>("edtNPCName")->setText("Brana");
    Window->findChild<QPushButton*>("btnApplyProject")->click();
    EXPECT_EQ(LogTexts().last(), "  Project info updated.");
    EXPECT_EQ(Window->Project()->NPCName(), "Brana");

    // Three undos take back the project info, the start node and the added node, in that order.
    Trigger("miUndo");
    Trigger("miUndo");
    Trigger("miUndo");
    EXPECT_EQ(Window->Project()->NodeCount(), 0);
    // With no node selected, the ID label shows an em dash and Edit Properties is disabled.
    EXPECT_EQ(Window->findChild<QLabel*>("lblNodeID")->text(), EmDash);
    EXPECT_FALSE(Window->findChild<QPushButton*>("btnEditProperties")->isEnabled());
}

TEST_F(MainWindow, AutoSaveTickWritesACopyOnlyWhenModified)
{
    const QString path = Path("npc.tlw");
    WriteSampleProject(path);
    OpenFile(path);
    const QString copy = Path("npc.autosave.tlw");
    // A tick on an unmodified project writes no copy.
    Window->AutoSaveTick();
    EXPECT_FALSE(QFileInfo::exists(copy));

    MakeModified();
    // 120000 ms is a two-minute interval.
    ASSERT_EQ(TMainForm::AutoSaveIntervalMs, 120000);
    EXPECT_EQ(Window->AutoSaveTimer()->interval(), 120000);
    EXPECT_TRUE(Window->AutoSaveTimer()->isActive());
    // The copy goes beside the project as npc.autosave.tlw, and the project's path and Modified
    // flag stay as they were.
    Window->AutoSaveTick();
    ASSERT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(LogTexts().last(), "  Auto-saved to: npc.autosave.tlw");
    EXPECT_EQ(Window->Project()->FilePath(), path);
    EXPECT_TRUE(Window->Project()->Modified());
    EXPECT_TRUE(Window->windowTitle().contains(" *"));
    TDialogueProject reread;
    ASSERT_TRUE(reread.LoadFromFile(copy));
    EXPECT_EQ(reread.Name(), "Changed");

    // Reopening offers the newer copy.
    Dialogs->Answers = { daNo, daYes };
    // The project file is backdated 60 seconds so the copy written just now counts as newer.
    QFile(path).setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    OpenFile(path);
    ASSERT_EQ(Dialogs->Questions.size(), 2);
    EXPECT_TRUE(Dialogs->Questions[1].startsWith("An auto-saved copy newer than this project was found:"));
    EXPECT_EQ(Window->Project()->Name(), "Changed");
    EXPECT_EQ(Window->Project()->FilePath(), path);
    EXPECT_TRUE(Window->Project()->Modified());

    // Saving makes the copy stale; it goes.
    Trigger("miSave");
    // Saving removes the copy, so a later open does not offer it again.
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(MainWindow, FailedAutoSaveIsLoggedAndTheProjectStaysModified)
{
    MakeModified();
    // The folder does not exist under Home, so the copy cannot be written.
    Window->Project()->SetFilePath(Path("gone/folder/npc.tlw"));
    Window->AutoSaveTick();
    const QStringList texts = LogTexts();
    ASSERT_GE(texts.size(), 2);
    // The failure message is second to last, so the check uses size() - 2, after the size guard
    // above.
    EXPECT_EQ(texts[texts.size() - 2], " ? Auto-save failed.");
    EXPECT_TRUE(Window->Project()->Modified());
}

TEST_F(MainWindow, ThemeSwitchRecoloursCanvasAndPanels)
{
    Window->show();
    TNodeCanvas* canvas = Window->Canvas();
    QWidget* left = Window->findChild<QWidget*>("pnlLeft");
    // A pixel near the bottom-left corner samples the canvas background.
    const QColor canvasBefore = canvas->RenderToImage().pixelColor(5, canvas->height() - 5);
    const QColor panelBefore = left->palette().color(QPalette::Window);

    Trigger("miTheme3");
    EXPECT_EQ(TThemeManager::StyleName(), "Red Alert");
    EXPECT_EQ(LogTexts().last(), "  Theme changed to: Red Alert");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Action(QStringLiteral("miTheme%1").arg(i))->isChecked(), i == 3);
    const TTLWTheme& red = TThemeManager::Current();
    // The panel colour is the theme's BgMedium split into its red, green and blue parts.
    EXPECT_EQ(left->palette().color(QPalette::Window),
              QColor(ColorRed(red.BgMedium), ColorGreen(red.BgMedium), ColorBlue(red.BgMedium)));
    EXPECT_NE(left->palette().color(QPalette::Window), panelBefore);
    EXPECT_NE(canvas->RenderToImage().pixelColor(5, canvas->height() - 5), canvasBefore);
    const auto* log = Window->findChild<QPlainTextEdit*>("memoLog");
    EXPECT_EQ(log->palette().color(QPalette::Base),
              QColor(ColorRed(red.BgDark), ColorGreen(red.BgDark), ColorBlue(red.BgDark)));
    EXPECT_EQ(log->font().family(), "Courier New");
    EXPECT_EQ(Window->statusBar()->findChildren<QLabel*>()[2]->text(), " Theme: Red Alert");
    // The theme is set back to the first one so later tests start from the default.
    Trigger("miTheme0");
}

TEST_F(MainWindow, ErrorsInsideACommandShowABoxAndLeaveTheProject)
{
    WriteSampleProject(Path("good.tlw"));
    OpenFile(Path("good.tlw"));
    // "42" is a JSON value but not an object, so the loader shows an error box and the open
    // project stays as it was.
    TestSupport::WriteFile(Path("lone.tlw"), "42");
    OpenFile(Path("lone.tlw"));
    ASSERT_EQ(Dialogs->Errors.size(), 1);
    EXPECT_TRUE(Dialogs->Errors[0].contains("does not hold a JSON object"));
    EXPECT_EQ(Window->Project()->FilePath(), Path("good.tlw"));
    EXPECT_EQ(Window->Project()->NodeCount(), 3);

    // Not JSON at all: nothing happens, nothing is logged.
    TestSupport::WriteFile(Path("junk.tlw"), QByteArray("\x00\x01garbage", 9));
    const QStringList before = Window->LogLines();
    OpenFile(Path("junk.tlw"));
    EXPECT_EQ(Window->LogLines(), before);
    EXPECT_EQ(Dialogs->Errors.size(), 1);

    // Still usable.
    Trigger("miNewProject");
    EXPECT_EQ(Window->Project()->Name(), "New Dialogue");
}

TEST_F(MainWindow, LogPanelTogglesAndClears)
{
    Window->show();
    auto* panel = Window->findChild<QWidget*>("pnlBottom");
    auto* toggle = Window->findChild<QPushButton*>("btnToggleLog");
    // The open height depends on layout; after collapsing and reopening, the panel is always 140.
    const int open = panel->height();
    EXPECT_GT(open, 30);
    toggle->click();
    EXPECT_LE(panel->height(), 30);
    toggle->click();
    EXPECT_EQ(panel->height(), 140);
    Window->findChild<QPushButton*>("btnClearLog")->click();
    EXPECT_TRUE(Window->LogLines().isEmpty());
}

// Collapsed, the log shows only its title strip: nothing of the memo (its
// scroll bars least of all) lies over the title and the buttons.
TEST_F(MainWindow, CollapsedLogKeepsItsTitleStripClear)
{
    Window->show();
    // processEvents lets the layout settle before geometry is read.
    QApplication::processEvents();
    auto* panel = Window->findChild<QWidget*>("pnlBottom");
    auto* strip = Window->findChild<QWidget*>("pnlLogHeader");
    auto* memo = Window->findChild<QWidget*>("memoLog");
    Window->findChild<QPushButton*>("btnToggleLog")->click();
    QApplication::processEvents();
    const QRect stripArea(strip->mapTo(panel, QPoint()), strip->size());
    // When collapsed, the memo may be hidden; if it is visible, it must sit inside the panel and
    // below the strip.
    if (memo->isVisible()) {
        const QRect memoArea(memo->mapTo(panel, QPoint()), memo->size());
        EXPECT_FALSE(memoArea.intersects(stripArea)) << "memo at " << memoArea.y() << ", strip ends at " << stripArea.bottom();
        EXPECT_TRUE(panel->rect().contains(memoArea));
    }
    EXPECT_TRUE(panel->rect().contains(stripArea));
    Window->findChild<QPushButton*>("btnToggleLog")->click();
    QApplication::processEvents();
    EXPECT_TRUE(memo->isVisible());
    EXPECT_GE(memo->y(), stripArea.bottom());
}

TEST_F(MainWindow, MainToolbarIs32PixelsHigh)
{
    // A fresh window for each theme, so the toolbar is built under that theme; the first theme is
    // restored afterwards.
    for (int style = 0; style < ThemeStyleCount; ++style) {
        TThemeManager::ApplyTheme(TThemeStyle(style));
        NewWindow();
        Window->show();
        QApplication::processEvents();
        EXPECT_EQ(Window->findChild<QToolBar*>("tbMain")->height(), 32) << "theme " << style;
    }
    TThemeManager::ApplyTheme(tsAmber);
}

TEST_F(MainWindow, AboutShowsTheProgramText)
{
    Trigger("miAbout");
    // The About text goes through the information dialog, not the error or question lists.
    ASSERT_EQ(Dialogs->Informations.size(), 1);
    EXPECT_TRUE(Dialogs->Informations[0].startsWith("TALLOWIN\r\n"));
}

}
