/*
 * Computes the view fit and the grid placement of nodes, both from the project's node positions.
 * FitAll only changes the view transform. AutoLayoutPlaces only computes target spots. AutoLayout
 * writes those spots straight onto the nodes, while the canvas command sends the same spots
 * through the document as a move.
 */
#include "canvas/AutoLayout.h"

#include "canvas/NodeGeometry.h"

#include <algorithm>

namespace {
constexpr int FitMargin = 40;
constexpr int LayoutColumns = 4;
constexpr int ColumnPitch = 280 + 40;
constexpr int RowPitch = 160 + 40;
}

// Worked example with a 1920 x 1080 area and bounds from x 100 to 3100 and y 0 to 1000. zx is 1840
// / 3000 = 0.613 and zy is 1000 / 1000 = 1.0, so z = 0.613 if that lies inside MinZoom..MaxZoom.
// The X offset is 40 - 100 * 0.613 = -21.3, rounded to -21.
TFitResult FitAll(TCanvasTransform& view, const TDialogueProject* project, int width, int height)
{
    if (!project || project->NodeCount() == 0) {
        view.Center(width, height);
        return TFitResult::Centered;
    }
    const TWorldBounds b = WorldBounds(*project);
    // Bounds with no width or height would divide by zero below, so the view is left as it was.
    if (b.MinX >= b.MaxX || b.MinY >= b.MaxY)
        return TFitResult::Unchanged;
    const float zx = float(double(width - 2 * FitMargin) / double(b.MaxX - b.MinX));
    const float zy = float(double(height - 2 * FitMargin) / double(b.MaxY - b.MinY));
    // The smaller factor fits both axes; clamping afterwards can leave part of the graph outside
    // the view or leave spare room.
    float z = std::min(zx, zy);
    z = std::min(z, MaxZoom);
    z = std::max(z, MinZoom);
    view.SetZoom(z);
    view.SetOffset(RoundEven(FitMargin - double(b.MinX) * double(z)),
                   RoundEven(FitMargin - double(b.MinY) * double(z)));
    return TFitResult::Fitted;
}

QVector<TNodePlace> AutoLayoutPlaces(const TDialogueProject& project)
{
    QVector<TNodePlace> places;
    places.reserve(project.NodeCount());
    const TDialogueNode* start = project.FindNode(project.StartNodeID());
    if (start)
        places.append({start->ID(), 40, 40});
    // cell counts only the non-start nodes, so the grid has no hole where the start node sits in
    // list order.
    int cell = 0;
    for (const auto& node : project.Nodes()) {
        if (node.get() == start)
            continue;
        // Example: cell 5 is column 5 % 4 = 1 and row 5 / 4 = 1, which gives (40 + 320, 200 + 200)
        // = (360, 400).
        places.append({node->ID(), 40 + (cell % LayoutColumns) * ColumnPitch, 200 + (cell / LayoutColumns) * RowPitch});
        ++cell;
    }
    return places;
}

bool AutoLayout(TDialogueProject* project)
{
    if (!project || project->NodeCount() == 0)
        return false;
    for (const TNodePlace& place : AutoLayoutPlaces(*project)) {
        TDialogueNode* node = project->FindNode(place.ID);
        node->SetX(place.X);
        node->SetY(place.Y);
    }
    project->SetModified(true);
    return true;
}
