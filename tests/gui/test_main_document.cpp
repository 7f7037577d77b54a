// The main window as views of one document: the same selection in tree,
// canvas and panels, the title true to the modified state after every kind
// of edit, nothing typed lost, and windows that end in one undo step
// whatever closed them.

#include "canvas/NodeCanvas.h"
#include "editors/FloatMessageEditor.h"
#include "editors/NodeProperties.h"
#include "editors/ValidationTools.h"

#include "test_canvas_support.h"
#include "test_main_support.h"

#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

using namespace MainTest;

namespace {

// Runs `answer` on the modal window of type TForm as soon as it shows, and
// closes the message boxes it raises.
template <typename TForm>
void AnswerWhenOpen(std::function<void(TForm*)> answer)
{
    // A 10 ms timer owned by qApp polls for the active modal window. The poll keeps running while
    // the command under test sits in that window's event loop.
    auto* timer = new QTimer(qApp);
    // The flag is shared through a pointer because the lambda is copied into the connection; every
    // timeout must see the same flag.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, answered] {
        QWidget* modal = QApplication::activeModalWidget();
        // Message boxes are tested first and accepted at any time, whether the form raises them
        // before or after it is answered. This keeps a box from stalling the test.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->accept();
        } else if (auto* form = qobject_cast<TForm*>(modal); form && !*answered) {
            *answered = true;
            answer(form);
        } else if (*answered && !modal) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Returns the midpoint of the node's canvas rectangle in widget coordinates, using integer
// division. For example, Left 100 and Right 251 give x = 175.
QPoint Centre(TNodeCanvas* canvas, const TDialogueNode* n)
{
    const TCanvasRect r = canvas->GetNodeRect(*n);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// The sample project is written to disk and opened through the menu, with the file name queued
// first. The window is shown and the zoom reset so that node rectangles and clicks line up. The
// project must be unmodified after opening.
class MainDocument : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        WriteSampleProject(Path("a.tlw"));
        Dialogs->OpenFiles.push_back(Path("a.tlw"));
        Trigger("miOpenProject");
        Window->show();
        Canvas = Window->Canvas();
        Canvas->ZoomReset();
        ASSERT_FALSE(Window->Project()->Modified());
    }
    // The window title carries " *" while the document has unsaved changes.
    bool TitleSaysModified() const { return Window->windowTitle().contains(QStringLiteral(" *")); }
    // Walks every item of the project tree and matches the node ID stored under Qt::UserRole in
    // column 0. It returns nullptr when no item carries that ID.
    QTreeWidgetItem* TreeItem(const QString& id) const
    {
        auto* tree = Window->findChild<QTreeWidget*>("tvProject");
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == id)
                return *it;
        return nullptr;
    }
    QString Label(const char* name) const { return Window->findChild<QLabel*>(name)->text(); }
    QString NodeCounter() const { return Label("lblNodes"); }
    TDialogueNode* Node(const QString& id) const { return Window->Project()->FindNode(id); }

    TNodeCanvas* Canvas = nullptr;
};

TEST_F(MainDocument, TreeClickSelectsEverywhereAndDeleteTakesThatNode)
{
    // Node001 is selected on the canvas first, so the tree click must replace that selection
    // rather than add to it.
    CanvasTest::Click(Canvas, Centre(Canvas, Node("Node001")));
    auto* tree = Window->findChild<QTreeWidget*>("tvProject");
    QTreeWidgetItem* item = TreeItem("Node003");
    tree->setCurrentItem(item);
    // setCurrentItem alone does not emit itemClicked, so the click signal is sent by hand. This is
    // the path the window listens to.
    Q_EMIT tree->itemClicked(item, 0);

    EXPECT_EQ(Window->SelectedNodeID(), "Node003");
    EXPECT_EQ(Canvas->SelectedNodes(), QVector<TDialogueNode*>{Node("Node003")});
    EXPECT_FALSE(Node("Node001")->Selected());
    EXPECT_EQ(Label("lblNodeID"), "Node003");
    // The sample project holds three nodes. The counter reads "Nodes: N  |  Selected: M", with two
    // spaces around the bar.
    EXPECT_EQ(NodeCounter(), "Nodes: 3  |  Selected: 1");

    // The Yes answer is queued before the delete command, which asks for confirmation.
    Dialogs->Answers.push_back(daYes);
    Trigger("miDeleteSelected");
    EXPECT_EQ(Dialogs->Questions.last(), "Delete 1 selected node(s)?");
    EXPECT_NE(Node("Node001"), nullptr);
    EXPECT_EQ(Node("Node003"), nullptr);

    // A canvas click moves the tree's current item along.
    CanvasTest::Click(Canvas, Centre(Canvas, Node("Node002")));
    EXPECT_EQ(tree->currentItem(), TreeItem("Node002"));
}

TEST_F(MainDocument, SearchResultSelectsEverywhere)
{
    AnswerWhenOpen<TValidationForm>([](TValidationForm* form) {
        form->SearchEdit()->setText("friend");
        form->SearchIn()->setCurrentIndex(0);   // all fields
        form->SearchNodes();
        // Double-clicking the first result selects its node in the main window. Expecting Node002
        // means the first hit for "friend" is Node002.
        form->SearchResultDoubleClicked(0);
        form->close();
    });
    Window->ValidationAnalysis();
    EXPECT_EQ(Window->SelectedNodeID(), "Node002");
    EXPECT_EQ(Canvas->SelectedNodes(), QVector<TDialogueNode*>{Node("Node002")});
    EXPECT_EQ(Label("lblNodeID"), "Node002");
    // Selecting from search is not an edit, so the title stays clean.
    EXPECT_FALSE(TitleSaysModified());
}

TEST_F(MainDocument, ClickThatChangesNothingLeavesTheProjectUnmodified)
{
    // Clicks that only select or deselect must not mark the project as modified. That state must
    // be consistent in the project, in the document and in the title.
    CanvasTest::Click(Canvas, Centre(Canvas, Node("Node002")));
    CanvasTest::Click(Canvas, {900, 700});   // empty canvas
    EXPECT_FALSE(Window->Project()->Modified());
    EXPECT_FALSE(Window->Document()->IsModified());
    EXPECT_FALSE(TitleSaysModified());
    // An autosave tick on an unmodified project writes no autosave file next to a.tlw.
    Window->AutoSaveTick();
    EXPECT_FALSE(QFile::exists(Path("a.autosave.tlw")));
    // Closing asks nothing.
    Window->close();
    EXPECT_TRUE(Dialogs->Questions.isEmpty());
}

TEST_F(MainDocument, TitleFollowsEveryKindOfEdit)
{
    // Each case makes one kind of edit. The title must then show " *" and an undo step must exist.
    struct Case {
        const char* Name;
        std::function<void()> Edit;
    };
    const Case cases[] = {
        {"add node", [&] { Window->AddNodeOfType(ntComment); }},
        {"drag", [&] { CanvasTest::Drag(Canvas, Centre(Canvas, Node("Node001")), Centre(Canvas, Node("Node001")) + QPoint(60, 40)); }},
        {"typing", [&] {
             Window->Document()->SelectOnly("Node002");
             Window->findChild<QPlainTextEdit*>("memoNodeText")->insertPlainText("!");
         }},
        {"start node", [&] {
             Window->Document()->SelectOnly("Node003");
             Window->SetAsStartNode();
         }},
        {"auto-layout", [&] { Window->AutoLayoutNodes(); }},
        {"connection", [&] { Window->CanvasConnectionMade("Node003", "Node001", -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Edit();
        EXPECT_TRUE(TitleSaysModified());
        EXPECT_TRUE(Window->Document()->CanUndo());
        // Clearing the modified flag after each case means the next case has to set the mark on
        // its own.
        Window->Document()->SetModified(false);
        EXPECT_FALSE(TitleSaysModified());
    }
    // A connection from an option the node does not have changes nothing.
    const int steps = Window->Document()->UndoStack()->count();
    Window->CanvasConnectionMade("Node001", "Node002", 5);
    EXPECT_EQ(LogTexts().last().toStdString(), "  ERROR: optIdx 5 out of range for Node001 (count=2)");
    EXPECT_FALSE(TitleSaysModified());
    EXPECT_EQ(Window->Document()->UndoStack()->count(), steps);
}

TEST_F(MainDocument, TypedProjectFieldsSurviveSaveWithoutApply)
{
    // The fields are typed but never applied. Saving has to pick them up, write them to the file
    // and leave the title clean.
    Window->findChild<QLineEdit*>("edtNPCName")->setText("Brana the Second");
    Window->findChild<QPlainTextEdit*>("memoDescription")->setPlainText("Guards the gate.");
    Trigger("miSave");
    EXPECT_EQ(Window->Project()->NPCName(), "Brana the Second");
    EXPECT_EQ(Window->Project()->Description(), "Guards the gate.");
    EXPECT_FALSE(TitleSaysModified());
    // The file is read back into a separate project to show that the typed values reached the
    // disk, not just memory.
    TDialogueProject reread;
    ASSERT_TRUE(reread.LoadFromFile(Path("a.tlw")));
    EXPECT_EQ(reread.NPCName(), "Brana the Second");
    EXPECT_EQ(reread.Description(), "Guards the gate.");
    // One step, undone as one.
    Trigger("miUndo");
    // The undo restores both the project and the edit box, so the panel cannot keep showing the
    // undone name.
    EXPECT_EQ(Window->Project()->NPCName(), "Brana");
    EXPECT_EQ(Window->findChild<QLineEdit*>("edtNPCName")->text(), "Brana");
}

TEST_F(MainDocument, LeavingAProjectFieldWritesIt)
{
    auto* name = Window->findChild<QLineEdit*>("edtProjectName");
    name->setText("Gate Talk");
    // The editingFinished signal is emitted by hand, as leaving the field would do. It writes the
    // name, marks the title and puts the name into the title.
    Q_EMIT name->editingFinished();
    EXPECT_EQ(Window->Project()->Name(), "Gate Talk");
    EXPECT_TRUE(TitleSaysModified());
    EXPECT_TRUE(Window->windowTitle().contains("Gate Talk"));
    EXPECT_EQ(LogTexts().last(), "  Project info updated.");
    // Leaving it again unchanged is no step.
    const int steps = Window->Document()->UndoStack()->count();
    // An editingFinished with the same text compares equal and pushes no undo step.
    Q_EMIT name->editingFinished();
    EXPECT_EQ(Window->Document()->UndoStack()->count(), steps);
}

TEST_F(MainDocument, CountersFollowTheDocument)
{
    Canvas->ZoomIn();
    Window->AutoLayoutNodes();
    // The zoom label shows the zoom factor as a rounded percent. For example, a factor of 1.1
    // reads "Zoom: 110%".
    EXPECT_EQ(Label("lblZoom"), QStringLiteral("Zoom: %1%").arg(qRound(Canvas->Zoom() * 100)));

    CanvasTest::Click(Canvas, Centre(Canvas, Node("Node001")));
    EXPECT_EQ(NodeCounter(), "Nodes: 3  |  Selected: 1");
    CanvasTest::Click(Canvas, {5, 5});   // empty canvas
    EXPECT_EQ(NodeCounter(), "Nodes: 3  |  Selected: 0");

    // A node added on the canvas becomes the selection, so the counter reads Selected: 1 together
    // with the new total of 4.
    Canvas->AddNode(ntComment, 300, 300);   // as the context menu does
    EXPECT_EQ(NodeCounter(), "Nodes: 4  |  Selected: 1");
    const QList<QLabel*> panels = Window->statusBar()->findChildren<QLabel*>();
    // The status bar panels have no names, so every label in the status bar is searched for the
    // text " Nodes: 4", with its leading space.
    bool found = false;
    for (QLabel* panel : panels)
        found = found || panel->text() == " Nodes: 4";
    EXPECT_TRUE(found);
    EXPECT_TRUE(Label("lblStats").startsWith("Nodes: 4  |"));
}

TEST_F(MainDocument, UndoRestoresTheSelectionOfTheStepAndNeverLeavesAStaleNode)
{
    CanvasTest::Click(Canvas, Centre(Canvas, Node("Node002")));
    Dialogs->Answers.push_back(daYes);
    Trigger("miDeleteSelected");
    // Deleting the selected node leaves nothing selected. The undo that follows brings back both
    // the node and its selection.
    EXPECT_TRUE(Window->SelectedNodeID().isEmpty());
    Trigger("miUndo");
    EXPECT_EQ(Window->SelectedNodeID(), "Node002");
    EXPECT_EQ(Label("lblNodeID"), "Node002");

    Window->AddNodeOfType(ntComment);
    const QString added = Window->SelectedNodeID();
    ASSERT_FALSE(added.isEmpty());
    // Undoing the add removes the new node and returns the selection to Node002, the selection
    // before that step.
    Trigger("miUndo");
    EXPECT_EQ(Node(added), nullptr);
    EXPECT_EQ(Window->SelectedNodeID(), "Node002");
    for (TDialogueNode* n : Canvas->SelectedNodes())
        EXPECT_NE(n->ID(), added);
    // If a node lies under the canvas centre, it must not be the removed one. If no node is there,
    // this check passes.
    EXPECT_EQ(Canvas->NodeAtPoint(QPoint(Canvas->width() / 2, Canvas->height() / 2)) != nullptr
                  ? Canvas->NodeAtPoint(QPoint(Canvas->width() / 2, Canvas->height() / 2))->ID() != added
                  : true,
              true);
    // Rendering after the undo still runs and gives an image the size of the widget.
    EXPECT_EQ(Canvas->RenderToImage().size(), Canvas->size());
    EXPECT_EQ(NodeCounter(), "Nodes: 3  |  Selected: 1");
}

// Adding an option through the list button inside the properties window changes the node at once.
// Cancelling the window keeps that option.
TEST_F(MainDocument, NodePropertiesCancelAfterListButtonsIsOneModifiedStep)
{
    Window->Document()->SelectOnly("Node002");
    const int optionsBefore = int(Node("Node002")->PlayerOptions().size());
    AnswerWhenOpen<TNodePropertiesForm>([](TNodePropertiesForm* form) {
        form->findChild<QPushButton*>("btnAddOption")->click();
        form->reject();
    });
    Window->EditNodeProperties();
    // The list button's option stays, as before, and the title says so.
    EXPECT_EQ(int(Node("Node002")->PlayerOptions().size()), optionsBefore + 1);
    EXPECT_TRUE(TitleSaysModified());
    EXPECT_EQ(Label("lblOptions"), QStringLiteral("%1 option(s)").arg(optionsBefore + 1));
    Trigger("miUndo");
    EXPECT_EQ(int(Node("Node002")->PlayerOptions().size()), optionsBefore);
    // After one undo nothing is left to undo. So the list button and the cancel together made
    // exactly one step.
    EXPECT_FALSE(Window->Document()->CanUndo());
}

TEST_F(MainDocument, WindowsThatChangeNothingLeaveTheTitleAlone)
{
    Window->Document()->SelectOnly("Node002");
    const QString before = DocumentText(*Window->Project());
    // Opening and rejecting the properties window, then closing the floating message window, must
    // leave the document text identical and push no undo step.
    AnswerWhenOpen<TNodePropertiesForm>([](TNodePropertiesForm* form) { form->reject(); });
    Window->EditNodeProperties();
    EXPECT_EQ(DocumentText(*Window->Project()).toStdString(), before.toStdString());
    AnswerWhenOpen<TFloatMessageForm>([](TFloatMessageForm* form) { form->close(); });
    Window->FloatMessageEditor();
    EXPECT_FALSE(TitleSaysModified());
    EXPECT_FALSE(Window->Document()->CanUndo());
}

TEST_F(MainDocument, AutoFixIsOneStepAndItsUndoBringsTheBrokenLinkBack)
{
    // The link is set directly on the node, bypassing the undo stack. So the only step afterwards
    // is the one from AutoFixWarnings.
    Node("Node001")->SetNextNodeID("Gone");   // as a hand-edited file may hold
    QString told;
    AnswerWhenOpen<TValidationForm>([&told](TValidationForm* form) {
        // The message sink captures the form's report text instead of showing a box, so the test
        // can compare it.
        form->SetMessageSink([&told](QWidget*, const QString& text) { told = text; });
        form->AutoFixWarnings();
        form->close();
    });
    Window->ValidationAnalysis();
    EXPECT_EQ(told, "Auto-fixed 1 broken link(s).");
    EXPECT_TRUE(Node("Node001")->NextNodeID().isEmpty());
    EXPECT_TRUE(TitleSaysModified());
    Trigger("miUndo");
    EXPECT_EQ(Node("Node001")->NextNodeID(), "Gone");
}

}
