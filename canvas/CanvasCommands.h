#pragma once
// The canvas's editing and view commands, as the host, the keys and the
// context menu start them. Edits and the selection go through the document,
// each edit one undo step.

#include "canvas/CanvasState.h"

class TCanvasCommands {
public:
    TCanvasCommands(TCanvasState& state, TCanvasEvents& events) : S(state), E(events) {}

    // Inserts a node of that type centred on client point (x, y), snapped,
    // and makes it the only selected node.
    void AddNode(TNodeType nodeType, int x, int y);
    void DeleteSelected();
    void SelectAll();
    void SelectNode(const QString& nodeID);
    // Moves the view, zoom kept, so the node sits in the middle, and makes
    // it the only selected node.
    void CenterOnNode(const QString& nodeID);

    // The node items of the context menu act on the node last right-clicked.
    void DeleteRightClickNode();
    void SetRightClickNodeAsStart();
    void ShowRightClickProperties();

    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    void CenterView();
    void FitAll();
    void AutoLayout();
    void ToggleGrid();

    // Drops the IDs of nodes that are no longer in the project.
    void ForgetVanishedNodes();

private:
    TCanvasState& S;
    TCanvasEvents& E;
};
