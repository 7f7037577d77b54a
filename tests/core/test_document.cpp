// The document: every change is one undo step that stores only what it
// changes, a step that changes nothing is not kept and does not mark the
// project modified, and undo and redo give back the selection of the step.

#include "document/DialogueDocument.h"
#include "document/DocumentCommands.h"
#include "document/ProjectChange.h"
#include "document/ProjectSnapshot.h"

#include <gtest/gtest.h>

namespace {

// Records the document's signals as lines, in order.
struct TSignalLog {
    QStringList Lines;
    // Connects one lambda per document signal, so only signals emitted after construction are
    // logged; tests therefore create the log after their setup steps (for example after
    // SetSelection) to keep those out. Each lambda captures this, so the log must outlive any
    // signal it hears.
    explicit TSignalLog(TDialogueDocument& d)
    {
        QObject::connect(&d, &TDialogueDocument::NodeAdded, [this](const QString& id) { Lines << "added " + id; });
        QObject::connect(&d, &TDialogueDocument::NodeRemoved,
                         [this](const QString& id) { Lines << "removed " + id; });
        QObject::connect(&d, &TDialogueDocument::NodeChanged,
                         [this](const QString& id) { Lines << "changed " + id; });
        QObject::connect(&d, &TDialogueDocument::NodesReset, [this] { Lines << "reset"; });
        QObject::connect(&d, &TDialogueDocument::ProjectInfoChanged, [this] { Lines << "info"; });
        QObject::connect(&d, &TDialogueDocument::FloatMessagesChanged, [this] { Lines << "floats"; });
        QObject::connect(&d, &TDialogueDocument::SelectionChanged, [this] { Lines << "selection"; });
        QObject::connect(&d, &TDialogueDocument::ModifiedChanged,
                         [this](bool m) { Lines << (m ? "modified" : "unmodified"); });
    }
    // QStringList::contains compares whole lines, so "modified" does not match "unmodified";
    // counting by substring needs filter instead.
    bool Has(const QString& line) const { return Lines.contains(line); }
};

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto p = std::make_unique<TDialogueProject>();
        for (int i = 0; i < 4; ++i) {
            TDialogueNode* n = p->AddNode(ntNPCDialogue);
            n->SetX(100 * i);
            n->SetText(QStringLiteral("Line %1").arg(i + 1));
            n->AddOption()->Text = QStringLiteral("Option");
        }
        p->NodeAt(0)->SetNextNodeID(QStringLiteral("Node002"));
        p->NodeAt(1)->PlayerOptions()[0]->TargetNodeID = QStringLiteral("Node003");
        p->SetStartNodeID(QStringLiteral("Node001"));
        // Clears the flag raised by building the project, so every test starts unmodified with an
        // empty history, which the checks of IsModified and CanUndo assume.
        p->SetModified(false);
        // The document takes ownership of the project; P() reads it back through D.Project().
        D.SetProject(std::move(p));
    }
    TDialogueProject& P() { return *D.Project(); }
    // Lists the IDs in project order, so tests can check that undo restores positions and not just
    // membership.
    QStringList IDs()
    {
        QStringList ids;
        for (const auto& n : P().Nodes())
            ids << n->ID();
        return ids;
    }

    TDialogueDocument D;
};

// Four nodes exist, so the added one is Node005. It replaces the selection, and undo restores the
// selection the step started with (Node002).
TEST_F(DocumentTest, AddNodeSelectsItAndUndoRedoTakeItAwayAndBack)
{
    D.SelectOnly(QStringLiteral("Node002"));
    const QString id = D.AddNode(ntComment, 40, 60);
    EXPECT_EQ(id, QStringLiteral("Node005"));
    EXPECT_EQ(D.Selection(), QStringList{id});
    EXPECT_TRUE(D.Node(id)->Selected());
    EXPECT_TRUE(D.IsModified());
    EXPECT_EQ(D.Node(id)->X(), 40);

    ASSERT_TRUE(D.Undo());
    EXPECT_EQ(D.Node(id), nullptr);
    EXPECT_EQ(D.Selection(), QStringList{QStringLiteral("Node002")});
    ASSERT_TRUE(D.Redo());
    EXPECT_EQ(IDs().last(), id);
    EXPECT_EQ(D.Selection(), QStringList{id});
    // The next free number is counted again after the undo.
    D.Undo();
    EXPECT_EQ(P().MakeNode(ntNPCDialogue)->ID(), QStringLiteral("Node005"));
}

// Deleting two nodes reports through NodesReset, while a single delete reports NodeRemoved (see
// the next test). Links pointing at deleted nodes are left as they are, not cleared.
TEST_F(DocumentTest, DeleteKeepsLinksIntoTheNodesAndUndoPutsThemBackInPlace)
{
    D.SetSelection({QStringLiteral("Node002"), QStringLiteral("Node004")});
    TSignalLog log(D);
    ASSERT_TRUE(D.DeleteNodes(D.Selection()));
    EXPECT_EQ(IDs(), (QStringList{"Node001", "Node003"}));
    EXPECT_TRUE(D.Selection().isEmpty());
    EXPECT_EQ(P().NodeAt(0)->NextNodeID(), QStringLiteral("Node002"));   // dangling, as validation reports
    EXPECT_TRUE(log.Has("reset"));

    D.Undo();
    EXPECT_EQ(IDs(), (QStringList{"Node001", "Node002", "Node003", "Node004"}));
    EXPECT_EQ(D.Selection(), (QStringList{"Node002", "Node004"}));
    // Undo brings back the deleted node's own outgoing links as well as its position in the list.
    EXPECT_EQ(D.Node("Node002")->PlayerOptions()[0]->TargetNodeID, QStringLiteral("Node003"));
    EXPECT_TRUE(D.Node("Node004")->Selected());
    EXPECT_FALSE(D.Node("Node001")->Selected());
}

// An unknown ID deletes nothing, so the call returns false and neither a step nor the modified
// flag appears.
TEST_F(DocumentTest, DeletingOneNodeSaysWhichAndNothingIsNoStep)
{
    TSignalLog log(D);
    EXPECT_FALSE(D.DeleteNodes({QStringLiteral("Nope")}));
    EXPECT_FALSE(D.IsModified());
    EXPECT_FALSE(D.CanUndo());
    ASSERT_TRUE(D.DeleteNodes({QStringLiteral("Node003")}));
    EXPECT_TRUE(log.Has("removed Node003"));
    EXPECT_FALSE(log.Has("reset"));
}

// Moves given the same gesture number merge into one step that goes from the first start to the
// last end, so one undo takes Node001 from (40, 20) back to (0, 0).
TEST_F(DocumentTest, MovesOfOneGestureMergeAndAGestureEndingWhereItBeganLeavesNoStep)
{
    const int drag = D.NewGesture();
    D.MoveNodes({{"Node001", 10, 0}}, drag);
    D.MoveNodes({{"Node001", 20, 5}}, drag);
    D.MoveNodes({{"Node001", 40, 20}}, drag);
    EXPECT_EQ(D.UndoStack()->count(), 1);
    D.Undo();
    EXPECT_EQ(D.Node("Node001")->X(), 0);
    EXPECT_EQ(D.Node("Node001")->Y(), 0);
    D.Redo();
    EXPECT_EQ(D.Node("Node001")->X(), 40);

    // Node002 starts at X 100; moving to 150 and then back to 100 in one gesture leaves the merged
    // step with no change, so it is dropped.
    const int back = D.NewGesture();
    D.MoveNodes({{"Node002", 150, 0}}, back);
    D.MoveNodes({{"Node002", 100, 0}}, back);
    EXPECT_EQ(D.UndoStack()->count(), 1);   // the round trip vanished

    D.MoveNodes({{"Node002", 100, 0}}, D.NewGesture());   // no movement at all
    EXPECT_EQ(D.UndoStack()->count(), 1);
    D.MoveNodes({{"Node002", 120, 0}}, D.NewGesture());
    EXPECT_EQ(D.UndoStack()->count(), 2);   // another gesture is another step
}

TEST_F(DocumentTest, LinkStepsAndALinkThatCannotBeSetIsNoStep)
{
    struct Case {
        int Option;
        QString Target;
        bool Changes;
    };
    // Option -1 addresses the node's next link and any other value an option index. Node001
    // already links to Node002, and it has only one option, so index 5 is out of range.
    const Case cases[] = {
        {-1, "Node004", true},    // next link
        {0, "Node001", true},     // option target
        {-1, "Node002", false},   // already so
        {5, "Node004", false},    // option out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Option);
        // Reads the link through the command's own helper, so the test compares exactly what the
        // command would set and restore.
        const QString before = TSetLinksCommand::LinkOf(P(), "Node001", c.Option);
        EXPECT_EQ(D.SetLink("Node001", c.Option, c.Target), c.Changes);
        EXPECT_EQ(D.IsModified(), c.Changes);
        if (!c.Changes)
            continue;
        EXPECT_EQ(TSetLinksCommand::LinkOf(P(), "Node001", c.Option), c.Target);
        D.Undo();
        EXPECT_EQ(TSetLinksCommand::LinkOf(P(), "Node001", c.Option), before);
        // Undo marks the project modified too, so the flag is cleared for the next case's
        // IsModified check.
        D.SetModified(false);
    }
}

// BeginGesture and EndGesture group the links set between them into one step, while the link set
// afterwards is a step of its own: two steps in all.
TEST_F(DocumentTest, LinksSetDuringOneGestureAreOneStep)
{
    D.BeginGesture();   // a connection and its return link
    D.SetLink("Node001", -1, "Node003");
    D.SetLink("Node002", 0, "Node001");
    D.EndGesture();
    D.SetLink("Node003", 0, "Node004");
    EXPECT_EQ(D.UndoStack()->count(), 2);
    D.Undo();
    D.Undo();
    EXPECT_EQ(D.Node("Node001")->NextNodeID(), QStringLiteral("Node002"));
    EXPECT_EQ(D.Node("Node002")->PlayerOptions()[0]->TargetNodeID, QStringLiteral("Node003"));
    // Node003's option had no target in SetUp, so undoing its step restores an empty target.
    EXPECT_TRUE(D.Node("Node003")->PlayerOptions()[0]->TargetNodeID.isEmpty());
}

// SetStartNode keeps three things in step: the old node's mark, the new node's mark and the
// project's StartNodeID. It returns false when the node is already the start.
TEST_F(DocumentTest, StartNodeMovesBothMarksAndUndoRestoresThem)
{
    ASSERT_TRUE(D.Node("Node001")->IsStartNode());
    EXPECT_FALSE(D.SetStartNode("Node001"));   // already the start
    ASSERT_TRUE(D.SetStartNode("Node003"));
    EXPECT_FALSE(D.Node("Node001")->IsStartNode());
    EXPECT_TRUE(D.Node("Node003")->IsStartNode());
    EXPECT_EQ(P().StartNodeID(), QStringLiteral("Node003"));
    D.Undo();
    EXPECT_TRUE(D.Node("Node001")->IsStartNode());
    EXPECT_FALSE(D.Node("Node003")->IsStartNode());
    EXPECT_EQ(P().StartNodeID(), QStringLiteral("Node001"));
}

TEST_F(DocumentTest, ProjectInfoAsTypedIsOneStepAndTheSameFieldsAreNone)
{
    // The fields are copied from the current project, so EditProjectInfo finds no difference,
    // returns false and records nothing.
    TProjectInfoFields f{P().Name(), P().NPCName(), P().NPCScript(), P().Author(), P().Version(),
                         P().StartNodeID(), P().Description()};
    EXPECT_FALSE(D.EditProjectInfo(f));
    EXPECT_FALSE(D.IsModified());
    f.Name = QStringLiteral("Marta");
    // The start node ID is not checked against the nodes; it is stored as given.
    f.StartNodeID = QStringLiteral("NoSuchNode");   // kept as typed
    TSignalLog log(D);
    ASSERT_TRUE(D.EditProjectInfo(f));
    EXPECT_EQ(P().Name(), QStringLiteral("Marta"));
    EXPECT_EQ(P().StartNodeID(), QStringLiteral("NoSuchNode"));
    EXPECT_TRUE(log.Has("info"));
    D.Undo();
    // SetUp never sets a name, so this is the name a new project starts with.
    EXPECT_EQ(P().Name(), QStringLiteral("New Dialogue"));
}

// TypeInNode takes the node, the speaker, a position, a count of characters to remove there, and
// the text to insert. Edits to the same node merge into one step until the selection moves to
// another node.
TEST_F(DocumentTest, TypingInOneNodeIsOneStepUntilAnotherNodeIsSelected)
{
    D.SelectOnly("Node001");
    D.TypeInNode("Node001", "", 6, 0, "!");   // "Line 1!"
    D.TypeInNode("Node001", "M", 7, 0, "?");  // "Line 1!?"
    // Replaces the four characters "Line" at 0 with "Row", giving "Row 1!?", and sets the speaker
    // to "Ma".
    D.TypeInNode("Node001", "Ma", 0, 4, "Row");
    EXPECT_EQ(D.Node("Node001")->Text(), QStringLiteral("Row 1!?"));
    EXPECT_EQ(D.UndoStack()->count(), 1);
    D.SelectOnly("Node002");
    D.TypeInNode("Node002", "", 0, 0, "X");
    D.SelectOnly("Node001");
    D.TypeInNode("Node001", "Ma", 0, 0, "Y");
    EXPECT_EQ(D.UndoStack()->count(), 3);

    // The first undo removes the "Y" typed into Node001 and the second removes Node002's "X". The
    // third undoes the whole merged typing, speaker included.
    D.Undo();
    D.Undo();
    EXPECT_EQ(D.Node("Node002")->Text(), QStringLiteral("Line 2"));
    D.Undo();
    EXPECT_EQ(D.Node("Node001")->Text(), QStringLiteral("Line 1"));
    EXPECT_EQ(D.Node("Node001")->Speaker(), QString());
    D.Redo();
    EXPECT_EQ(D.Node("Node001")->Text(), QStringLiteral("Row 1!?"));
    EXPECT_EQ(D.Node("Node001")->Speaker(), QStringLiteral("Ma"));
    // Replacing "Row" with "Row" under the same speaker changes nothing, so no step is recorded
    // and the call returns false.
    EXPECT_FALSE(D.TypeInNode("Node001", "Ma", 0, 3, "Row"));   // the same text again
}

TEST_F(DocumentTest, HistoryKeepsTwentyStepsAndANewStepDropsRedo)
{
    // Moves without a gesture number are each their own step. Once the history is full, the oldest
    // steps are dropped.
    for (int i = 1; i <= 25; ++i)
        D.MoveNodes({{"Node001", i, 0}});
    EXPECT_EQ(D.UndoStack()->count(), TDialogueDocument::UndoLimit);
    while (D.Undo()) {
    }
    // Only the last UndoLimit moves are kept; with twenty, the oldest kept step moves from 5 to 6,
    // so undoing everything ends at X 5 (25 minus 20).
    EXPECT_EQ(D.Node("Node001")->X(), 5);
    D.Redo();
    // A new step after an undo discards the steps that could still be redone.
    D.MoveNodes({{"Node002", 7, 7}});
    EXPECT_FALSE(D.CanRedo());
}

TEST_F(DocumentTest, UndoAndRedoMarkModifiedAndSavingClearsIt)
{
    TSignalLog log(D);
    D.MoveNodes({{"Node001", 5, 5}});
    D.SetModified(false);
    D.Undo();
    EXPECT_TRUE(D.IsModified());
    EXPECT_TRUE(P().Modified());
    // filter matches substrings, so "unmodified" counts as well. The move emits "modified",
    // SetModified(false) emits "unmodified" and the undo emits "modified" again: three lines.
    EXPECT_EQ(log.Lines.filter("modified").size(), 3);
}

TEST_F(DocumentTest, SelectionDropsUnknownAndRepeatedIDsAndKeepsOrder)
{
    TSignalLog log(D);
    // "Ghost" is not a node and the second "Node003" is a repeat; both are dropped while the
    // first-seen order is kept. The current node here is the last remaining entry.
    D.SetSelection({"Node003", "Ghost", "Node001", "Node003"});
    EXPECT_EQ(D.Selection(), (QStringList{"Node003", "Node001"}));
    EXPECT_EQ(D.CurrentNodeID(), QStringLiteral("Node001"));
    D.SetSelection({"Node003", "Node001"});
    // Setting a selection equal to the current one emits no SelectionChanged, so only the first
    // call is logged.
    EXPECT_EQ(log.Lines.count("selection"), 1);   // the same selection says nothing
    D.ToggleSelected("Node003");
    EXPECT_EQ(D.Selection(), QStringList{"Node001"});
    EXPECT_FALSE(D.Node("Node003")->Selected());
    // Selection changes are not project changes and never set the modified flag.
    EXPECT_FALSE(D.IsModified());
}

TEST_F(DocumentTest, UndoOfAnAddedNodeTakesItOutOfTheSelection)
{
    const QString id = D.AddNode(ntNPCDialogue, 0, 0);
    // The selection is set after the add step, yet undoing the add still removes the vanished node
    // from it.
    D.SetSelection({"Node001", id});
    D.Undo();
    EXPECT_FALSE(D.Selection().contains(id));
    EXPECT_EQ(D.Node(id), nullptr);
}

TEST_F(DocumentTest, ReplacingTheProjectClearsHistoryAndSelection)
{
    D.SelectOnly("Node001");
    D.MoveNodes({{"Node001", 3, 3}});
    // The log starts after the move, so "unmodified" can only come from SetProject resetting the
    // flag.
    TSignalLog log(D);
    D.SetProject(std::make_unique<TDialogueProject>());
    EXPECT_FALSE(D.CanUndo());
    EXPECT_TRUE(D.Selection().isEmpty());
    EXPECT_FALSE(D.IsModified());
    EXPECT_TRUE(log.Has("unmodified"));
}

// ---------------------------------------------------------------------------
// Changes made by other windows

TEST_F(DocumentTest, WindowChangeToOneNodeKeepsOnlyThatNode)
{
    D.SelectOnly("Node002");
    // The change object records the document state when constructed; the edits that follow go
    // straight to the node objects, and Commit compares against that record.
    TDocumentChange change(D);
    TDialogueNode* n = D.Node("Node002");
    n->SetText(QStringLiteral("Edited"));
    n->SetNodeType(ntScript);
    n->AddOption()->Text = QStringLiteral("Another");
    D.Node("Node004")->SetTag(QStringLiteral("tag"));
    TSignalLog log(D);
    // Both changed nodes, Node002 and Node004, are reported and kept; Node001 did not change, so
    // it is neither kept nor reported.
    ASSERT_TRUE(change.Commit(QStringLiteral("Node properties")));
    EXPECT_TRUE(D.IsModified());
    EXPECT_TRUE(log.Has("changed Node002"));   // the views hear of it
    EXPECT_TRUE(log.Has("changed Node004"));
    EXPECT_FALSE(log.Has("changed Node001"));

    D.Undo();
    EXPECT_EQ(D.Node("Node002")->Text(), QStringLiteral("Line 2"));
    EXPECT_EQ(D.Node("Node002")->NodeType(), ntNPCDialogue);
    EXPECT_EQ(D.Node("Node002")->PlayerOptions().size(), 1u);
    EXPECT_EQ(D.Node("Node004")->Tag(), QString());
    EXPECT_EQ(P().NodeAt(1), n);   // the same node object, changed back
    D.Redo();
    EXPECT_EQ(D.Node("Node002")->Text(), QStringLiteral("Edited"));
    EXPECT_EQ(D.Node("Node002")->PlayerOptions().size(), 2u);
    EXPECT_EQ(D.Selection(), QStringList{"Node002"});
}

TEST_F(DocumentTest, WindowThatChangedNothingLeavesNoStepAndTheTitleUnchanged)
{
    TDocumentChange change(D);
    // Only the flag differs from the recorded state, so Commit finds no change, returns false and
    // clears the flag that was set.
    P().SetModified(true);   // as the float message window does on every save
    EXPECT_FALSE(change.Commit(QStringLiteral("Float messages")));
    EXPECT_FALSE(D.IsModified());
    EXPECT_FALSE(P().Modified());
    EXPECT_FALSE(D.CanUndo());
}

TEST_F(DocumentTest, WindowAddingAndRemovingNodesUndoesAsOneStep)
{
    {
        TDocumentChange change(D);
        P().RemoveNode("Node002");
        // Node004 is still present, so the node added after removing Node002 is numbered Node005.
        TDialogueNode* added = P().AddNode(ntEndDialogue);
        added->SetText(QStringLiteral("AI line"));
        P().SetName(QStringLiteral("Renamed"));
        P().FloatMessages().push_back(std::make_unique<TFloatMessage>());
        ASSERT_TRUE(change.Commit(QStringLiteral("AI tree")));
    }
    EXPECT_EQ(IDs(), (QStringList{"Node001", "Node003", "Node004", "Node005"}));
    D.Undo();
    EXPECT_EQ(IDs(), (QStringList{"Node001", "Node002", "Node003", "Node004"}));
    EXPECT_EQ(P().Name(), QStringLiteral("New Dialogue"));
    // Node removal, the added node, the project name and the float message list all belong to the
    // single step and are undone together.
    EXPECT_TRUE(P().FloatMessages().empty());
    EXPECT_EQ(D.Node("Node002")->Text(), QStringLiteral("Line 2"));
    D.Redo();
    EXPECT_EQ(IDs(), (QStringList{"Node001", "Node003", "Node004", "Node005"}));
    EXPECT_EQ(D.Node("Node005")->Text(), QStringLiteral("AI line"));
    EXPECT_EQ(P().FloatMessages().size(), 1u);
}

TEST_F(DocumentTest, WindowChangeNotCommittedIsTakenBack)
{
    {
        TDocumentChange change(D);
        D.Node("Node001")->SetText(QStringLiteral("half done"));
        P().AddNode(ntComment);
    }
    EXPECT_EQ(D.Node("Node001")->Text(), QStringLiteral("Line 1"));
    EXPECT_EQ(P().NodeCount(), 4);
    EXPECT_FALSE(D.CanUndo());
}

TEST(ProjectIndexTest, TakenAndInsertedNodesAreFoundAndDuplicatesStayFirstInOrder)
{
    TDialogueProject p;
    for (int i = 0; i < 3; ++i)
        p.AddNode(ntNPCDialogue);
    // TakeNode removes the node from the lookup by ID as well as from the list. The number it had
    // is not reused by the next AddNode.
    std::unique_ptr<TDialogueNode> middle = p.TakeNode(1);
    EXPECT_EQ(p.FindNode("Node002"), nullptr);
    EXPECT_EQ(p.AddNode(ntNPCDialogue)->ID(), QStringLiteral("Node004"));
    TDialogueNode* back = p.InsertNode(1, std::move(middle));
    EXPECT_EQ(p.FindNode("Node002"), back);
    auto twin = std::make_unique<TDialogueNode>(QStringLiteral("Node003"), ntComment);
    // Two nodes now share the ID Node003, and FindNode returns the one that comes first in the
    // list.
    TDialogueNode* first = p.InsertNode(0, std::move(twin));
    EXPECT_EQ(p.FindNode("Node003"), first);
    // The returned pointer is discarded, which destroys the taken twin; the lookup then falls back
    // to the original Node003.
    p.TakeNode(0);
    EXPECT_EQ(p.FindNode("Node003")->NodeType(), ntNPCDialogue);
}

}
