#pragma once
// Everything the canvas remembers between events: the document shown, the
// view, the display switches and the gesture in progress. Nodes are named
// by ID only, so a node that undo, an import or auto-fix took away is
// never drawn or hit through a stale reference. The selection is the
// document's. The widget owns one; the commands, the gesture machine and
// the renderer work on it.

#include "canvas/CanvasTransform.h"
#include "canvas/NodeGeometry.h"
#include "document/DialogueDocument.h"
#include "model/DialogueTypes.h"

#include <QPoint>
#include <QString>
#include <QVector>

enum TNodeCanvasAction { ncaNone, ncaDragging, ncaConnecting, ncaSelecting, ncaPanning };

enum TCanvasCursor { ccArrow, ccMove, ccHand };

struct TCanvasState {
    TDialogueDocument* Document = nullptr; // not owned; every change goes through it
    TDialogueProject* Project = nullptr;   // the document's project; may be null
    TCanvasTransform View;
    int Width = 0;                         // client size in pixels
    int Height = 0;

    bool ShowGrid = true;
    bool SnapToGrid = true;
    int GridSize = 20;
    bool ShowMinimap = true;

    TNodeCanvasAction Action = ncaNone;
    QPoint MouseStart;                     // gesture start; context-menu anchor
    QPoint LastMousePos;
    QString DragNodeID;
    int DragStartX = 0;
    int DragStartY = 0;
    int DragGesture = 0;                   // the drag's moves merge into one step
    bool DragMoved = false;                // the drag moved something
    bool Selecting = false;
    TCanvasRect SelectRect;
    QString ConnectFromID;
    int ConnectFromOpt = -1;               // -1: the node's own next link
    QString RightClickNodeID;
    TCanvasCursor Cursor = ccArrow;

    int Snap(int v) const { return SnapValue(v, GridSize, SnapToGrid); }
    // The node of that ID now, or null when it is gone.
    TDialogueNode* NodeOf(const QString& id) const
    {
        return Project && !id.isEmpty() ? Project->FindNode(id) : nullptr;
    }
    TDialogueNode* ConnectFrom() const { return NodeOf(ConnectFromID); }
};

// What the canvas reports to its host. Every method may be left as it is.
class TCanvasEvents {
public:
    virtual ~TCanvasEvents() = default;
    virtual void NodeSelected(const QString& nodeID) { (void)nodeID; }
    virtual void NodeDoubleClicked(const QString& nodeID) { (void)nodeID; }
    virtual void ConnectionMade(const QString& fromID, const QString& toID, int optIdx)
    {
        (void)fromID; (void)toID; (void)optIdx;
    }
    virtual void Modified() {}
    // Diagnostic lines are only built when someone listens.
    virtual bool LogAttached() const { return false; }
    virtual void Log(const QString& msg) { (void)msg; }
    virtual void Repaint() {}
    virtual void ShowContextMenu(QPoint clientPos) { (void)clientPos; }
};
