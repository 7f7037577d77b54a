// The canvas widget driven by synthesized mouse, wheel and key events, and
// its context menu and editing commands.

#include "tests/gui/test_canvas_support.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace CanvasTest;

namespace {

// Tests a TNodeCanvas bound to a three-node project by feeding it synthesized mouse, wheel and key
// events, then checking the selection, node positions, zoom and offset, the project's modified
// flag and the signals it emits. The fixture places nodes A, B and C at fixed world coordinates,
// clears the modified flag, sizes the widget and sets the project. It then connects the selection,
// double-click, connection and modified signals so that each one appends a text line to Events,
// which lets every test compare exactly which signals fired and in what order. Helpers turn a node
// into screen points (a body point or an output port) using the canvas's current offset and zoom,
// and find context-menu actions by their caption.
class CanvasInteraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        // World origin at (500, 300) once the project is set, zoom 1.
        A = AddAt(P, ntNPCDialogue, -400, -200, 2);   // screen (100, 100) - (340, 220)
        B = AddAt(P, ntPlayerReply, 0, -200, 2);      // screen (500, 100) - (740, 220)
        C = AddAt(P, ntScript, -400, 100);            // screen (100, 400) - (340, 520)
        // Cleared after the nodes are added, so any later true value of P.Modified() comes from
        // the gesture under test rather than from building the fixture.
        P.SetModified(false);
        // The size is set before SetProject, which centres the world origin in the widget at (500,
        // 300); the last test checks this after a second SetProject.
        W.resize(1000, 600);
        W.SetProject(&P);
        // Each handler records one line, so a test can compare both which signals fired and their
        // order; for example, a click on A gives exactly {"select <A's ID>"}.
        QObject::connect(&W, &TNodeCanvas::OnNodeSelect, [this](const QString& id) { Events << "select " + id; });
        QObject::connect(&W, &TNodeCanvas::OnNodeDblClick, [this](const QString& id) { Events << "dbl " + id; });
        // The option index is recorded as given: 0 and 1 are option ports, and -1 is the next link
        // started with Shift (see the Shift test).
        QObject::connect(&W, &TNodeCanvas::OnConnectionMade, [this](const QString& f, const QString& t, int o) {
            Events << QStringLiteral("connect %1>%2 %3").arg(f, t).arg(o);
        });
        QObject::connect(&W, &TNodeCanvas::OnModified, [this] { Events << "modified"; });
    }
    // Only the log test calls this, so Logs stays empty in every other test.
    void AttachLog()
    {
        QObject::connect(&W, &TNodeCanvas::OnLog, [this](const QString& m) { Logs << m; });
    }
    // Returns the midpoint of the node's screen box moved 20 px down; for A's box
    // (100,100)-(340,220) that is (220, 180).
    QPoint Centre(const TDialogueNode* n) const
    {
        const TCanvasRect r = W.GetNodeRect(*n);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 + 20);
    }
    // A point on output port i inside the box.
    QPoint Port(const TDialogueNode* n, int i) const
    {
        // The transform copies the canvas's current offset and zoom, so the returned point follows
        // panning and zooming; the 4 px step left keeps it inside the box.
        TCanvasTransform t;
        t.SetOffset(W.OffsetX(), W.OffsetY());
        t.SetZoom(W.Zoom());
        return TNodeGeometry(*n, t).OutputPort(i) - QPoint(4, 0);
    }
    // Keeps the order SelectedNodes gives; tests compare it against project order.
    QStringList Selected()
    {
        QStringList ids;
        for (TDialogueNode* n : W.SelectedNodes())
            ids << n->ID();
        return ids;
    }
    QAction* MenuItem(const QString& caption) const
    {
        for (QAction* a : W.PopupMenu()->actions())
            if (a->text() == caption)
                return a;
        // Records a non-fatal failure naming the missing caption, so the test goes on and reports
        // it.
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    // The press alone sets RightClickNode and opens the popup; the menu is hidden before the
    // release so the test can trigger its actions directly.
    void RightClick(QPoint p)
    {
        Press(&W, p, Qt::RightButton);
        W.PopupMenu()->hide();
        Release(&W, p, Qt::RightButton);
    }

    // Owns the nodes; A, B and C point into it and are reset by every SetUp.
    TDialogueProject P;
    TDialogueNode* A;
    TDialogueNode* B;
    TDialogueNode* C;
    // Declared after P, so it is destroyed before the project it shows.
    TNodeCanvas W;
    QStringList Events;
    QStringList Logs;
};

TEST_F(CanvasInteraction, ClickSelectsWithoutMarkingModified)
{
    Click(&W, Centre(A));
    EXPECT_EQ(Selected(), QStringList{A->ID()});
    EXPECT_TRUE(A->Selected());
    // A click changes nothing in the project: it is not modified.
    EXPECT_EQ(Events, QStringList{"select " + A->ID()});
    // A selection change emits only "select": the project stays unmodified and no undo step is
    // recorded.
    EXPECT_FALSE(P.Modified());
    EXPECT_FALSE(W.Document()->CanUndo());
    EXPECT_EQ(W.Action(), ncaNone);

    Events.clear();
    Click(&W, Centre(B));
    EXPECT_EQ(Selected(), QStringList{B->ID()});
    EXPECT_FALSE(A->Selected());
    EXPECT_EQ(Events, QStringList{"select " + B->ID()});
}

// Pressing a member of a multi-selection without Ctrl keeps the whole group and emits nothing;
// Ctrl-click removes just that node.
TEST_F(CanvasInteraction, CtrlClickTogglesAndPressOnSelectedKeepsTheGroup)
{
    Click(&W, Centre(A));
    Click(&W, Centre(B), Qt::ControlModifier);
    EXPECT_EQ(Selected(), (QStringList{A->ID(), B->ID()}));
    Events.clear();
    Click(&W, Centre(A));                       // already selected: group stays
    EXPECT_EQ(Selected(), (QStringList{A->ID(), B->ID()}));
    EXPECT_TRUE(Events.isEmpty());
    Click(&W, Centre(A), Qt::ControlModifier);  // toggled off
    EXPECT_EQ(Selected(), QStringList{B->ID()});
    EXPECT_FALSE(A->Selected());
}

TEST_F(CanvasInteraction, DragMovesBySnappedWorldDistance)
{
    // ZoomSteps > 0: that many zoom-in steps of 1.2, < 0: zoom-out steps.
    const struct { bool Snap; int ZoomSteps; int StartX, DragPx; int EndX; } cases[] = {
        {true, 0, 40, 9, 40},
        {true, 0, 40, 21, 60},
        {true, 0, 40, -45, 0},          // -5 snaps toward zero
        {true, 0, 40, -70, -20},        // -30 -> -20
        {false, 0, 40, 9, 49},
        {false, 4, 40, 21, 50},         // z = 2.0736: 21 / z = 10.13 -> 10
        {false, -4, 40, 7, 55},         // z = 0.4823: 7 / z = 14.5 -> 15
        {true, -4, 40, 7, 40},
    };
    // Each case resets the zoom and moves A back to X = 40 first, so no case depends on the one
    // before it.
    for (const auto& c : cases) {
        W.SetSnapToGrid(c.Snap);
        W.ZoomReset();
        for (int i = 0; i < c.ZoomSteps; ++i)
            W.ZoomIn();
        for (int i = 0; i > c.ZoomSteps; --i)
            W.ZoomOut();
        A->SetX(c.StartX);
        A->SetY(100);
        // Taken after the zoom and position change, so the press lands on A's current box.
        const QPoint at = Centre(A);
        Drag(&W, at, at + QPoint(c.DragPx, 0));
        EXPECT_EQ(A->X(), c.EndX) << c.DragPx << " snap=" << c.Snap << " z=" << W.Zoom();
        EXPECT_EQ(A->Y(), 100);
    }
}

TEST_F(CanvasInteraction, DragMovesTheWholeSelection)
{
    W.SetSnapToGrid(false);
    Click(&W, Centre(A));
    Click(&W, Centre(C), Qt::ControlModifier);
    Events.clear();
    // The press lands on an already selected node, so no select event fires; the unsnapped world
    // delta (30, -12) moves A and C alike and leaves B where it was.
    Drag(&W, Centre(A), Centre(A) + QPoint(30, -12));
    EXPECT_EQ(QPoint(A->X(), A->Y()), QPoint(-370, -212));
    EXPECT_EQ(QPoint(C->X(), C->Y()), QPoint(-370, 88));
    EXPECT_EQ(QPoint(B->X(), B->Y()), QPoint(0, -200));
    // A whole drag reports modified once, not once per mouse move.
    EXPECT_EQ(Events, QStringList{"modified"});
}

TEST_F(CanvasInteraction, CtrlPressOnSelectedNodeDeselectsItAndStillDrags)
{
    Click(&W, Centre(A));
    Click(&W, Centre(C), Qt::ControlModifier);
    // Pressed node leaves the selection; the rest moves, and it follows too.
    Drag(&W, Centre(A), Centre(A) + QPoint(41, 0), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(), QStringList{C->ID()});
    EXPECT_EQ(A->X(), -340);   // -400 + 41 = -359, snapped toward zero
    EXPECT_EQ(C->X(), -340);
}

TEST_F(CanvasInteraction, RubberBandSelectsTouchedNodesInProjectOrder)
{
    Click(&W, Centre(C));
    Events.clear();
    // From empty canvas right of A up to B's left edge (touching counts).
    Press(&W, {420, 60});
    Move(&W, {300, 150});
    // The band spans x 300 to 420 and already overlaps A while the mouse moves, so the selection
    // updates live.
    EXPECT_TRUE(A->Selected());
    // Now the band spans x 420 to 500: it no longer covers A but touches B's left edge at 500. The
    // click on C made no difference, because a plain band replaces the earlier selection.
    Move(&W, {500, 150});
    Release(&W, {500, 150});
    EXPECT_EQ(Selected(), (QStringList{B->ID()}));
    EXPECT_FALSE(C->Selected());
    EXPECT_FALSE(A->Selected());

    // This band covers all three boxes; the IDs come back in project order, and band selection
    // emits no events.
    Press(&W, {50, 50});
    Move(&W, {520, 450});
    Release(&W, {520, 450});
    EXPECT_EQ(Selected(), (QStringList{A->ID(), B->ID(), C->ID()}));
    EXPECT_TRUE(Events.isEmpty());
    EXPECT_EQ(W.Action(), ncaNone);
    Click(&W, {800, 500});   // empty canvas clears
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_FALSE(B->Selected());
}

TEST_F(CanvasInteraction, CtrlPressOnEmptyKeepsSelectionUntilTheBandMoves)
{
    Click(&W, Centre(A));
    // The Ctrl press on empty canvas keeps A selected; once the band moves, the selection becomes
    // what the band covers, which here is nothing.
    Press(&W, {800, 500}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(), QStringList{A->ID()});
    Move(&W, {810, 510}, Qt::LeftButton, Qt::ControlModifier);
    Release(&W, {810, 510});
    EXPECT_TRUE(Selected().isEmpty());
}

// The canvas only reports the pair through OnConnectionMade: neither node's option target changes
// and the project stays unmodified.
TEST_F(CanvasInteraction, ConnectFromOptionPortReportsThePairOnly)
{
    const QString before = A->PlayerOptions()[0]->TargetNodeID;
    Press(&W, Port(A, 0));
    EXPECT_EQ(W.Action(), ncaConnecting);
    Move(&W, Centre(B));
    Release(&W, Centre(B));
    EXPECT_EQ(Events, QStringList{QStringLiteral("connect %1>%2 0").arg(A->ID(), B->ID())});
    EXPECT_EQ(A->PlayerOptions()[0]->TargetNodeID, before);
    EXPECT_TRUE(B->PlayerOptions()[0]->TargetNodeID.isEmpty());
    EXPECT_FALSE(P.Modified());
    EXPECT_EQ(W.Action(), ncaNone);
}

TEST_F(CanvasInteraction, ReleaseOnTargetPortAlsoSetsTheReturnLink)
{
    // Releasing on B's option port 1 reports option 1 and also points B's option 1 back at A,
    // which modifies the project.
    Press(&W, Port(A, 1));
    Release(&W, Port(B, 1));
    EXPECT_EQ(Events, QStringList{QStringLiteral("connect %1>%2 1").arg(A->ID(), B->ID())});
    EXPECT_EQ(B->PlayerOptions()[1]->TargetNodeID, A->ID());
    EXPECT_TRUE(B->PlayerOptions()[0]->TargetNodeID.isEmpty());
    EXPECT_TRUE(P.Modified());
}

TEST_F(CanvasInteraction, ReleaseOnTheSourceItself)
{
    Press(&W, Port(A, 0));
    // A release on the source's own body ends the gesture without any event.
    Release(&W, Centre(A));             // own body: nothing
    EXPECT_TRUE(Events.isEmpty());
    Press(&W, Port(A, 0));
    // A release on the source's own port reports A to A and sets A's option 1 back to A.
    Release(&W, Port(A, 1));            // own port: event and a link back
    EXPECT_EQ(Events, QStringList{QStringLiteral("connect %1>%1 0").arg(A->ID())});
    EXPECT_EQ(A->PlayerOptions()[1]->TargetNodeID, A->ID());
    Events.clear();
    Press(&W, Port(A, 0));
    Release(&W, {900, 550});            // empty canvas: nothing
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(CanvasInteraction, ShiftPressConnectsTheNextLinkAndMiddlePressOnPortConnects)
{
    // Shift-press on C's body starts a next-link connection; it is reported with option -1, and
    // the canvas leaves C's NextNodeID unset.
    Press(&W, Centre(C), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(W.Action(), ncaConnecting);
    Release(&W, Centre(B));
    EXPECT_EQ(Events, QStringList{QStringLiteral("connect %1>%2 -1").arg(C->ID(), B->ID())});
    EXPECT_TRUE(C->NextNodeID().isEmpty());
    Events.clear();
    // The middle button also connects when the press is on an output port; the next test shows
    // that a middle press on a body pans instead.
    Press(&W, Port(B, 0), Qt::MiddleButton);
    EXPECT_EQ(W.Action(), ncaConnecting);
    Release(&W, Centre(A), Qt::MiddleButton);
    EXPECT_EQ(Events, QStringList{QStringLiteral("connect %1>%2 0").arg(B->ID(), A->ID())});
}

TEST_F(CanvasInteraction, NodeWithoutOptionsStartsNoConnectionFromItsPort)
{
    // C was added without options. The transform keeps the default zoom, which matches the
    // canvas's zoom of 1 here. A press at the port position therefore lands on the body and starts
    // a node drag.
    TCanvasTransform t;
    t.SetOffset(W.OffsetX(), W.OffsetY());
    const QPoint port = TNodeGeometry(*C, t).OutputPort(0) - QPoint(4, 0);
    Press(&W, port);
    EXPECT_EQ(W.Action(), ncaDragging);
    Release(&W, port);
}

TEST_F(CanvasInteraction, MiddleDragPans)
{
    const int ox = W.OffsetX(), oy = W.OffsetY();
    // Panning moves the offset by the raw pixel delta (-40, +30) and leaves world positions
    // unchanged.
    Drag(&W, {800, 500}, {760, 530}, Qt::MiddleButton);
    EXPECT_EQ(W.OffsetX(), ox - 40);
    EXPECT_EQ(W.OffsetY(), oy + 30);
    EXPECT_EQ(A->X(), -400);
    // A middle press on a node body pans as well: the offset's X moves by another +10, to ox - 30,
    // and no select or move happens.
    Drag(&W, Centre(A), Centre(A) + QPoint(10, 10), Qt::MiddleButton);   // on a node body too
    EXPECT_EQ(W.OffsetX(), ox - 30);
    EXPECT_EQ(A->X(), -400);
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(CanvasInteraction, ReleaseLostToAnotherWindowEndsTheGesture)
{
    Press(&W, Centre(A));
    // A move that reports no pressed button counts as a release lost elsewhere: the gesture ends
    // with A unmoved, and only the press's select event is left.
    Move(&W, Centre(A) + QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(W.Action(), ncaNone);
    EXPECT_EQ(Events, QStringList{"select " + A->ID()});   // it moved nothing
}

TEST_F(CanvasInteraction, DoubleClickReportsTheNodeAfterItsPressesAndReleases)
{
    // The press and release emit select before the double-click event; on empty canvas neither is
    // emitted.
    DoubleClick(&W, Centre(B));
    EXPECT_EQ(Events, (QStringList{"select " + B->ID(), "dbl " + B->ID()}));
    Events.clear();
    DoubleClick(&W, {900, 550});
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(CanvasInteraction, KeysWhileFocused)
{
    Key(&W, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (QStringList{A->ID(), B->ID(), C->ID()}));
    // Ctrl+= zooms in by one step of 1.2; the same key without Ctrl leaves the zoom alone.
    Key(&W, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(W.Zoom(), 1.2f);
    Key(&W, Qt::Key_Equal);                         // without Ctrl: nothing
    EXPECT_FLOAT_EQ(W.Zoom(), 1.2f);
    Key(&W, Qt::Key_Minus, Qt::ControlModifier);
    Key(&W, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(W.Zoom(), 1.0f);
    // Ctrl+0 resets the zoom to exactly 1.
    Key(&W, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(W.Zoom(), 1.0f);
    // Each G press here flips ShowGrid: plain G leaves it off, and Ctrl+G turns it back on.
    Key(&W, Qt::Key_G);
    EXPECT_FALSE(W.ShowGrid());
    Key(&W, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(W.ShowGrid());
    Key(&W, Qt::Key_F, Qt::ControlModifier);
    // Fit puts A's world left edge (-400) 40 px from the widget's left edge, so the offset is 40 +
    // 400 × zoom, rounded with RoundEven.
    EXPECT_EQ(W.OffsetX(), RoundEven(40 + 400 * double(W.Zoom())));
    Click(&W, {990, 10});                           // empty canvas: selection cleared
    Key(&W, Qt::Key_A);                             // plain 'A' selects nothing
    EXPECT_TRUE(Selected().isEmpty());
    Click(&W, Centre(B));
    Events.clear();
    const QString bID = B->ID();
    // Delete removes B from the project and emits modified once.
    Key(&W, Qt::Key_Delete);
    EXPECT_EQ(P.NodeCount(), 2);
    EXPECT_EQ(P.FindNode(bID), nullptr);
    EXPECT_EQ(Events, QStringList{"modified"});
    // With nothing selected, Delete still emits modified and removes nothing.
    Key(&W, Qt::Key_Delete);                        // empty selection still reports
    EXPECT_EQ(P.NodeCount(), 2);
    EXPECT_EQ(Events, (QStringList{"modified", "modified"}));
}

TEST_F(CanvasInteraction, WheelZoomsAboutThePointer)
{
    const QPoint p(300, 200);
    const QPoint world = W.ScreenToWorld(p.x(), p.y());
    // Each wheel event is one step of 1.15, and the offset is adjusted so the world point under
    // the pointer stays under it.
    Wheel(&W, p, 120);
    EXPECT_FLOAT_EQ(W.Zoom(), 1.15f);
    EXPECT_EQ(W.ScreenToWorld(p.x(), p.y()), world);
    Wheel(&W, p, 480);   // one event is one step, whatever its size
    EXPECT_FLOAT_EQ(W.Zoom(), float(1.15 * 1.15));
    // Twenty more steps would pass 3, so the zoom stops at exactly 3.
    for (int i = 0; i < 20; ++i)
        Wheel(&W, p, 120);
    EXPECT_EQ(W.Zoom(), 3.0f);
    const int ox = W.OffsetX();
    // At the limit the zoom does not change, so the offset is not recomputed even for a different
    // pointer position.
    Wheel(&W, {10, 10}, 120);   // at the limit nothing moves
    EXPECT_EQ(W.OffsetX(), ox);
    Wheel(&W, p, -120);
    EXPECT_LT(W.Zoom(), 3.0f);
}

TEST_F(CanvasInteraction, LogLinesOfAConnectionGesture)
{
    AttachLog();
    const QPoint from = Port(A, 0);
    Press(&W, from);
    Release(&W, Centre(B));
    // btn=0 is the left button. The connection logs the port lookup at both ends; the target
    // lookup finds B's body, so the target option index is -1.
    const QStringList expected = {
        QStringLiteral("MouseDown: btn=0 x=%1 y=%2").arg(from.x()).arg(from.y()),
        QStringLiteral("PortAtPoint: found node=%1 options=2").arg(A->ID()),
        QStringLiteral("MouseDown: portIdx=0 from=%1").arg(A->ID()),
        QStringLiteral("MouseDown: Started connection from %1 opt=0").arg(A->ID()),
        QStringLiteral("PortAtPoint: found node=%1 options=2").arg(B->ID()),
        QStringLiteral("Connecting: source=%1 optIdx=0 options=2 target=%2 optIdx=-1").arg(A->ID(), B->ID()),
    };
    EXPECT_EQ(Logs, expected);
    Logs.clear();
    // The right press is logged as btn=1 and nothing more. The menu is hidden so the next press
    // reaches the canvas.
    Press(&W, {900, 550}, Qt::RightButton);
    W.PopupMenu()->hide();
    Press(&W, {901, 551});
    EXPECT_EQ(Logs, (QStringList{"MouseDown: btn=1 x=900 y=550", "MouseDown: btn=0 x=901 y=551",
                                 "PortAtPoint: no node at pt=901,551", "MouseDown: portIdx=-1 from=nil"}));
    Release(&W, {901, 551});
}

TEST_F(CanvasInteraction, ContextMenuItemsInOrder)
{
    QStringList captions;
    // Separators are recorded as "-" so the test checks the grouping as well as the captions.
    for (QAction* a : W.PopupMenu()->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"+ NPC Dialogue", "+ Player Reply", "+ Conditional", "+ Script Node",
                                     "+ End Dialogue", "+ Comment", "-", "Delete Node", "Set as Start Node", "-",
                                     "Properties..."}));
}

TEST_F(CanvasInteraction, ContextMenuInsertsCentredAndSnappedAtTheRightClick)
{
    // (813, 507) lies on empty canvas, so RightClickNode stays null; in world terms the point is
    // (313, 207) because the origin is at (500, 300).
    RightClick({813, 507});
    EXPECT_EQ(W.RightClickNode(), nullptr);
    EXPECT_EQ(W.Action(), ncaNone);
    MenuItem("+ Comment")->trigger();
    ASSERT_EQ(P.NodeCount(), 4);
    TDialogueNode* n = P.NodeAt(3);
    EXPECT_EQ(n->NodeType(), ntComment);
    // The new node is centred on the click by taking off half of its 240 × 120 box, giving (193,
    // 147), which snaps toward zero to (180, 140).
    EXPECT_EQ(n->X(), SnapValue(313 - 120, 20, true));   // 180
    EXPECT_EQ(n->Y(), SnapValue(207 - 60, 20, true));    // 140
    EXPECT_EQ(Selected(), QStringList{n->ID()});
    // Insertion selects the new node before it reports modified.
    EXPECT_EQ(Events, (QStringList{"select " + n->ID(), "modified"}));
    Events.clear();
    // With no node under the right click, Delete Node and Properties do nothing and emit nothing.
    MenuItem("Delete Node")->trigger();                 // no node under the right click
    MenuItem("Properties...")->trigger();
    EXPECT_EQ(P.NodeCount(), 4);
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(CanvasInteraction, ContextMenuDeleteTakesTheSelectionWithIt)
{
    TDialogueNode* d = AddAt(P, ntComment, 300, 100);
    Click(&W, Centre(A));
    Click(&W, Centre(B), Qt::ControlModifier);
    RightClick(Centre(C));
    EXPECT_EQ(W.RightClickNode(), C);
    Events.clear();
    // Deleting the right-clicked C also removes the selected A and B; only d is left, and one
    // modified event covers all three.
    MenuItem("Delete Node")->trigger();
    ASSERT_EQ(P.NodeCount(), 1);
    EXPECT_EQ(P.NodeAt(0), d);
    EXPECT_EQ(Events, QStringList{"modified"});
    EXPECT_TRUE(Selected().isEmpty());
}

TEST_F(CanvasInteraction, ContextMenuStartNodeAndProperties)
{
    RightClick(Centre(B));
    // The start flag moves from A to B, and the project records B's ID and becomes modified.
    MenuItem("Set as Start Node")->trigger();
    EXPECT_TRUE(B->IsStartNode());
    EXPECT_FALSE(A->IsStartNode());
    EXPECT_EQ(P.StartNodeID(), B->ID());
    EXPECT_TRUE(P.Modified());
    // Properties reports the right-clicked node through the same signal as a double-click.
    MenuItem("Properties...")->trigger();
    EXPECT_EQ(Events, (QStringList{"modified", "dbl " + B->ID()}));
}

TEST_F(CanvasInteraction, HostCommands)
{
    // The screen point (500, 300) is the world origin, and the node is centred on it by taking off
    // half of 240 × 120, giving (-120, -60).
    W.AddNode(ntEndDialogue, 500, 300);
    TDialogueNode* n = P.NodeAt(3);
    EXPECT_EQ(QPoint(n->X(), n->Y()), QPoint(-120, -60));
    EXPECT_EQ(Events, (QStringList{"select " + n->ID(), "modified"}));
    Events.clear();
    // An unknown ID leaves the selection as it was and emits nothing.
    W.SelectNode(QStringLiteral("NoSuchNode"));
    EXPECT_TRUE(Events.isEmpty());
    EXPECT_EQ(Selected(), QStringList{n->ID()});
    W.SelectNode(A->ID());
    EXPECT_EQ(Selected(), QStringList{A->ID()});
    EXPECT_FALSE(n->Selected());
    EXPECT_EQ(Events, QStringList{"select " + A->ID()});
    W.SelectAll();
    EXPECT_EQ(Selected().size(), 4);

    // Without a project every command is quiet.
    W.SetProject(nullptr);
    Events.clear();
    W.AddNode(ntNPCDialogue, 10, 10);
    W.DeleteSelected();
    W.SelectAll();
    W.SelectNode(A->ID());
    Click(&W, {10, 10});
    W.AutoLayout();
    W.FitAll();
    EXPECT_TRUE(Events.isEmpty());
    EXPECT_EQ(P.NodeCount(), 4);
    EXPECT_EQ(W.Zoom(), 1.0f);
}

TEST_F(CanvasInteraction, FirstNodeAddedToAnEmptyProjectIsTheStart)
{
    TDialogueProject empty;
    W.SetProject(&empty);
    // When the project has no nodes, the added node becomes the start node.
    W.AddNode(ntNPCDialogue, 500, 300);
    ASSERT_EQ(empty.NodeCount(), 1);
    EXPECT_TRUE(empty.NodeAt(0)->IsStartNode());
}

TEST_F(CanvasInteraction, DuplicateIdentifiersDeleteTheNodeThatWasSelected)
{
    // With two nodes sharing one ID, DeleteSelected removes the node object that was clicked (A)
    // and keeps B.
    B->SetID(A->ID());
    Click(&W, Centre(A));
    W.DeleteSelected();
    ASSERT_EQ(P.NodeCount(), 2);
    EXPECT_EQ(P.NodeAt(0), B);
    EXPECT_EQ(P.NodeAt(1), C);
}

TEST_F(CanvasInteraction, NodesRemovedBehindTheCanvasAreForgotten)
{
    Click(&W, Centre(A));
    Click(&W, Centre(C), Qt::ControlModifier);
    // After the removal, the canvas's selection no longer lists A, and dragging, deleting and
    // rendering all go on with the remaining nodes.
    P.DeleteNode(A);   // the host deletes it without telling the canvas
    EXPECT_EQ(Selected(), QStringList{C->ID()});
    Drag(&W, Centre(C), Centre(C) + QPoint(40, 0));
    W.DeleteSelected();
    EXPECT_EQ(P.NodeCount(), 1);
    EXPECT_EQ(W.RenderToImage().size(), QSize(1000, 600));
}

TEST_F(CanvasInteraction, SetProjectCentresAndClearsTheSelection)
{
    Click(&W, Centre(A));
    W.ZoomIn();
    // Setting the project again resets the zoom to 1, centres the origin and clears both the
    // selection and the nodes' selected flags.
    W.SetProject(&P);
    EXPECT_TRUE(Selected().isEmpty());
    // No node is drawn selected that is not in the selection.
    EXPECT_FALSE(A->Selected());
    EXPECT_EQ(W.Zoom(), 1.0f);
    EXPECT_EQ(QPoint(W.OffsetX(), W.OffsetY()), QPoint(500, 300));
}

}
