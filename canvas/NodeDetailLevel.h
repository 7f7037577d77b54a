#pragma once
// How much of a node the canvas draws at a zoom. Below MinTextZoom the
// header band is lower than the smallest title font and a text row lower
// than half a line, so every text would be a smudge: nodes are drawn as
// plain shapes (box, header band and stripe, ports, the start badge without
// its word) and links with fewer segments, which keeps a zoomed-out view of
// a large project as cheap as a close view of a small one.

enum TNodeDetail { ndFull, ndShapes };

constexpr float MinTextZoom = 0.4f;

inline TNodeDetail NodeDetailAt(float zoom)
{
    return zoom >= MinTextZoom ? ndFull : ndShapes;
}

#include "canvas/NodeGeometry.h"

#include <algorithm>
#include <cstdlib>

// Segments per link curve: the full count where text is drawn; among boxes
// a few pixels high, one segment per dozen pixels of travel, two to eight.
inline int CurveSegmentsAt(TNodeDetail detail, QPoint from, QPoint to)
{
    if (detail == ndFull)
        return CurveSegments;
    const long long travel = std::llabs((long long)to.x() - from.x()) + std::llabs((long long)to.y() - from.y());
    return int(std::clamp<long long>(travel / 12, 2, 8));
}
