/*
 * Paints the dialogue canvas through a QPainter, either the whole client area or only a clipped
 * area. The drawing order is background and grid, then links, then nodes with selected ones last,
 * then minimap and overlays. A scene index, synced with the project on each paint, supplies only
 * the links and nodes near the visible world rectangle, so the work follows what is in view. Text
 * layouts, port stamps, the minimap image and the link batch persist between paints in caches. The
 * zoom chooses a detail level: filled shapes only, or full nodes with text.
 */
#include "canvas/CanvasRenderer.h"

#include <QImage>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <algorithm>

namespace {

// Pixels beyond the painted area within which a node still counts as visible.
constexpr int CullMargin = 20;
constexpr int MinimapWidth = 180;
constexpr int MinimapHeight = 120;
constexpr int MinimapInset = 8;
const QString StartFontName = QStringLiteral("Segoe UI");

QPen Pen(TColor c, int width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(ToQColor(c));
    pen.setWidth(width);
    pen.setStyle(style);
    return pen;
}

void Fill(QPainter& p, const TCanvasRect& r, TColor c)
{
    if (!r.IsEmpty())
        p.fillRect(r.ToQRect(), ToQColor(c));
}

// Outlines cover the pixels Left .. Right - 1, as fills do.
QRect OutlineRect(const TCanvasRect& r)
{
    // Example: a rectangle from x 10 to 20 gives a QRect of width 9, whose one-pixel outline
    // covers x 10 to 19, the same pixels a fill covers.
    return QRect(r.Left, r.Top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1));
}

// A rounded rectangle with the painter's pen and brush; `corner` is the
// width of the corner ellipse.
void RoundRect(QPainter& p, const TCanvasRect& r, int corner)
{
    if (r.IsEmpty())
        return;
    // With no pen the whole rectangle is filled. With a pen, the outline rectangle keeps the
    // stroke on the same pixels the fill would cover.
    const QRect q = p.pen().style() == Qt::NoPen ? r.ToQRect() : OutlineRect(r);
    // Corner 6 becomes a radius of 3 on each axis.
    p.drawRoundedRect(q, corner / 2.0, corner / 2.0);
}

// A horizontal line from x1 up to, not including, x2.
void HLine(QPainter& p, int x1, int x2, int y)
{
    // drawLine includes both end points, so the line stops at x2 - 1.
    if (x2 > x1)
        p.drawLine(x1, y, x2 - 1, y);
}

QFont MakeFont(const QString& name, int pointSize, bool bold, bool italic)
{
    QFont f(name);
    // Very small zooms can compute sizes below 1; the size is held at 1 or more.
    f.setPointSize(std::max(1, pointSize));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

TCanvasRect Intersect(const TCanvasRect& a, const TCanvasRect& b)
{
    // Disjoint inputs give an inverted rectangle, which callers test before use.
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

bool OutOfArea(const TCanvasRect& r, const TCanvasRect& area)
{
    // True only when r lies wholly beyond one side of the area, grown by CullMargin.
    return r.Right < area.Left - CullMargin || r.Left > area.Right + CullMargin || r.Bottom < area.Top - CullMargin
        || r.Top > area.Bottom + CullMargin;
}

// Liang-Barsky: the part of `line` inside `r`, if any.
bool ClipToRect(const QLineF& line, const QRectF& r, QLineF& part)
{
    const double dx = line.dx(), dy = line.dy();
    // For the four edges, p is the direction component and q is the distance to that edge. t0 is
    // the entry parameter and t1 the exit parameter along the line, from 0 to 1.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.x1() - r.left(), r.right() - line.x1(), line.y1() - r.top(), r.bottom() - line.y1()};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // A line parallel to an edge is either wholly outside it, when q < 0, or places no limit
        // on that edge.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Example: line (0,0)-(100,0) and rectangle x 20..50 with top <= 0 <= bottom. t0 = -20 / -100
    // = 0.2 and t1 = 50 / 100 = 0.5, giving (20,0)-(50,0).
    part = QLineF(line.x1() + t0 * dx, line.y1() + t0 * dy, line.x1() + t1 * dx, line.y1() + t1 * dy);
    return true;
}

}

// ---------------------------------------------------------------------------

void TCanvasTextCache::UseFont(TSlot slot, const QFont& font)
{
    TEntry& e = FSlots[slot];
    // The cached layouts depend on the font, so a change of font empties the slot. Setting the
    // same font again keeps it.
    if (e.HasFont && e.Font == font)
        return;
    e.Font = font;
    e.HasFont = true;
    // DrawText skips any clip lower than this. A 14-pixel line height gives 7.
    e.LegibleHeight = QFontMetrics(font).height() / 2;
    e.Texts.clear();
}

const QStaticText& TCanvasTextCache::Text(TSlot slot, const QString& text)
{
    // Bounded so that panning across a huge project cannot grow it forever.
    constexpr int MaxEntriesPerSlot = 20000;
    TEntry& e = FSlots[slot];
    auto it = e.Texts.find(text);
    if (it != e.Texts.end())
        return *it;
    // At the cap the whole slot is emptied, not one entry, which keeps lookups plain.
    if (e.Texts.size() >= MaxEntriesPerSlot)
        e.Texts.clear();
    QStaticText st(OneLine(text));
    st.setTextFormat(Qt::PlainText);
    st.setPerformanceHint(QStaticText::AggressiveCaching);
    // The entry is keyed by the text as given, while the layout is made from OneLine's result.
    return *e.Texts.insert(text, st);
}

int TCanvasTextCache::Size() const
{
    int n = 0;
    for (const TEntry& e : FSlots)
        n += int(e.Texts.size());
    return n;
}

// ---------------------------------------------------------------------------

void TConnectionBatch::Add(QPainter& p, QPoint from, QPoint to, TColor colour, float zoom, bool curved,
                           const QRect& window, int segments)
{
    const QVector<QPoint> points = ConnectionCurvePoints(from, to, curved, segments);
    TLayer* layer = nullptr;
    // There is one layer per pair of colour and pen width, so all links drawn with the same pen go
    // out in one drawLines call.
    for (TLayer& l : FLayers)
        if (l.Colour == colour && l.Width == ConnectionPenWidth(zoom))
            layer = &l;
    if (!layer) {
        FLayers.append({colour, ConnectionPenWidth(zoom), {}, {}});
        layer = &FLayers.last();
    }
    // Long links mostly run outside the view, and the painter's cost grows
    // with the length it strokes: segments are cut to the view first.
    const int m = layer->Width + 2;
    // The view is grown by the pen width plus 2, so the clipped ends and round caps fall outside
    // what is seen.
    const QRectF view(window.adjusted(-m, -m, m, m));
    for (int k = 1; k < int(points.size()); ++k) {
        QLineF part;
        if (ClipToRect(QLineF(points[k - 1], points[k]), view, part))
            layer->Lines.append(part);
    }
    std::array<QPoint, 3> head;
    // An arrow head is kept only if its bounding box meets the grown view.
    if (ArrowHead(from, to, zoom, head)
        && view.intersects(QRectF(QRect(head[0], head[1]).united(QRect(head[0], head[2])).normalized())))
        layer->Heads.append(head);
    // Bounded, so that a fitted view of a huge graph does not gather
    // millions of segments before drawing them.
    constexpr int MaxBatchedLines = 4096;
    // Once a layer passes the cap, it is stroked at once and emptied; it stays in the list for
    // later links.
    if (layer->Lines.size() > MaxBatchedLines)
        StrokeLayer(p, *layer);
}

void TConnectionBatch::StrokeLayer(QPainter& p, TLayer& l)
{
    // Wide anti-aliased strokes cost several times more than aliased ones,
    // and a large graph crosses the view with hundreds of curves.
    QPen pen = Pen(l.Colour, l.Width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Lines are drawn aliased. Heads are anti-aliased, with a one-pixel outline, only when
    // FSmoothHeads is set; otherwise they are filled with no pen.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLines(l.Lines.constData(), int(l.Lines.size()));
    p.setRenderHint(QPainter::Antialiasing, FSmoothHeads);
    if (FSmoothHeads)
        p.setPen(Pen(l.Colour, 1));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(l.Colour));
    for (const auto& head : l.Heads)
        p.drawPolygon(head.data(), 3);
    // Anti-aliasing is left off, which is what Paint sets at its start.
    p.setRenderHint(QPainter::Antialiasing, false);
    l.Lines.clear();
    l.Heads.clear();
}

void TConnectionBatch::Flush(QPainter& p)
{
    for (TLayer& l : FLayers)
        StrokeLayer(p, l);
    // After Flush no layer is left, so the next paint starts with an empty list.
    FLayers.clear();
}

void DrawConnection(QPainter& p, int x1, int y1, int x2, int y2, TColor colour, float zoom, bool curved)
{
    TConnectionBatch batch;
    // A single link uses a batch of its own, clipped to the painter's window.
    batch.Add(p, QPoint(x1, y1), QPoint(x2, y2), colour, zoom, curved, p.window());
    batch.Flush(p);
}

void DrawGlow(QPainter& p, const TCanvasRect& r, TColor colour, TColor background, int rings)
{
    p.setBrush(Qt::NoBrush);
    // Rings are drawn from the outermost inwards. Ring i is i pixels outside the box, with its
    // corner 6 + i wide, and its colour is blended onto the background by GlowAlpha. With 4 rings
    // the outermost is 4 pixels out with a corner of 10.
    for (int i = rings; i >= 1; --i) {
        p.setPen(Pen(BlendColor(colour, background, GlowAlpha(i, rings)), 1));
        RoundRect(p, {r.Left - i, r.Top - i, r.Right + i, r.Bottom + i}, 6 + i);
    }
}

// ---------------------------------------------------------------------------

void TPortStamps::Draw(QPainter& p, QPoint centre, int radius, int penWidth, TColor fill, TColor outline)
{
    // Without a paint device, a density of 1 is assumed.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const TStamp& stamp = Stamp(radius, penWidth, fill, outline, dpr);
    // The stamp's top-left is set Half pixels up and left of the centre, so the circle sits on the
    // port.
    p.drawImage(QPoint(centre.x() - stamp.Half, centre.y() - stamp.Half), stamp.Image);
}

const TPortStamps::TStamp& TPortStamps::Stamp(int radius, int penWidth, TColor fill, TColor outline, qreal dpr)
{
    // Stamps drawn for another pixel density are dropped when the density changes.
    if (dpr != FDevicePixelRatio) {
        FStamps.clear();
        FDevicePixelRatio = dpr;
    }
    // Colours are 24 bits each; radius and pen width stay far below 256.
    const quint64 key = (quint64(fill & 0xFFFFFF) << 40) | (quint64(outline & 0xFFFFFF) << 16)
        | (quint64(radius & 0xFF) << 8) | quint64(penWidth & 0xFF);
    auto it = FStamps.find(key);
    if (it != FStamps.end())
        return *it;
    // Bounded: a stamp per zoom step and theme is all a session needs.
    constexpr int MaxStamps = 256;
    if (FStamps.size() >= MaxStamps)
        FStamps.clear();
    TStamp stamp;
    // The margin of 2 beyond radius and pen leaves room for the anti-aliased edge. Radius 5 and
    // pen 1 give Half 8, which is a 17-pixel side at density 1 and 34 at density 2.
    stamp.Half = radius + penWidth + 2;
    // Drawn at the target's pixel density, so that a high-density screen
    // gets sharp circles rather than scaled-up ones.
    const int side = qCeil((2 * stamp.Half + 1) * dpr);
    stamp.Image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    stamp.Image.setDevicePixelRatio(dpr);
    stamp.Image.fill(Qt::transparent);
    QPainter sp(&stamp.Image);
    sp.setRenderHint(QPainter::Antialiasing, true);
    sp.setBrush(ToQColor(fill));
    sp.setPen(Pen(outline, penWidth));
    // The painter works in logical units because of the image's pixel ratio, so the circle is
    // centred at (Half, Half) whatever the density.
    sp.drawEllipse(QPointF(stamp.Half, stamp.Half), radius, radius);
    sp.end();
    return *FStamps.insert(key, stamp);
}

// ---------------------------------------------------------------------------

void TCanvasRenderer::RenderToImage(QImage& image, const TCanvasState& s, const TTLWTheme& theme)
{
    // The image is reallocated only when the size or format differs, and it is at least 1 x 1.
    if (image.size() != QSize(s.Width, s.Height) || image.format() != QImage::Format_RGB32)
        image = QImage(std::max(1, s.Width), std::max(1, s.Height), QImage::Format_RGB32);
    // The dots-per-metre setting fixes the image's logical DPI, which turns font point sizes into
    // pixels.
    constexpr int DotsPerMeter96 = 3780;
    image.setDotsPerMeterX(DotsPerMeter96);
    image.setDotsPerMeterY(DotsPerMeter96);
    QPainter p(&image);
    Render(p, s, theme);
}

void TCanvasRenderer::Render(QPainter& p, const TCanvasState& s, const TTLWTheme& theme)
{
    // A full render makes the whole client area the area to paint.
    FArea = {0, 0, s.Width, s.Height};
    Paint(p, s, theme, plAll);
}

void TCanvasRenderer::RenderArea(QPainter& p, const TCanvasState& s, const TTLWTheme& theme,
                                 const TCanvasRect& area)
{
    PaintClipped(p, s, theme, area, plAll);
}

void TCanvasRenderer::RenderNodesOver(QPainter& p, const TCanvasState& s, const TTLWTheme& theme,
                                      const TCanvasRect& area)
{
    // Links and grid lie under the bodies and did not change: only what is
    // drawn from the node layer up is laid over them again.
    PaintClipped(p, s, theme, area, plNodesAndAbove);
}

void TCanvasRenderer::PaintClipped(QPainter& p, const TCanvasState& s, const TTLWTheme& theme,
                                   const TCanvasRect& area, TPaintLayers layers)
{
    // The requested area is cut to the client. An area wholly outside it paints nothing and leaves
    // the clip untouched.
    FArea = Intersect(area, {0, 0, s.Width, s.Height});
    if (FArea.IsEmpty())
        return;
    p.setClipRect(FArea.ToQRect());
    Paint(p, s, theme, layers);
    p.setClipping(false);
}

void TCanvasRenderer::Paint(QPainter& p, const TCanvasState& s, const TTLWTheme& theme, TPaintLayers layers)
{
    // The theme is held only for the length of this paint.
    T = &theme;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Background, grid and links are painted only for all layers; RenderNodesOver paints over what
    // is already there.
    if (layers == plAll) {
        p.fillRect(FArea.ToQRect(), ToQColor(theme.CanvasBg));
        if (s.ShowGrid)
            DrawGrid(p, s);
    }
    // When the index was rebuilt, cached node texts for IDs the index no longer holds are dropped.
    if (s.Project && FIndex.Sync(s.Project) == TCanvasSceneIndex::srRebuilt)
        FNodeTexts.KeepOnly([this](const QString& id) { return FIndex.HasNode(id); });
    if (s.Project) {
        // The detail level and the fonts must follow the zoom before anything is drawn.
        FDetail = NodeDetailAt(s.View.Zoom());
        PrepareFonts(s.View.Zoom());
        if (layers == plAll)
            DrawConnections(p, s);
        DrawNodes(p, s);
    }
    if (s.ShowMinimap)
        DrawMinimap(p, s);
    DrawOverlays(p, s);
    T = nullptr;
}

void TCanvasRenderer::PrepareFonts(float zoom)
{
    // Example: zoom 1.25 gives a text size of 10 and a small size of RoundEven(8.75) = 9. Zoom 0.5
    // gives the floors of 7 and 6.
    const int text = std::max(7, RoundEven(8.0 * zoom));
    const int small = std::max(6, RoundEven(7.0 * zoom));
    FText.UseFont(TCanvasTextCache::tsTitle, MakeFont(T->FontName, text, true, false));
    FText.UseFont(TCanvasTextCache::tsBody, MakeFont(T->FontName, text, false, false));
    FText.UseFont(TCanvasTextCache::tsItalic, MakeFont(T->FontName, text, false, true));
    FText.UseFont(TCanvasTextCache::tsSmall, MakeFont(T->FontName, small, false, false));
    FText.UseFont(TCanvasTextCache::tsBadge, MakeFont(StartFontName, small, true, false));
    // The key names the font and both sizes, so FNodeTexts gets a different key whenever any of
    // them changes.
    FNodeTexts.UseFontKey(T->FontName + QLatin1Char('/') + QString::number(text) + QLatin1Char('/')
                          + QString::number(small));
}

void TCanvasRenderer::DrawText(QPainter& p, TCanvasTextCache::TSlot slot, TColor colour, QPoint at,
                               const TCanvasRect& clip, const QString& text)
{
    // Strings are turned into cached static text first; an empty string draws nothing.
    if (!text.isEmpty())
        DrawText(p, slot, colour, at, clip, FText.Text(slot, text));
}

void TCanvasRenderer::DrawText(QPainter& p, TCanvasTextCache::TSlot slot, TColor colour, QPoint at,
                               const TCanvasRect& clip, const QStaticText& text)
{
    // At small zooms the rows get lower than the smallest font: a line cut
    // to a sliver is unreadable.
    const QRect visible = clip.ToQRect() & FArea.ToQRect();
    // Text is skipped when its clip is lower than half the font's line height, or when nothing of
    // it lies inside the area.
    if (text.text().isEmpty() || clip.Height() < FText.LegibleHeight(slot) || visible.isEmpty())
        return;
    // A partial repaint runs clipped to its area: the text's own clip is
    // set inside it and the area's put back after.
    const bool inArea = p.hasClipping();
    p.setFont(FText.Font(slot));
    p.setPen(ToQColor(colour));
    p.setClipRect(visible);
    p.drawStaticText(at, text);
    if (inArea)
        p.setClipRect(FArea.ToQRect());
    else
        p.setClipping(false);
}

void TCanvasRenderer::DrawGrid(QPainter& p, const TCanvasState& s)
{
    const int step = GridStep(s.GridSize, s.View.Zoom());
    // Steps under 4 pixels would crowd the canvas with lines, so no grid is drawn.
    if (step < 4)
        return;
    // One-pixel lines as fills: they cover the same pixels, and the painter
    // fills spans far faster than it steps along lines, of which a fine
    // grid has hundreds. Horizontal lines lie over vertical ones.
    int k = 0;
    for (int x = GridFirstLine(s.View.OffsetX(), step); x < s.Width; x += step, ++k)
        p.fillRect(QRect(x, 0, 1, s.Height), ToQColor(GridLineColor(T->GridColor, k)));
    k = 0;
    for (int y = GridFirstLine(s.View.OffsetY(), step); y < s.Height; y += step, ++k)
        p.fillRect(QRect(0, y, s.Width, 1), ToQColor(GridLineColor(T->GridColor, k)));
}

TWorldRect TCanvasRenderer::AreaInWorld(const TCanvasState& s, double marginPixels) const
{
    const double z = s.View.Zoom();
    // This inverts the view: world = (pixel - offset) / zoom. Example: offset 100, zoom 2, Left 0
    // and margin 20 give (-20 - 100) / 2 = -60, and -61 after the extra unit.
    auto world = [z](double pixel, int offset) { return (pixel - offset) / z; };
    return {qint64(std::floor(world(FArea.Left - marginPixels, s.View.OffsetX()))) - 1,
            qint64(std::floor(world(FArea.Top - marginPixels, s.View.OffsetY()))) - 1,
            qint64(std::ceil(world(FArea.Right + marginPixels, s.View.OffsetX()))) + 1,
            qint64(std::ceil(world(FArea.Bottom + marginPixels, s.View.OffsetY()))) + 1};
}

void TCanvasRenderer::DrawConnections(QPainter& p, const TCanvasState& s)
{
    const TDialogueProject& project = *s.Project;
    const float z = s.View.Zoom();
    // The index holds each curve's hull at zoom 1; on screen a curve also
    // has its pen and head, and the ports of option rows round to whole
    // pixels, each row by up to a pixel.
    const double margin = std::max(12.0 * z, 6.0) + ConnectionPenWidth(z) + 4 + FIndex.MaxLinkedOption() + 2;
    // l.Kind indexes this array, so it must be 0 to 3.
    const TColor colours[] = {T->AccentSecondary, T->AccentPrimary, T->ColorSuccess, T->ColorError};
    // Smooth heads are drawn only at full detail.
    FBatch.SetSmoothHeads(FDetail == ndFull);
    for (int id : FIndex.LinksIn(AreaInWorld(s, margin))) {
        const TIndexedLink& l = FIndex.Link(id);
        const TNodeGeometry source(*project.NodeAt(l.Source), s.View);
        // A link from the node as a whole starts at its right middle; an option link starts at the
        // right edge, level with that option's port.
        const QPoint from =
            l.Option < 0 ? source.RightMid() : QPoint(source.Box().Right, source.OutputPort(l.Option).y());
        const QPoint to = TNodeGeometry(*project.NodeAt(l.Target), s.View).LeftMid();
        // The index query is coarse; this screen-space test keeps only links whose bounds touch
        // the area.
        if (ConnectionBounds(from, to, z).Touches(FArea))
            FBatch.Add(p, from, to, colours[l.Kind], z, true, FArea.ToQRect(),
                       CurveSegmentsAt(FDetail, from, to));
    }
    // Whatever is still batched goes out here, before the nodes are drawn over it.
    FBatch.Flush(p);
}

void TCanvasRenderer::DrawNodes(QPainter& p, const TCanvasState& s)
{
    // The index gives candidate nodes; OutOfArea then makes the exact test in pixels.
    const QVector<int> shown = FIndex.NodesIn(AreaInWorld(s, CullMargin + 2));
    // Selected nodes last, so they lie on top.
    for (bool selectedPass : {false, true}) {
        for (int index : shown) {
            const TDialogueNode& node = *s.Project->NodeAt(index);
            if (node.Selected() != selectedPass)
                continue;
            const TCanvasRect r = NodeRect(node, s.View);
            if (!OutOfArea(r, FArea))
                DrawNode(p, s, node, r);
        }
    }
}

void TCanvasRenderer::DrawNode(QPainter& p, const TCanvasState& s, const TDialogueNode& node, const TCanvasRect& r)
{
    const TNodeGeometry g(r, s.View.Zoom());
    // The glow is drawn first, so the body covers its inner part. A selected start node shows the
    // selection glow.
    if (node.Selected())
        DrawGlow(p, r, T->AccentPrimary, T->CanvasBg, 4);
    else if (node.IsStartNode())
        DrawGlow(p, r, T->ColorSuccess, T->CanvasBg, 3);

    if (FDetail == ndShapes) {
        // At shapes detail there is no text, shadow path or rounded body.
        DrawShapes(p, s, node, g);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The shadow is a black box offset 3 right and 4 down, drawn before the body.
    RoundRect(p, {r.Left + 3, r.Top + 4, r.Right + 3, r.Bottom + 4}, 6);

    p.setBrush(ToQColor(T->BgMedium));
    p.setPen(node.Selected() ? Pen(T->AccentPrimary, 2) : Pen(T->BorderDark, 1));
    RoundRect(p, r, 6);

    // Per-node texts are laid out once and kept in FNodeTexts.
    const TNodeTextCache::TTexts& texts = FNodeTexts.For(node);
    DrawHeader(p, node, g, texts);
    DrawBody(p, node, g, texts);
    DrawPorts(p, s, node, g);
    if (node.IsStartNode())
        DrawStartBadge(p, g, true);
}

void TCanvasRenderer::DrawShapes(QPainter& p, const TCanvasState& s, const TDialogueNode& node,
                                 const TNodeGeometry& g)
{
    // The same layers as a full node, as plain fills: a rounded corner of
    // a box a few pixels high is not seen, and fills cost a fraction of
    // painted paths.
    const TCanvasRect& r = g.Box();
    Fill(p, {r.Left + 3, r.Top + 4, r.Right + 3, r.Bottom + 4}, 0);
    const int frame = node.Selected() ? 2 : 1;
    // The border is an outer fill with the body filled inset by 1 or 2 pixels, which leaves that
    // width as the frame.
    Fill(p, r, node.Selected() ? T->AccentPrimary : T->BorderDark);
    Fill(p, {r.Left + frame, r.Top + frame, r.Right - frame, r.Bottom - frame}, T->BgMedium);
    const TColor typeColour = NodeTypeColor(node.NodeType());
    Fill(p, {r.Left + 1, r.Top + 1, r.Right - 1, g.HeaderBottom()}, T->BgLight);
    Fill(p, {r.Left + 1, r.Top + 1, r.Right - 1, r.Top + std::max(2, RoundEven(3.0 * g.Zoom()))}, typeColour);
    Fill(p, g.TypeDot(), typeColour);
    Fill(p, {r.Left + 1, g.HeaderBottom(), r.Right - 1, g.HeaderBottom() + 1}, T->BorderDark);
    DrawPorts(p, s, node, g);
    if (node.IsStartNode())
        DrawStartBadge(p, g, false);
}

void TCanvasRenderer::DrawHeader(QPainter& p, const TDialogueNode& node, const TNodeGeometry& g,
                                 const TNodeTextCache::TTexts& texts)
{
    const TCanvasRect& r = g.Box();
    const float z = g.Zoom();
    const TColor typeColour = NodeTypeColor(node.NodeType());
    const int bandTop = r.Top + 1;
    const int bandBottom = g.HeaderBottom();
    Fill(p, {r.Left + 1, bandTop, r.Right - 1, bandBottom}, T->BgLight);
    // The type strip is 3 pixels per zoom unit, at least 2: zoom 2 gives 6.
    Fill(p, {r.Left + 1, bandTop, r.Right - 1, r.Top + std::max(2, RoundEven(3.0 * z))}, typeColour);

    const TCanvasRect dot = g.TypeDot();
    // Anti-aliasing is on only for the round type dot.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(typeColour));
    p.drawEllipse(QRectF(dot.Left, dot.Top, dot.Width(), dot.Height()));
    p.setRenderHint(QPainter::Antialiasing, false);

    const TCanvasRect title = g.TitleRect(node.IsStartNode());
    DrawText(p, TCanvasTextCache::tsTitle, typeColour, {title.Left, bandTop}, title, texts.Title);

    p.setPen(Pen(T->BorderDark, 1));
    HLine(p, r.Left + 1, r.Right - 1, bandBottom);
}

void TCanvasRenderer::DrawBody(QPainter& p, const TDialogueNode& node, const TNodeGeometry& g,
                               const TNodeTextCache::TTexts& texts)
{
    const TCanvasRect b = g.Body();
    const float z = g.Zoom();
    Fill(p, b, T->BgMedium);
    // Texts are kept inside the body so that small zooms and long option
    // lists never write over neighbouring nodes.
    auto inBody = [&b](const TCanvasRect& r) { return Intersect(r, b); };

    // Comment nodes show only their text, in italic, with no option rows or badges.
    if (node.NodeType() == ntComment) {
        DrawText(p, TCanvasTextCache::tsItalic, T->TextSecondary, {b.Left + 4, b.Top + 4},
                 {b.Left + 4, b.Top + 4, b.Right - 4, b.Bottom - 4}, texts.Body);
        return;
    }

    if (texts.BodyIsPlaceholder)
        DrawText(p, TCanvasTextCache::tsItalic, T->TextDim, {b.Left + 8, b.Top + 4}, b, texts.Body);
    else
        DrawText(p, TCanvasTextCache::tsBody, T->TextPrimary, {b.Left + 8, b.Top + 4},
                 inBody({b.Left + 8, b.Top + 4, b.Right - 14, b.Top + RoundEven(22.0 * z)}), texts.Body);

    // At zoom 1, rows are 20 pixels apart and 18 high, starting 24 below the body's top. Each
    // row's separator is 19 pixels below the row.
    const int rowStep = RoundEven(20.0 * z);
    const int rowHeight = RoundEven(18.0 * z);
    int y = b.Top + RoundEven(24.0 * z);
    for (const QStaticText& row : texts.Rows) {
        // Rows stop once one would start within 4 pixels of the body's bottom; the rest of a long
        // option list is not drawn.
        if (y >= b.Bottom - 4)
            break;
        DrawText(p, TCanvasTextCache::tsSmall, T->AccentPrimary, {b.Left + 8, y},
                 inBody({b.Left + 8, y, b.Right - 14, y + rowHeight}), row);
        const int lineY = y + rowStep - 1;
        if (lineY < b.Bottom) {
            p.setPen(Pen(T->BorderDark, 1));
            HLine(p, b.Left + 6, b.Right - 6, lineY);
        }
        y += rowStep;
    }

    // Both badges sit 16 zoom units above the body's bottom: the conditions badge at the left and
    // the script badge 50 zoom units from the right.
    const int badgeY = b.Bottom - RoundEven(16.0 * z);
    if (!node.Conditions().isEmpty())
        DrawText(p, TCanvasTextCache::tsSmall, T->ColorWarning, {b.Left + 8, badgeY}, b,
                 QStringLiteral("\u2699 ") + QString::number(node.Conditions().size()) + QStringLiteral(" condition(s)"));
    if (!node.Scripts().empty())
        DrawText(p, TCanvasTextCache::tsSmall, T->ColorInfo, {b.Right - RoundEven(50.0 * z), badgeY}, b,
                 QStringLiteral("\u27E8script\u27E9"));
}

void TCanvasRenderer::DrawPorts(QPainter& p, const TCanvasState& s, const TDialogueNode& node, const TNodeGeometry& g)
{
    const TNodeType type = node.NodeType();
    // End-dialogue nodes have no ports, and comment nodes only have the input port.
    if (type == ntEndDialogue)
        return;
    const int radius = g.PortRadius();
    // The port outline is the zoom rounded, at least 1 pixel.
    const int width = std::max(1, RoundEven(g.Zoom()));
    FPorts.Draw(p, g.InputPort(), radius, width, T->BgMedium, T->AccentSecondary);
    if (type != ntComment) {
        // A node with no options still shows one output port.
        const int count = std::max(1, int(node.PlayerOptions().size()));
        for (int i = 0; i < count; ++i) {
            const QPoint c = g.OutputPort(i);
            // The test is against the client's height plus the cull margin, not against the area.
            if (c.y() - radius > s.Height + CullMargin)
                break;   // the remaining ports lie further down, out of view
            FPorts.Draw(p, c, radius, width, T->AccentDim, T->AccentPrimary);
        }
    }
}

void TCanvasRenderer::DrawStartBadge(QPainter& p, const TNodeGeometry& g, bool withWord)
{
    const TCanvasRect badge = g.StartBadge();
    // At shapes detail the badge is a plain fill with no word.
    if (!withWord) {
        Fill(p, badge, T->ColorSuccess);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(T->ColorSuccess));
    RoundRect(p, badge, 3);
    // An empty badge would take no text.
    if (badge.IsEmpty())
        return;
    p.setFont(FText.Font(TCanvasTextCache::tsBadge));
    p.setPen(ToQColor(T->BgDark));
    p.drawText(badge.ToQRect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("START"));
}

void TCanvasRenderer::DrawMinimap(QPainter& p, const TCanvasState& s)
{
    if (!s.Project || s.Project->NodeCount() == 0)
        return;
    // The minimap box is 180 x 120, 10 pixels in from the bottom-right corner, and is skipped when
    // it misses the area.
    const TCanvasRect m{s.Width - 10 - MinimapWidth, s.Height - 10 - MinimapHeight, s.Width - 10, s.Height - 10};
    if (!m.Touches(FArea))
        return;
    p.setBrush(Qt::black);
    p.setPen(Pen(T->BorderLight, 1));
    p.drawRect(OutlineRect(m));

    const TWorldBounds wb = FIndex.Bounds();
    // Bounds with no width leave just the empty frame.
    if (wb.MaxX <= wb.MinX)
        return;
    const double spanX = double(std::max<qint64>(1, wb.MaxX - wb.MinX));
    const double spanY = double(std::max<qint64>(1, wb.MaxY - wb.MinY));
    // k fits the node bounds into the box less its insets, on both axes. Example: bounds 3280 x
    // 1000 give 164 / 3280 = 0.05 and 104 / 1000 = 0.104, so k = 0.05.
    const float k = float(std::min(double(MinimapWidth - 2 * MinimapInset) / spanX,
                                   double(MinimapHeight - 2 * MinimapInset) / spanY));
    const double dk = k;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawImage(QPoint(m.Left, m.Top), MinimapNodes(*s.Project, wb, k, dpr));

    const double z = s.View.Zoom();
    // The view's world top-left is -offset / zoom, mapped into the minimap the same way nodes are.
    const int left = m.Left + RoundEven((-s.View.OffsetX() / z - double(wb.MinX)) * dk) + MinimapInset;
    const int top = m.Top + RoundEven((-s.View.OffsetY() / z - double(wb.MinY)) * dk) + MinimapInset;
    // The frame is the client size in world units, times k.
    const int w = RoundEven(s.Width / z * dk);
    const int h = RoundEven(s.Height / z * dk);
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(T->AccentPrimary, 1));
    if (w <= 0 || h <= 0)
        return;
    // When the view shows more than the nodes span, its frame would reach
    // past the minimap onto the canvas: it is cut at the minimap's edge.
    const QRect frame = QRect(left, top, w - 1, h - 1).intersected(OutlineRect(m));
    if (frame.isValid())
        p.drawRect(frame);
}

const QImage& TCanvasRenderer::MinimapNodes(const TDialogueProject& project, const TWorldBounds& wb, float k,
                                            qreal dpr)
{
    // The node image is redrawn only when the index revision, the scale or the pixel density
    // changes.
    if (!FMinimapNodes.isNull() && FMinimapRevision == FIndex.Revision() && FMinimapScale == k
        && FMinimapNodes.devicePixelRatio() == dpr)
        return FMinimapNodes;
    FMinimapRevision = FIndex.Revision();
    FMinimapScale = k;
    FMinimapNodes = QImage(qCeil(MinimapWidth * dpr), qCeil(MinimapHeight * dpr), QImage::Format_ARGB32_Premultiplied);
    FMinimapNodes.setDevicePixelRatio(dpr);
    FMinimapNodes.fill(Qt::transparent);
    QPainter mp(&FMinimapNodes);
    const double dk = k;
    for (const auto& node : project.Nodes()) {
        const int left = MinimapInset + RoundEven(double(node->X() - wb.MinX) * dk);
        const int top = MinimapInset + RoundEven(double(node->Y() - wb.MinY) * dk);
        // Each node is at least 4 x 3 pixels, so tiny nodes stay visible.
        const int w = std::max(4, RoundEven(node->Width() * dk));
        const int h = std::max(3, RoundEven(node->Height() * dk));
        mp.fillRect(QRect(left, top, w, h), ToQColor(NodeTypeColor(node->NodeType())));
    }
    return FMinimapNodes;
}

void TCanvasRenderer::DrawOverlays(QPainter& p, const TCanvasState& s)
{
    // The rubber band shows only while selecting and once it has size.
    if (s.Selecting && !s.SelectRect.IsEmpty()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(Pen(T->AccentPrimary, 1, Qt::DashLine));
        p.drawRect(OutlineRect(s.SelectRect));
    }
    // While linking, a dashed line runs from the source's right middle to the last pointer
    // position.
    const TDialogueNode* source = s.Action == ncaConnecting ? s.ConnectFrom() : nullptr;
    if (source) {
        const QPoint from = TNodeGeometry(*source, s.View).RightMid();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Pen(T->AccentPrimary, 2, Qt::DashLine));
        p.drawLine(from, s.LastMousePos);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
}
