/*
 * Turns Qt events into calls on a gesture machine and a command set that share one TCanvasState,
 * and paints the scene through an offscreen buffer. TEventBridge is the TCanvasEvents those
 * classes report to, and it re-emits each report as the widget's Qt signal. SetProject wraps a
 * bare project in a document of the canvas's own, and SetDocument reconnects the canvas to a
 * document's signals. ProjectReplaced then drops gesture state, centres the view and asks for a
 * full paint. paintEvent does a full render, paints nodes over changed bodies, or redraws one
 * area, depending on what the buffer already holds.
 */
#include "canvas/NodeCanvas.h"

#include "canvas/CanvasHitTest.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

class TNodeCanvas::TEventBridge : public TCanvasEvents {
public:
    explicit TEventBridge(TNodeCanvas* canvas) : W(canvas) {}
    void NodeSelected(const QString& nodeID) override { Q_EMIT W->OnNodeSelect(nodeID); }
    void NodeDoubleClicked(const QString& nodeID) override { Q_EMIT W->OnNodeDblClick(nodeID); }
    void ConnectionMade(const QString& fromID, const QString& toID, int optIdx) override
    {
        Q_EMIT W->OnConnectionMade(fromID, toID, optIdx);
    }
    void Modified() override { Q_EMIT W->OnModified(); }
    bool LogAttached() const override
    {
        // Looked up once; isSignalConnected tells whether any receiver is attached to OnLog, so
        // callers can skip building log lines when nobody listens.
        static const QMetaMethod logSignal = QMetaMethod::fromSignal(&TNodeCanvas::OnLog);
        return W->isSignalConnected(logSignal);
    }
    void Log(const QString& msg) override { Q_EMIT W->OnLog(msg); }
    void Repaint() override
    {
        W->update();
        // Each repaint request also compares the zoom with the last reported one, so OnZoomChanged
        // fires once per change, whichever command made it.
        if (W->Zoom() != W->FShownZoom) {
            W->FShownZoom = W->Zoom();
            Q_EMIT W->OnZoomChanged();
        }
    }
    // The state keeps client coordinates, but the menu needs global ones.
    void ShowContextMenu(QPoint clientPos) override { W->FPopupMenu->popup(W->mapToGlobal(clientPos)); }

private:
    TNodeCanvas* W;
};

namespace {

// Only Shift and Control reach the gesture machine; every other modifier is dropped.
TCanvasModifiers ModifiersOf(Qt::KeyboardModifiers m)
{
    TCanvasModifiers mods;
    mods.Shift = m.testFlag(Qt::ShiftModifier);
    mods.Ctrl = m.testFlag(Qt::ControlModifier);
    return mods;
}

TCanvasKey CanvasKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Delete: return TCanvasKey::Delete;
    case Qt::Key_Minus: return TCanvasKey::Minus;
    case Qt::Key_Equal: return TCanvasKey::Equal;
    case Qt::Key_0: return TCanvasKey::Zero;
    case Qt::Key_A: return TCanvasKey::A;
    case Qt::Key_F: return TCanvasKey::F;
    case Qt::Key_G: return TCanvasKey::G;
    default: return TCanvasKey::Other;
    }
}

}

// Members are built in declaration order: FState and FEvents come before FCommands and FGesture,
// so the references those two take to the state and the bridge point at live objects. Reordering
// the declarations would break this.
TNodeCanvas::TNodeCanvas(QWidget* parent)
    : QWidget(parent),
      FEvents(std::make_unique<TEventBridge>(this)),
      FCommands(FState, *FEvents),
      FGesture(FState, *FEvents, FCommands)
{
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking delivers moves with no button down, so the gesture machine also sees the
    // pointer between gestures.
    setMouseTracking(true);
    // Every pixel is painted from the buffer; nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    BuildPopupMenu();
    SyncSize();
    // Starts with an empty project in the canvas's own document, so FState.Document is set from
    // the start.
    SetProject(nullptr);
}

TNodeCanvas::~TNodeCanvas() = default;

void TNodeCanvas::BuildPopupMenu()
{
    // Each insert action adds a node of its type at MouseStart, the client point of the press that
    // opened the menu. The later actions work on the right-clicked node through the commands.
    FPopupMenu = new QMenu(this);
    struct TInsertItem {
        const char* Caption;
        TNodeType Type;
    };
    static const TInsertItem inserts[] = {
        {"+ NPC Dialogue", ntNPCDialogue}, {"+ Player Reply", ntPlayerReply}, {"+ Conditional", ntConditional},
        {"+ Script Node", ntScript},       {"+ End Dialogue", ntEndDialogue}, {"+ Comment", ntComment}};
    for (const TInsertItem& item : inserts) {
        // Copied so that each lambda keeps its own type.
        const TNodeType type = item.Type;
        FPopupMenu->addAction(QString::fromLatin1(item.Caption), this,
                              [this, type] { FCommands.AddNode(type, FState.MouseStart.x(), FState.MouseStart.y()); });
    }
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(QStringLiteral("Delete Node"), this, [this] { FCommands.DeleteRightClickNode(); });
    FPopupMenu->addAction(QStringLiteral("Set as Start Node"), this, [this] { FCommands.SetRightClickNodeAsStart(); });
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(QStringLiteral("Properties..."), this, [this] { FCommands.ShowRightClickProperties(); });
}

void TNodeCanvas::SyncSize()
{
    FState.Width = width();
    FState.Height = height();
}

void TNodeCanvas::SetDocument(TDialogueDocument* document)
{
    // Connections to the previous document are dropped first, so its signals no longer reach this
    // canvas; FDocumentLinks holds only these connections.
    for (const QMetaObject::Connection& c : std::as_const(FDocumentLinks))
        disconnect(c);
    FDocumentLinks.clear();
    FState.Document = document;
    if (document) {
        auto repaint = [this] { update(); };
        // Removals and resets end stale gestures through NodeGone. Additions and link, selection
        // and project-info changes only repaint. NodeChanged repaints just that node's box, and is
        // ignored once the ID is gone.
        FDocumentLinks << connect(document, &TDialogueDocument::ProjectReplaced, this, &TNodeCanvas::ProjectReplaced)
                       << connect(document, &TDialogueDocument::NodeRemoved, this, &TNodeCanvas::NodeGone)
                       << connect(document, &TDialogueDocument::NodesReset, this, &TNodeCanvas::NodeGone)
                       << connect(document, &TDialogueDocument::NodeAdded, this, repaint)
                       << connect(document, &TDialogueDocument::LinksChanged, this, repaint)
                       << connect(document, &TDialogueDocument::SelectionChanged, this, repaint)
                       << connect(document, &TDialogueDocument::ProjectInfoChanged, this, repaint)
                       << connect(document, &TDialogueDocument::NodeChanged, this, [this](const QString& id) {
                              if (const TDialogueNode* node = FState.NodeOf(id))
                                  UpdateNode(*node);
                          });
    }
    // Runs on every call, null included, so FState.Project and the view follow the document now
    // shown.
    ProjectReplaced();
}

void TNodeCanvas::SetProject(TDialogueProject* proj)
{
    // The own document is created once and reused. When another document is being shown, the
    // canvas switches back to its own and reconnects to it.
    if (!FOwnDocument)
        FOwnDocument = std::make_unique<TDialogueDocument>();
    if (FState.Document != FOwnDocument.get())
        SetDocument(FOwnDocument.get());
    FOwnDocument->AttachProject(proj);
}

void TNodeCanvas::ProjectReplaced()
{
    // Size comes first, because centring the view reads Width and Height.
    SyncSize();
    FState.Project = FState.Document ? FState.Document->Project() : nullptr;
    // IDs held by a gesture belong to the old project and are dropped with it.
    FState.DragNodeID.clear();
    FState.ConnectFromID.clear();
    FState.RightClickNodeID.clear();
    FState.Action = ncaNone;
    FState.Selecting = false;
    FCommands.CenterView();
    RebuildBuffer();
    // update() dirties the whole widget, so the next paint renders in full.
    update();
}

void TNodeCanvas::NodeGone()
{
    // A gesture on a node that went away (undo, an import, auto-fix) ends.
    const bool dragging = FState.Action == ncaDragging && !FState.NodeOf(FState.DragNodeID);
    const bool connecting = FState.Action == ncaConnecting && !FState.ConnectFrom();
    // Both checks read the gesture's IDs before ForgetVanishedNodes is called. A drag or
    // connection whose node still exists carries on.
    FCommands.ForgetVanishedNodes();
    if (dragging || connecting)
        FState.Action = ncaNone;
    update();
}

void TNodeCanvas::RebuildBuffer()
{
    // Without a size there is no buffer yet; a later resize or paint builds it.
    if (width() <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels, at least one each way: 800 by 600 at ratio 1.5 gives 1200 by 900.
    const QSize pixels(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr)));
    if (FBuffer.size() != pixels) {
        FBuffer = QImage(pixels, QImage::Format_RGB32);
        // A new image holds nothing yet, so the next paint must be a full one.
        FBufferHoldsState = false;
    }
    FBuffer.setDevicePixelRatio(dpr);
    // Fonts are given in points; measure them as the screen does.
    FBuffer.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    // Converts inches to metres: 96 dpi gives 3780 dots per metre.
    FBuffer.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
}

// Commands that place the view by the viewport size take the client size first; the zoom and
// selection commands pass straight through.
void TNodeCanvas::CenterView() { SyncSize(); FCommands.CenterView(); }
void TNodeCanvas::ZoomIn() { FCommands.ZoomIn(); }
void TNodeCanvas::ZoomOut() { FCommands.ZoomOut(); }
void TNodeCanvas::ZoomReset() { FCommands.ZoomReset(); }
void TNodeCanvas::FitAll() { SyncSize(); FCommands.FitAll(); }
void TNodeCanvas::AutoLayout() { SyncSize(); FCommands.AutoLayout(); }
void TNodeCanvas::AddNode(TNodeType nodeType, int x, int y) { FCommands.AddNode(nodeType, x, y); }
void TNodeCanvas::DeleteSelected() { FCommands.DeleteSelected(); }
void TNodeCanvas::SelectAll() { FCommands.SelectAll(); }
void TNodeCanvas::SelectNode(const QString& nodeID) { FCommands.SelectNode(nodeID); }
void TNodeCanvas::CenterOnNode(const QString& nodeID) { SyncSize(); FCommands.CenterOnNode(nodeID); }

// IDs whose node is gone are skipped, so the list can be shorter than the selection.
QVector<TDialogueNode*> TNodeCanvas::SelectedNodes()
{
    QVector<TDialogueNode*> nodes;
    if (FState.Document)
        for (const QString& id : FState.Document->Selection())
            if (TDialogueNode* node = FState.NodeOf(id))
                nodes.append(node);
    return nodes;
}

TDialogueNode* TNodeCanvas::NodeAtPoint(QPoint p) const
{
    return ::NodeAtPoint(FState.Project, FState.View, p);
}

int TNodeCanvas::PortAtPoint(QPoint p)
{
    // On a hit, the port also becomes the connection source in the state. A miss (Option -1)
    // leaves the state unchanged, and the node is not read.
    const TPortHit hit = FGesture.PortAt(p);
    if (hit.Option >= 0) {
        FState.ConnectFromID = hit.Node->ID();
        FState.ConnectFromOpt = hit.Option;
    }
    return hit.Option;
}

QImage TNodeCanvas::RenderToImage()
{
    // Renders into a new image and leaves the widget's buffer untouched.
    SyncSize();
    QImage image;
    FRenderer.RenderToImage(image, FState, TThemeManager::Current());
    return image;
}

void TNodeCanvas::paintEvent(QPaintEvent* event)
{
    SyncSize();
    // Size and buffer are checked on every paint, because a paint can arrive before the resize.
    RebuildBuffer();
    if (FBuffer.isNull())
        return;
    const QRect dirty = event->rect();
    // The changed bodies are taken and cleared whichever branch runs below.
    const QRect changedBodies = FChangedBodies;
    FChangedBodies = QRect();
    {
        QPainter bp(&FBuffer);
        const TTLWTheme& theme = TThemeManager::Current();
        // QRect right and bottom are inclusive, while the canvas rect takes the edges just past
        // them: a 10-pixel square at 0,0 gives Right 10.
        const TCanvasRect area{dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1};
        // Any full update() makes the whole widget dirty; a smaller area
        // comes only from UpdateNode or an expose, while the rest of the
        // buffer still shows the current state.
        if (!FBufferHoldsState || dirty == rect()) {
            FRenderer.Render(bp, FState, theme);
            FBufferHoldsState = true;
        } else if (changedBodies.contains(dirty)) {
            // Nodes are painted over the buffer only when the whole dirty area lies within the
            // changed bodies; otherwise that area is drawn again in full.
            FRenderer.RenderNodesOver(bp, FState, theme, area);
        } else {
            FRenderer.RenderArea(bp, FState, theme, area);
        }
    }
    // The buffer painter has ended with its scope before the buffer is copied to the widget.
    QPainter p(this);
    p.drawImage(0, 0, FBuffer);
}

void TNodeCanvas::UpdateNode(const TDialogueNode& node)
{
    // Clipped to the widget, so a node off screen asks for nothing.
    const QRect box = GetNodeRect(node).ToQRect() & rect();
    if (box.isEmpty())
        return;
    // A union is the bounding rectangle, so two changed nodes far apart also cover the space
    // between them.
    FChangedBodies |= box;
    update(box);
}

void TNodeCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SyncSize();
    RebuildBuffer();
}

void TNodeCanvas::ApplyCursor()
{
    // Arrow unsets the cursor, so the parent's cursor shows.
    switch (FState.Cursor) {
    case ccMove: setCursor(Qt::SizeAllCursor); break;
    case ccHand: setCursor(Qt::ClosedHandCursor); break;
    case ccArrow: unsetCursor(); break;
    }
}

void TNodeCanvas::Press(QMouseEvent* event)
{
    TCanvasButton button;
    switch (event->button()) {
    case Qt::LeftButton: button = cbLeft; break;
    case Qt::RightButton: button = cbRight; break;
    case Qt::MiddleButton: button = cbMiddle; break;
    // Other buttons are neither handled nor accepted.
    default: return;
    }
    // Clicking gives the canvas keyboard focus, so the key commands reach it.
    setFocus(Qt::MouseFocusReason);
    SyncSize();
    FGesture.Press(button, ModifiersOf(event->modifiers()), event->position().toPoint());
    event->accept();
}

void TNodeCanvas::mousePressEvent(QMouseEvent* event)
{
    // A fresh press cancels a double click that is still waiting for its release.
    FDoubleClickPending = false;
    Press(event);
}

void TNodeCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is an ordinary press; the double
    // click itself is reported after its release, so that a window the host
    // opens for it cannot swallow the release of a gesture in progress.
    Press(event);
    // Only a left double click is reported.
    FDoubleClickPending = event->button() == Qt::LeftButton;
}

void TNodeCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A gesture whose button went up elsewhere (another window took the
    // release) ends here instead of dragging on without a button.
    if (FState.Action != ncaNone && event->buttons() == Qt::NoButton) {
        FGesture.Release(p);
        ApplyCursor();
        return;
    }
    FGesture.Move(p);
    ApplyCursor();
}

void TNodeCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    // The gesture ends before the double click is reported, so the host sees no gesture in
    // progress.
    FGesture.Release(event->position().toPoint());
    ApplyCursor();
    if (FDoubleClickPending) {
        FDoubleClickPending = false;
        FGesture.DoubleClick();
    }
}

void TNodeCanvas::wheelEvent(QWheelEvent* event)
{
    // Handled in every case so the wheel never scrolls a parent. A purely
    // sideways scroll is not a wheel notch up or down and zooms nothing.
    event->accept();
    const QPoint delta = event->angleDelta();
    if (delta.y() == 0 && delta.x() != 0)
        return;
    SyncSize();
    // A diagonal scroll still zooms, by its vertical part.
    FGesture.Wheel(event->position().toPoint(), delta.y());
}

void TNodeCanvas::keyPressEvent(QKeyEvent* event)
{
    SyncSize();
    // Keys the gesture machine does not take go to QWidget, which passes them on to the parent.
    if (FGesture.Key(CanvasKeyOf(event->key()), ModifiersOf(event->modifiers())))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}
