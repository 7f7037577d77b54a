/*
 * Turns mouse, wheel and key input into canvas actions over the shared TCanvasState S. Press
 * chooses the action, stores it in S.Action and opens a document gesture. Move advances that
 * action: a drag, the link's rubber line, a rubber band or a pan. Release completes it, and
 * EndGesture resets every gesture field and closes the document gesture. Edits go through
 * S.Document, commands through the TCanvasCommands C, and notices, logging and repaints through
 * the TCanvasEvents E.
 */
#include "canvas/CanvasGesture.h"

#include "canvas/CanvasHitTest.h"

#include <algorithm>
#include <climits>

namespace {

QString Num(long long v) { return QString::number(v); }

// The sum is done in 64 bits and clamped, so a position near the int limits stops at the limit
// instead of wrapping: INT_MAX + 10 gives INT_MAX.
int AddClamped(int a, int b)
{
    return int(std::clamp<long long>((long long)a + b, INT_MIN, INT_MAX));
}

}

TDialogueNode* TCanvasGesture::NodeAt(QPoint p) const
{
    return NodeAtPoint(S.Project, S.View, p);
}

TPortHit TCanvasGesture::PortAt(QPoint p)
{
    if (!S.Project)
        return {};
    // Each lookup is logged only when a log is attached, so normal use builds no log strings.
    const TPortHit hit = PortAtPoint(S.Project, S.View, p);
    if (E.LogAttached()) {
        if (hit.Node)
            E.Log(QStringLiteral("PortAtPoint: found node=") + hit.Node->ID() + QStringLiteral(" options=")
                  + Num(qsizetype(hit.Node->PlayerOptions().size())));
        else
            E.Log(QStringLiteral("PortAtPoint: no node at pt=") + Num(p.x()) + QLatin1Char(',') + Num(p.y()));
    }
    return hit;
}

void TCanvasGesture::Press(TCanvasButton button, TCanvasModifiers mods, QPoint p)
{
    // Stale IDs from nodes deleted since the last gesture are dropped before a new one starts.
    C.ForgetVanishedNodes();
    S.MouseStart = p;
    S.LastMousePos = p;
    if (E.LogAttached())
        E.Log(QStringLiteral("MouseDown: btn=") + Num(int(button)) + QStringLiteral(" x=") + Num(p.x())
              + QStringLiteral(" y=") + Num(p.y()));

    // A right press only records the node under the pointer, or an empty ID, for the context-menu
    // items. It then returns before any document gesture begins.
    if (button == cbRight) {
        const TDialogueNode* node = NodeAt(p);
        S.RightClickNodeID = node ? node->ID() : QString();
        E.ShowContextMenu(p);
        return;
    }

    if (S.Document)
        S.Document->BeginGesture();
    const TPortHit port = PortAt(p);
    // Ports are tested before node bodies, so a press on an output port starts a link from that
    // option and does not drag the node.
    if (port.Option >= 0) {
        S.ConnectFromID = port.Node->ID();
        S.ConnectFromOpt = port.Option;
    }
    if (E.LogAttached())
        E.Log(QStringLiteral("MouseDown: portIdx=") + Num(port.Option) + QStringLiteral(" from=")
              + (S.ConnectFrom() ? S.ConnectFromID : QStringLiteral("nil")));
    if (port.Option >= 0) {
        S.Action = ncaConnecting;
        if (E.LogAttached())
            E.Log(QStringLiteral("MouseDown: Started connection from ") + S.ConnectFromID
                  + QStringLiteral(" opt=") + Num(port.Option));
        E.Repaint();
        return;
    }

    TDialogueNode* node = NodeAt(p);
    // Shift on a node body starts a link from the node as a whole, shown by option -1.
    if (button == cbLeft && node && mods.Shift) {
        S.ConnectFromID = node->ID();
        S.ConnectFromOpt = -1;
        S.Action = ncaConnecting;
    } else if (button == cbLeft && node) {
        PressOnNode(node, mods);
    } else if (button == cbLeft) {
        // Without Ctrl, a press on empty canvas clears the selection. The band starts as a
        // zero-size rectangle at the press point.
        if (!mods.Ctrl && S.Document)
            S.Document->ClearSelection();
        S.Action = ncaSelecting;
        S.Selecting = true;
        S.SelectRect = {p.x(), p.y(), p.x(), p.y()};
    } else {
        // Any other button, over a node or not, pans.
        S.Action = ncaPanning;
    }
    E.Repaint();
}

void TCanvasGesture::PressOnNode(TDialogueNode* node, TCanvasModifiers mods)
{
    const QString id = node->ID();
    // Ctrl toggles the node silently. A plain press on an unselected node makes it the only
    // selection and announces it.
    if (mods.Ctrl) {
        S.Document->ToggleSelected(id);
    } else if (!S.Document->IsSelected(id)) {
        S.Document->SelectOnly(id);
        E.NodeSelected(id);
    }
    // A press on a node that is already selected keeps the group, so the
    // whole selection can be dragged.
    S.Action = ncaDragging;
    S.DragNodeID = id;
    // The node's position at the press is kept; DragTo measures every step from it.
    S.DragStartX = node->X();
    S.DragStartY = node->Y();
    // The same gesture ID is passed to every MoveNodes call of this drag.
    S.DragGesture = S.Document->NewGesture();
    S.DragMoved = false;
}

void TCanvasGesture::Move(QPoint p)
{
    S.LastMousePos = p;
    switch (S.Action) {
    case ncaDragging:
        DragTo(p);
        break;
    case ncaConnecting:
        E.Repaint();
        break;
    case ncaSelecting:
        RubberBandTo(p);
        break;
    case ncaPanning:
        // The pan uses the distance since the previous step, and MouseStart moves along so the
        // next step is relative again.
        S.View.PanBy(p.x() - S.MouseStart.x(), p.y() - S.MouseStart.y());
        S.MouseStart = p;
        E.Repaint();
        break;
    case ncaNone:
        break;
    }
    // While dragging, the node follows the pointer: no need to look for it
    // through the whole project on every step.
    if (S.Action == ncaDragging || NodeAt(p))
        S.Cursor = ccMove;
    else
        S.Cursor = S.Action == ncaPanning ? ccHand : ccArrow;
}

void TCanvasGesture::DragTo(QPoint p)
{
    // Measured from the press point every time, so rounding never accumulates.
    const TDialogueNode* dragged = S.NodeOf(S.DragNodeID);
    if (!dragged)
        return;
    const double z = S.View.Zoom();
    // Example: press at x 100, pointer at x 160 and zoom 2 give RoundEven(60 / 2) = 30 world
    // units. A start at 200 becomes 230 before snapping.
    const int newX = S.Snap(AddClamped(S.DragStartX, RoundEven((p.x() - S.MouseStart.x()) / z)));
    const int newY = S.Snap(AddClamped(S.DragStartY, RoundEven((p.y() - S.MouseStart.y()) / z)));
    // The other selected nodes move by the dragged node's actual snapped change, so the group
    // keeps its shape.
    const int ddx = newX - dragged->X();
    const int ddy = newY - dragged->Y();
    // A step that snaps to the same spot sends nothing to the document.
    if (ddx == 0 && ddy == 0)
        return;
    const QStringList& selection = S.Document->Selection();
    QVector<TNodePlace> places;
    places.reserve(selection.size() + 1);
    for (const QString& id : selection)
        if (id != S.DragNodeID)
            if (const TDialogueNode* node = S.NodeOf(id))
                places.append({id, AddClamped(node->X(), ddx), AddClamped(node->Y(), ddy)});
    // Lands on the snapped spot even when a Ctrl press took it out of the
    // selection.
    places.append({S.DragNodeID, newX, newY});
    // Every step of one drag merges into one undo step.
    if (S.Document->MoveNodes(places, S.DragGesture))
        S.DragMoved = true;
    E.Repaint();
}

void TCanvasGesture::RubberBandTo(QPoint p)
{
    // The rectangle spans the press point and the pointer in any direction. The selection is
    // replaced on every step by the nodes whose screen rectangles touch it.
    S.SelectRect = TCanvasRect::Normalized(S.MouseStart, p);
    QStringList inside;
    if (S.Project)
        for (const auto& node : S.Project->Nodes())
            if (NodeRect(*node, S.View).Touches(S.SelectRect))
                inside.append(node->ID());
    // Any Ctrl-kept selection from the press is replaced here on the first step.
    S.Document->SetSelection(inside);
    E.Repaint();
}

void TCanvasGesture::Release(QPoint p)
{
    switch (S.Action) {
    case ncaDragging:
        // The moves are in the document already; a press that moved
        // nothing changed nothing and says nothing.
        if (S.DragMoved)
            E.Modified();
        break;
    case ncaConnecting:
        FinishConnection(p);
        break;
    case ncaSelecting:
    case ncaPanning:
    case ncaNone:
        break;
    }
    EndGesture();
}

void TCanvasGesture::FinishConnection(QPoint p)
{
    // The source and its option are read before PortAt; EndGesture clears them only after this
    // returns.
    TDialogueNode* from = S.ConnectFrom();
    const int fromOpt = S.ConnectFromOpt;
    const TPortHit hit = PortAt(p);
    TDialogueNode* target = hit.Node;
    const int portIdx = hit.Option;
    if (E.LogAttached()) {
        QString line = QStringLiteral("Connecting: source=");
        line += from ? from->ID() + QStringLiteral(" optIdx=") + Num(fromOpt) + QStringLiteral(" options=")
                           + Num(qsizetype(from->PlayerOptions().size()))
                     : QStringLiteral("nil");
        line += QStringLiteral(" target=");
        line += target ? target->ID() + QStringLiteral(" optIdx=") + Num(portIdx) : QStringLiteral("nil");
        E.Log(line);
    }
    // A link needs both ends; a release over empty canvas does nothing.
    if (!from || !target)
        return;
    const QString fromID = from->ID();
    const QString targetID = target->ID();
    if (portIdx >= 0) {
        E.ConnectionMade(fromID, targetID, fromOpt);
        // Released on one of the target's own ports: that option links back,
        // in the same undo step as the host's link. The host may have
        // changed the project in its handler; look again.
        const TDialogueNode* again = S.NodeOf(targetID);
        if (again && portIdx < int(again->PlayerOptions().size()))
            S.Document->SetLink(targetID, portIdx, fromID);
    } else if (target != from) {
        E.ConnectionMade(fromID, target->ID(), fromOpt);
    }
}

// This runs after every Release, so each press that opened a document gesture has it closed and
// every gesture field back at rest.
void TCanvasGesture::EndGesture()
{
    S.Action = ncaNone;
    S.DragNodeID.clear();
    S.ConnectFromID.clear();
    S.ConnectFromOpt = -1;
    if (S.Document)
        S.Document->EndGesture();
    S.Selecting = false;
    S.Cursor = ccArrow;
    E.Repaint();
}

void TCanvasGesture::DoubleClick()
{
    // The last pointer position stands in for the double-click point.
    if (TDialogueNode* node = NodeAt(S.LastMousePos))
        E.NodeDoubleClicked(node->ID());
}

void TCanvasGesture::Wheel(QPoint p, int delta)
{
    // The view is repainted only when WheelZoom reports that the zoom changed.
    if (S.View.WheelZoom(p, delta))
        E.Repaint();
}

// Delete and G act without modifiers; the rest need Ctrl. Returning false means the key was not
// used.
bool TCanvasGesture::Key(TCanvasKey key, TCanvasModifiers mods)
{
    switch (key) {
    case TCanvasKey::Delete:
        C.DeleteSelected();
        return true;
    case TCanvasKey::G:
        C.ToggleGrid();
        return true;
    default:
        break;
    }
    if (!mods.Ctrl)
        return false;
    switch (key) {
    case TCanvasKey::Minus: C.ZoomOut(); return true;
    case TCanvasKey::Equal: C.ZoomIn(); return true;
    case TCanvasKey::Zero: C.ZoomReset(); return true;
    case TCanvasKey::A: C.SelectAll(); return true;
    case TCanvasKey::F: C.FitAll(); return true;
    default: return false;
    }
}
