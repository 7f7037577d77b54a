/*
 * Screen geometry and colours used across the canvas. It gives a node's screen box from its world
 * box, and the header, ports, title and start badge inside it, scaled by the zoom. It draws link
 * curves as cubic Bézier polylines with their arrow heads and bounds, and it also handles grid
 * steps and colours and a project's world bounds. Lookups by node type or skill fall back to one
 * fixed entry for values outside the tables. Screen positions that add world values to scaled
 * sizes are summed in 64 bits and clamped to int.
 */
#include "canvas/NodeGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// One colour per node type, indexed by the type value.
const TColor NodeTypeColors[NodeTypeCount] = {
    RGBToColor(255, 170, 32),  RGBToColor(64, 255, 64),  RGBToColor(255, 128, 0),
    RGBToColor(0, 255, 255),   RGBToColor(255, 128, 255), RGBToColor(255, 64, 0),
    RGBToColor(64, 255, 255),  RGBToColor(255, 192, 64), RGBToColor(128, 128, 128),
    RGBToColor(144, 144, 144)};

TColor NodeTypeColor(int nodeType)
{
    // A type outside the table can only come from a hand-edited file.
    if (nodeType < 0 || nodeType >= NodeTypeCount)
        return NodeTypeColors[ntNPCDialogue];
    return NodeTypeColors[nodeType];
}

QString NodeTypeName(int nodeType)
{
    // Unknown types are named as NPC dialogue, matching the colour NodeTypeColor gives them.
    if (nodeType < 0 || nodeType >= NodeTypeCount)
        nodeType = ntNPCDialogue;
    return QString::fromLatin1(NodeTypeNames[nodeType]);
}

QString SkillName(int skill)
{
    // Unknown skills read as speech.
    if (skill < 0 || skill >= SkillTypeCount)
        skill = skSpeech;
    return QString::fromLatin1(SkillNames[skill]);
}

TCanvasRect TCanvasRect::Normalized(QPoint a, QPoint b)
{
    // Takes two corners in any order: (10,5) and (2,8) give left 2, top 5, right 10, bottom 8.
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

TCanvasRect NodeRect(const TDialogueNode& node, const TCanvasTransform& t)
{
    const QPoint topLeft = t.WorldToScreen(node.X(), node.Y());
    TCanvasRect r;
    r.Left = topLeft.x();
    r.Top = topLeft.y();
    // Summed in 64 bits and clamped, so a far node at high zoom pins to the int range instead of
    // wrapping.
    r.Right = int(std::clamp<long long>((long long)r.Left + t.Scale(node.Width()), INT_MIN, INT_MAX));
    r.Bottom = int(std::clamp<long long>((long long)r.Top + t.Scale(node.Height()), INT_MIN, INT_MAX));
    return r;
}

// ---------------------------------------------------------------------------

TNodeGeometry::TNodeGeometry(const TCanvasRect& box, float zoom)
    : FBox(box),
      FZoom(zoom),
      FHeader(RoundEven(28.0 * zoom)),
      FPortStep(RoundEven(22.0 * zoom)),
      FPortOffset(RoundEven(11.0 * zoom)),
      FPortRadius(RoundEven(12.0 * zoom))
{
}

TNodeGeometry::TNodeGeometry(const TDialogueNode& node, const TCanvasTransform& t)
    : TNodeGeometry(NodeRect(node, t), t.Zoom())
{
}

TCanvasRect TNodeGeometry::Body() const
{
    // Inside the one-pixel border and below the header.
    return {FBox.Left + 1, FBox.Top + FHeader + 1, FBox.Right - 1, FBox.Bottom - 1};
}

QPoint TNodeGeometry::OutputPort(int index) const
{
    // At zoom 1 the ports lie 22 apart, starting from Top + 28 + 11: option 0 sits at Top + 39 and
    // option 1 at Top + 61.
    const long long y = (long long)FBox.Top + FHeader + (long long)index * FPortStep + FPortOffset;
    return QPoint(FBox.Right, int(std::clamp<long long>(y, INT_MIN, INT_MAX)));
}

QPoint TNodeGeometry::InputPort() const
{
    return LeftMid();
}

TCanvasRect TNodeGeometry::TypeDot() const
{
    const int d = RoundEven(8.0 * FZoom);
    const int bandTop = FBox.Top + 1;
    const int bandHeight = HeaderBottom() - bandTop;
    const int left = FBox.Left + 6;
    // Centred in the band from Top + 1 to the header's bottom. Halving truncates, so an odd
    // leftover puts the extra pixel below the dot.
    return {left, bandTop + DivTrunc(bandHeight - d, 2), left + d, bandTop + DivTrunc(bandHeight - d, 2) + d};
}

TCanvasRect TNodeGeometry::TitleRect(bool startNode) const
{
    const int left = TypeDot().Right + 4;
    const int right = startNode ? StartBadge().Left - 4 : FBox.Right - 4;
    // Right is held at least at left, so the rect never turns inside out when a narrow node leaves
    // no room.
    return {left, FBox.Top + 1, std::max(left, right), HeaderBottom()};
}

TCanvasRect TNodeGeometry::StartBadge() const
{
    return {FBox.Right - RoundEven(40.0 * FZoom), FBox.Top + 2, FBox.Right - 2, FBox.Top + RoundEven(14.0 * FZoom)};
}

TCanvasRect TNodeGeometry::OutputPortHitBox(int index) const
{
    const QPoint c = OutputPort(index);
    // A square twice the port radius wide around the port: 24 pixels at zoom 1.
    return {c.x() - FPortRadius, c.y() - FPortRadius, c.x() + FPortRadius, c.y() + FPortRadius};
}

// ---------------------------------------------------------------------------

QVector<QPoint> ConnectionCurvePoints(QPoint from, QPoint to, bool curved, int segments)
{
    // Zero or negative counts draw one segment.
    segments = std::max(1, segments);
    QVector<QPoint> points;
    points.append(from);
    if (!curved) {
        points.append(to);
        return points;
    }
    const double x1 = from.x(), y1 = from.y(), x2 = to.x(), y2 = to.y();
    // Both handles point horizontally, half the horizontal distance out. From (0,0) to (100,50)
    // the controls are (50,0) and (50,50), and t = 0.5 lands on (50,25). A link going left bulges
    // outward in the same way.
    const double h = std::abs(DivTrunc(to.x() - from.x(), 2));
    const double cx1 = x1 + h, cy1 = y1, cx2 = x2 - h, cy2 = y2;
    points.reserve(segments + 1);
    // Starts at k = 1 because the start point is already in, giving segments + 1 points in all.
    for (int k = 1; k <= segments; ++k) {
        const double t = double(k) / segments;
        const double u = 1.0 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        points.append(QPoint(RoundEven(b0 * x1 + b1 * cx1 + b2 * cx2 + b3 * x2),
                             RoundEven(b0 * y1 + b1 * cy1 + b2 * cy2 + b3 * y2)));
    }
    return points;
}

int ConnectionPenWidth(float zoom)
{
    // Never below one pixel: zoom 1 gives 2, and zoom 0.5 or 0.2 gives 1.
    return std::max(1, RoundEven(1.5 * zoom));
}

namespace {
// Twelve pixels per unit of zoom, never under six.
double ArrowSize(float zoom) { return std::max(12.0 * zoom, 6.0); }
}

bool ArrowHead(QPoint from, QPoint to, float zoom, std::array<QPoint, 3>& head)
{
    const double dx = double(to.x()) - from.x(), dy = double(to.y()) - from.y();
    // A zero-length segment has no direction; the negated test also refuses NaN.
    if (!(std::sqrt(dx * dx + dy * dy) > 0))
        return false;
    const double size = ArrowSize(zoom);
    const double a = std::atan2(dy, dx);
    const double x2 = to.x(), y2 = to.y();
    head[0] = to;
    // Each wing lies 0.5 radians off the backward direction, size pixels from the tip.
    head[1] = QPoint(RoundEven(x2 - std::cos(a - 0.5) * size), RoundEven(y2 - std::sin(a - 0.5) * size));
    head[2] = QPoint(RoundEven(x2 - std::cos(a + 0.5) * size), RoundEven(y2 - std::sin(a + 0.5) * size));
    return true;
}

TCanvasRect ConnectionBounds(QPoint from, QPoint to, float zoom)
{
    // The curve stays inside the hull of its four control points.
    const int h = std::abs(DivTrunc(to.x() - from.x(), 2));
    // Room for the arrow head and the pen: 12 + 2 + 2 = 16 at zoom 1.
    const int margin = int(std::ceil(ArrowSize(zoom))) + ConnectionPenWidth(zoom) + 2;
    const int xs[] = {from.x(), to.x(), from.x() + h, to.x() - h};
    TCanvasRect r;
    r.Left = *std::min_element(std::begin(xs), std::end(xs)) - margin;
    r.Right = *std::max_element(std::begin(xs), std::end(xs)) + margin;
    r.Top = std::min(from.y(), to.y()) - margin;
    r.Bottom = std::max(from.y(), to.y()) + margin;
    return r;
}

// ---------------------------------------------------------------------------

TColor BlendColor(TColor c, TColor bg, int alpha)
{
    // Alpha 255 gives c and 0 gives bg; at 128, a channel of 255 over black turns into 128.
    auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha)) / 255; };
    return RGBToColor(mix(ColorRed(c), ColorRed(bg)), mix(ColorGreen(c), ColorGreen(bg)),
                      mix(ColorBlue(c), ColorBlue(bg)));
}

int GlowAlpha(int ring, int rings)
{
    // Rings fade linearly up to 80: ring 2 of 4 gives 40.
    return rings <= 0 ? 0 : RoundEven(double(ring) / rings * 80.0);
}

int GridStep(int gridSize, float zoom)
{
    return RoundEven(double(gridSize) * zoom);
}

int GridFirstLine(int offset, int step)
{
    if (step <= 0)
        return 0;
    // The C++ remainder keeps the sign of the offset: an offset of -30 with step 20 gives -10,
    // which is moved up to 10.
    int first = offset % step;
    if (first < 0)
        first += step;
    return first;
}

TColor GridLineColor(TColor gridColor, int lineIndex)
{
    // Every fifth line one step brighter: a plain addition to the packed
    // value, so a channel at its top would carry into the next.
    return lineIndex % 5 == 0 ? TColor(gridColor + 0x050505u) : gridColor;
}

void TWorldBounds::Include(qint64 x, qint64 y, qint64 right, qint64 bottom)
{
    // The first box is taken as it is; later ones only widen it.
    if (Empty) {
        *this = {false, x, y, right, bottom};
        return;
    }
    MinX = std::min(MinX, x);
    MinY = std::min(MinY, y);
    MaxX = std::max(MaxX, right);
    MaxY = std::max(MaxY, bottom);
}

TWorldBounds WorldBounds(const TDialogueProject& project)
{
    TWorldBounds b;
    for (const auto& node : project.Nodes()) {
        // 64-bit values, so x plus width cannot overflow.
        const qint64 x = node->X(), y = node->Y();
        b.Include(x, y, x + node->Width(), y + node->Height());
    }
    return b;
}
