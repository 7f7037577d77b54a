/*
 * Carries out the canvas commands on the shared TCanvasState S and reports through the
 * TCanvasEvents E. Node edits and selection changes go through S.Document, and view changes go to
 * S.View. Most commands end by asking E for a repaint. Commands that need a project return early
 * without one. ForgetVanishedNodes clears the remembered node IDs once a deletion may have removed
 * their nodes.
 */
#include "canvas/CanvasCommands.h"

#include "canvas/AutoLayout.h"

// Each remembered ID whose node NodeOf no longer finds is cleared, so a later drag, link or
// context-menu item cannot act on a deleted node.
void TCanvasCommands::ForgetVanishedNodes()
{
    if (!S.NodeOf(S.DragNodeID))
        S.DragNodeID.clear();
    if (!S.NodeOf(S.ConnectFromID))
        S.ConnectFromID.clear();
    if (!S.NodeOf(S.RightClickNodeID))
        S.RightClickNodeID.clear();
}

void TCanvasCommands::AddNode(TNodeType nodeType, int x, int y)
{
    if (!S.Project)
        return;
    const QPoint w = S.View.ScreenToWorld(x, y);
    // The temporary node is built only to read the default size of that type. Subtracting half of
    // it puts the node's middle, not its corner, under the point before snapping.
    const TDialogueNode size(QString(), nodeType);   // a new node's size
    const QString id = S.Document->AddNode(nodeType, S.Snap(w.x() - DivTrunc(size.Width(), 2)),
                                           S.Snap(w.y() - DivTrunc(size.Height(), 2)));
    // The new node is announced first, and then the project change.
    E.NodeSelected(id);
    E.Modified();
    E.Repaint();
}

void TCanvasCommands::DeleteSelected()
{
    if (!S.Project)
        return;
    S.Document->DeleteNodes(S.Document->Selection());
    // The deletion may have removed the dragged, link-source or right-clicked node.
    ForgetVanishedNodes();
    E.Modified();
    E.Repaint();
}

void TCanvasCommands::SelectAll()
{
    if (!S.Project)
        return;
    S.Document->SelectAll();
    E.Repaint();
}

void TCanvasCommands::SelectNode(const QString& nodeID)
{
    if (!S.NodeOf(nodeID))
        return;
    S.Document->SelectOnly(nodeID);
    E.NodeSelected(nodeID);
    E.Repaint();
}

void TCanvasCommands::CenterOnNode(const QString& nodeID)
{
    const TDialogueNode* node = S.Project ? S.Project->FindNode(nodeID) : nullptr;
    if (!node)
        return;
    const double middleX = double(node->X()) + node->Width() / 2.0;
    const double middleY = double(node->Y()) + node->Height() / 2.0;
    // The node's middle, scaled by the view, is placed at the client's centre; the zoom stays
    // unchanged.
    S.View.SetOffset(DivTrunc(S.Width, 2) - S.View.Scale(middleX), DivTrunc(S.Height, 2) - S.View.Scale(middleY));
    SelectNode(nodeID);
}

void TCanvasCommands::DeleteRightClickNode()
{
    if (!S.NodeOf(S.RightClickNodeID))
        return;
    // The whole selection goes with it.
    QStringList ids = S.Document->Selection();
    if (!ids.contains(S.RightClickNodeID))
        ids.append(S.RightClickNodeID);
    // The right-clicked node is added to the selection, not substituted for it, so one
    // DeleteSelected removes them all together.
    S.Document->SetSelection(ids);
    DeleteSelected();
}

void TCanvasCommands::SetRightClickNodeAsStart()
{
    if (!S.NodeOf(S.RightClickNodeID))
        return;
    // Modified is only reported when SetStartNode says something changed, but the canvas is
    // repainted either way.
    if (S.Document->SetStartNode(S.RightClickNodeID))
        E.Modified();
    E.Repaint();
}

void TCanvasCommands::ShowRightClickProperties()
{
    if (S.NodeOf(S.RightClickNodeID))
        E.NodeDoubleClicked(S.RightClickNodeID);
}

void TCanvasCommands::ZoomIn()
{
    S.View.ZoomIn();
    E.Repaint();
}

void TCanvasCommands::ZoomOut()
{
    S.View.ZoomOut();
    E.Repaint();
}

void TCanvasCommands::ZoomReset()
{
    S.View.ZoomReset();
    E.Repaint();
}

void TCanvasCommands::CenterView()
{
    S.View.Center(S.Width, S.Height);
    E.Repaint();
}

void TCanvasCommands::FitAll()
{
    switch (::FitAll(S.View, S.Project, S.Width, S.Height)) {
    case TFitResult::Centered:
    case TFitResult::Fitted:
        E.Repaint();
        break;
    // Unchanged means the view was not touched, so there is nothing to repaint.
    case TFitResult::Unchanged:
        break;
    }
}

void TCanvasCommands::AutoLayout()
{
    if (!S.Project || S.Project->NodeCount() == 0)
        return;
    // The placement goes through the document as one named move, not through ::AutoLayout, which
    // writes positions directly; the view is then fitted to the new layout.
    S.Document->MoveNodes(AutoLayoutPlaces(*S.Project), 0, QStringLiteral("Auto-layout"));
    FitAll();
}

void TCanvasCommands::ToggleGrid()
{
    S.ShowGrid = !S.ShowGrid;
    E.Repaint();
}
