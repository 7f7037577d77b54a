/*
 * Keeps a grid of node boxes and link bounding boxes so a paint can ask which nodes and links
 * touch a world rectangle. Node records, links and the two seen-stamp vectors are indexed in
 * parallel. Sync compares the project's nodes with the records by position and either patches them
 * (appended nodes, moved boxes, changed targets) or calls Rebuild. Patching leaves stale cell
 * entries behind: moved nodes carry a new generation and replaced links are flagged dead. Queries
 * skip those entries and stamp each item with a query counter, so an item lying in several cells
 * is reported once.
 */
#include "canvas/CanvasSceneIndex.h"

#include "canvas/SharedStringCopy.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A box from 0 to 511 lies in one column of cells, one from 0 to 512 in two.
constexpr qint64 CellSize = 512;
// An item over more cells than this is kept in a list every query visits:
// a few far links, or a box from a hand-edited file.
constexpr qint64 MaxCellsPerItem = 64;
// Header, row pitch and half row of the ports, at zoom 1.
constexpr qint64 PortTop = 28, PortStep = 22, PortHalf = 11;

// Floors rather than truncates, so negative coordinates fall in the cell below: 511 gives 0, -1
// and -512 give -1, -513 gives -2.
qint64 CellOf(qint64 v)
{
    return v >= 0 ? v / CellSize : -((-v + CellSize - 1) / CellSize);
}

// Each half is cut to 32 bits, so a cell of -1 fills only its own half and cannot spill into the
// other coordinate.
quint64 CellKey(qint64 cx, qint64 cy)
{
    return (quint64(quint32(qint32(cx))) << 32) | quint64(quint32(qint32(cy)));
}

}

// A negative option means the node's vertical middle; otherwise it is the middle of that option's
// port row: top 100, option 2 gives 100 + 28 + 44 + 11 = 183.
qint64 TCanvasSceneIndex::LinkStartY(qint64 top, qint64 height, int option)
{
    if (option < 0)
        return top + height / 2;
    return top + PortTop + qint64(option) * PortStep + PortHalf;
}

// Slot 0 is the next node, then three slots per option (target, success, failure), with empty
// strings where there is no skill check. AddLinksOf maps slot k back to option (k - 1) / 3 and
// kind (k - 1) % 3.
void TCanvasSceneIndex::ReadTargets(const TDialogueNode& node, QVector<QString>& targets)
{
    targets.clear();
    targets.append(node.NextNodeID());
    for (const auto& option : node.PlayerOptions()) {
        targets.append(option->TargetNodeID);
        targets.append(option->HasSkillCheck ? option->SkillCheck.SuccessNodeID : QString());
        targets.append(option->HasSkillCheck ? option->SkillCheck.FailureNodeID : QString());
    }
}

bool TCanvasSceneIndex::SameTargets(const TDialogueNode& node, QVector<QString>& copy)
{
    const auto& options = node.PlayerOptions();
    // A different length means options were added or removed.
    if (copy.size() != 1 + 3 * qsizetype(options.size()))
        return false;
    if (!KeepSharedCopy(copy[0], node.NextNodeID()))
        return false;
    // Stands for the missing skill-check branches, as the empty QString stored by ReadTargets.
    static const QString none;
    for (size_t i = 0; i < options.size(); ++i) {
        const TPlayerOption& o = *options[i];
        QString* slot = copy.data() + 1 + 3 * i;
        if (!KeepSharedCopy(slot[0], o.TargetNodeID)
            || !KeepSharedCopy(slot[1], o.HasSkillCheck ? o.SkillCheck.SuccessNodeID : none)
            || !KeepSharedCopy(slot[2], o.HasSkillCheck ? o.SkillCheck.FailureNodeID : none))
            return false;
    }
    return true;
}

// Returns srUnchanged when nothing differs, srRebuilt when everything was built anew, and
// srUpdated when records were patched in place.
TCanvasSceneIndex::TSyncResult TCanvasSceneIndex::Sync(const TDialogueProject* project)
{
    // Clears once; later calls with no nodes find FNodes empty and report srUnchanged.
    if (!project || project->NodeCount() == 0) {
        if (FNodes.isEmpty())
            return srUnchanged;
        Clear();
        FNodes.clear();
        FBounds = {};
        ++FRevision;
        return srRebuilt;
    }
    const auto& nodes = project->Nodes();
    const int known = int(FNodes.size());
    // Fewer nodes means removed ones, and the records after them no longer line up by index.
    if (qsizetype(nodes.size()) < known) {
        Rebuild(*project);
        return srRebuilt;
    }
    QVector<int> moved, relinked;
    for (int i = 0; i < known; ++i) {
        const TDialogueNode& n = *nodes[size_t(i)];
        TNodeRecord& r = FNodes[i];
        if (!KeepSharedCopy(r.ID, n.ID())) {
            Rebuild(*project);
            return srRebuilt;
        }
        // A moved node is relinked below as well; a change of type or targets alone only relinks.
        if (!SameBox(r, n))
            moved.append(i);
        else if (r.Type != n.NodeType() || !SameTargets(n, r.Targets))
            relinked.append(i);
    }
    const int appended = int(nodes.size()) - known;
    if (moved.isEmpty() && relinked.isEmpty() && appended == 0)
        return srUnchanged;
    // Many changes at once (an automatic layout) are cheaper to build anew,
    // and so is a new node that links already waited for.
    bool awaited = false;
    // Existing nodes whose links waited for this ID skipped them in AddLinksOf and are not
    // relinked here, so only a rebuild connects them.
    for (int i = known; i < int(nodes.size()) && !awaited; ++i)
        awaited = FUnresolved.contains(nodes[size_t(i)]->ID());
    // With 100 known nodes, more than 89 changes rebuild; with 1000, more than 314.
    if (awaited || moved.size() + relinked.size() + appended > known / 4 + 64) {
        Rebuild(*project);
        return srRebuilt;
    }
    // Nodes added at the end (a new node, a paste) are indexed on their own.
    for (int i = known; i < int(nodes.size()); ++i) {
        // FNodeSeen must stay as long as FNodes, since NodesIn indexes it by node.
        FNodes.append(TNodeRecord());
        ReadRecord(i, *nodes[size_t(i)]);
        FNodeSeen.append(0);
    }
    for (int i : moved) {
        const TDialogueNode& n = *nodes[size_t(i)];
        TNodeRecord& r = FNodes[i];
        ReadBox(r, n);
        // The cell entries made before this keep the old generation, and NodesIn skips them.
        ++r.Generation;
        ++FStaleEntries;
        AddNodeCells(i);
        relinked.append(i);
        // Links into a moved node end elsewhere now.
        const QVector<int> incoming = r.Incoming;
        r.Incoming.clear();
        for (int id : incoming) {
            if (!FLinks[id].Alive)
                continue;
            // Copied, because AddLink appends to FLinks and may move its storage.
            const TIndexedLink l = FLinks[id];
            KillLink(id);
            // The link is re-added with its source, option, kind and order, under a new ID and a
            // box measured to the node's new place.
            AddLink(l.Source, l.Target, l.Option, l.Kind, l.Order);
        }
    }
    // Appended nodes get their links through the relink loop.
    for (int i = known; i < int(nodes.size()); ++i)
        relinked.append(i);
    // Deduplicated so each node's outgoing links are dropped and re-added once.
    std::sort(relinked.begin(), relinked.end());
    relinked.erase(std::unique(relinked.begin(), relinked.end()), relinked.end());
    for (int i : relinked) {
        FNodes[i].Type = nodes[size_t(i)]->NodeType();
        ReadTargets(*nodes[size_t(i)], FNodes[i].Targets);
        for (int id : FNodes[i].Outgoing)
            KillLink(id);
        FNodes[i].Outgoing.clear();
        AddLinksOf(i);
    }
    RefreshBounds();
    ++FRevision;
    // Stale cell entries are skipped by every query; too many of them and
    // the index is built anew.
    if (FStaleEntries > FNodes.size() + 4096)
        Rebuild(*project);
    return srUpdated;
}

// Every record is read before any link is added, so FIndexOf knows all IDs when targets are
// resolved. Clear also empties FUnresolved, and records start at their default generation.
void TCanvasSceneIndex::Rebuild(const TDialogueProject& project)
{
    const auto& nodes = project.Nodes();
    FNodes.clear();
    FNodes.resize(qsizetype(nodes.size()));
    Clear();
    FIndexOf.reserve(qsizetype(nodes.size()));
    for (int i = 0; i < FNodes.size(); ++i)
        ReadRecord(i, *nodes[size_t(i)]);
    for (int i = 0; i < FNodes.size(); ++i)
        AddLinksOf(i);
    FNodeSeen.fill(0, FNodes.size());
    RefreshBounds();
    ++FRevision;
}

void TCanvasSceneIndex::ReadRecord(int index, const TDialogueNode& n)
{
    TNodeRecord& r = FNodes[index];
    r.ID = n.ID();
    ReadBox(r, n);
    r.Type = n.NodeType();
    ReadTargets(n, r.Targets);
    // As the project's own lookup: of two nodes with one ID, the first.
    if (!FIndexOf.contains(r.ID))
        FIndexOf.insert(r.ID, index);
    AddNodeCells(index);
}

void TCanvasSceneIndex::Clear()
{
    FUnresolved.clear();
    FIndexOf.clear();
    FLinks.clear();
    FLinkSeen.clear();
    FNodeGrid.Clear();
    FLinkGrid.Clear();
    FStaleEntries = 0;
    FMaxLinkedOption = 0;
}

bool TCanvasSceneIndex::SameBox(const TNodeRecord& r, const TDialogueNode& n)
{
    return r.X == n.X() && r.Y == n.Y() && r.W == n.Width() && r.H == n.Height();
}

void TCanvasSceneIndex::ReadBox(TNodeRecord& r, const TDialogueNode& n)
{
    r.X = n.X();
    r.Y = n.Y();
    r.W = n.Width();
    r.H = n.Height();
}

// X 100 with width -40 gives the box 60 to 100.
TWorldRect TCanvasSceneIndex::NodeBox(int index) const
{
    // A hand-edited file may give a negative size; the box still has its
    // ports and glow to draw.
    const TNodeRecord& r = FNodes[index];
    const qint64 right = qint64(r.X) + r.W, bottom = qint64(r.Y) + r.H;
    return {std::min<qint64>(r.X, right), std::min<qint64>(r.Y, bottom), std::max<qint64>(r.X, right),
            std::max<qint64>(r.Y, bottom)};
}

void TCanvasSceneIndex::AddNodeCells(int index)
{
    // The entry carries the record's generation at insertion, which NodesIn checks against the
    // current one.
    Insert(FNodeGrid, NodeBox(index), {index, FNodes[index].Generation});
}

void TCanvasSceneIndex::AddLinksOf(int source)
{
    const QVector<QString>& targets = FNodes[source].Targets;
    static const TLinkKind kinds[3] = {lkOption, lkSuccess, lkFailure};
    for (int k = 0; k < targets.size(); ++k) {
        if (targets[k].isEmpty())
            continue;
        // A link to a node that does not exist draws nothing until the node
        // comes.
        const auto it = FIndexOf.constFind(targets[k]);
        if (it == FIndexOf.constEnd()) {
            FUnresolved.insert(targets[k]);
            continue;
        }
        // Slot 0 is the next link with order 0; option links take their slot as order, so LinksIn
        // lists each source's links in Targets order.
        if (k == 0)
            AddLink(source, *it, -1, lkNext, 0);
        else
            AddLink(source, *it, (k - 1) / 3, kinds[(k - 1) % 3], k);
    }
}

// The link runs from the source's right edge at its port row to the middle of the target's left
// edge.
void TCanvasSceneIndex::AddLink(int source, int target, int option, TLinkKind kind, int order)
{
    const TNodeRecord& s = FNodes[source];
    const TNodeRecord& t = FNodes[target];
    const qint64 x1 = qint64(s.X) + s.W, y1 = LinkStartY(s.Y, s.H, option);
    const qint64 x2 = t.X, y2 = LinkStartY(t.Y, t.H, -1);
    // The curve stays inside the hull of its control points, which lie half
    // the horizontal distance beyond its ends.
    const qint64 h = std::llabs(x2 - x1) / 2 + 1;
    TIndexedLink l;
    l.Source = source;
    l.Target = target;
    l.Option = option;
    l.Kind = kind;
    l.Order = order;
    // A backward link with x1 = 300 and x2 = 100 gets h = 101, so the box spans -1 to 401.
    l.Box = {std::min(x1, x2 - h), std::min(y1, y2), std::max(x1 + h, x2), std::max(y1, y2)};
    const int id = int(FLinks.size());
    FLinks.append(l);
    FLinkSeen.append(0);
    FNodes[source].Outgoing.append(id);
    FNodes[target].Incoming.append(id);
    FMaxLinkedOption = std::max(FMaxLinkedOption, option);
    // Link entries all carry generation 0; a replaced link is marked dead instead.
    Insert(FLinkGrid, l.Box, {id, 0});
}

void TCanvasSceneIndex::KillLink(int id)
{
    // Counts each link once; its cell entries stay until the next rebuild.
    if (FLinks[id].Alive) {
        FLinks[id].Alive = false;
        ++FStaleEntries;
    }
}

void TCanvasSceneIndex::RefreshBounds()
{
    // As WorldBounds measures the project: from each box's position to its
    // position plus its size, whatever the sign of the size.
    FBounds = {};
    for (const TNodeRecord& r : FNodes) {
        const qint64 x = r.X, y = r.Y;
        FBounds.Include(x, y, x + r.W, y + r.H);
    }
}

// An item over 9 by 8 cells (72) goes to Wide; one over 8 by 8 is entered into all 64 cells.
void TCanvasSceneIndex::Insert(TGrid& grid, const TWorldRect& r, TCellEntry entry)
{
    const qint64 cx0 = CellOf(r.Left), cx1 = CellOf(r.Right), cy0 = CellOf(r.Top), cy1 = CellOf(r.Bottom);
    if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > MaxCellsPerItem || cx1 - cx0 > MaxCellsPerItem
        || cy1 - cy0 > MaxCellsPerItem) {
        grid.Wide.append(entry);
        return;
    }
    for (qint64 cx = cx0; cx <= cx1; ++cx)
        for (qint64 cy = cy0; cy <= cy1; ++cy)
            grid.Cells[CellKey(cx, cy)].append(entry);
}

template <typename Visit>
void TCanvasSceneIndex::Query(const TGrid& grid, const TWorldRect& r, Visit visit) const
{
    // Wide entries are visited by every query. An item may be visited more than once, and callers
    // filter out the repeats.
    for (const TCellEntry& e : grid.Wide)
        visit(e);
    const qint64 cx0 = CellOf(r.Left), cx1 = CellOf(r.Right), cy0 = CellOf(r.Top), cy1 = CellOf(r.Bottom);
    // A query over more cells than are filled walks the filled ones.
    if ((cx1 - cx0 + 1) > qint64(grid.Cells.size()) || (cx1 - cx0 + 1) * (cy1 - cy0 + 1) > qint64(grid.Cells.size())) {
        for (const auto& cell : grid.Cells)
            for (const TCellEntry& e : cell)
                visit(e);
        return;
    }
    for (qint64 cx = cx0; cx <= cx1; ++cx)
        for (qint64 cy = cy0; cy <= cy1; ++cy) {
            const auto it = grid.Cells.constFind(CellKey(cx, cy));
            if (it != grid.Cells.constEnd())
                for (const TCellEntry& e : *it)
                    visit(e);
        }
}

// Cells are coarse, so each candidate's box is tested against the rectangle itself. Results are
// returned in node index order.
QVector<int> TCanvasSceneIndex::NodesIn(const TWorldRect& r)
{
    QVector<int> found;
    ++FQuery;
    Query(FNodeGrid, r, [&](const TCellEntry& e) {
        // Drops entries left behind by a move and items already seen in this query.
        if (e.Generation != FNodes[e.Item].Generation || FNodeSeen[e.Item] == FQuery)
            return;
        FNodeSeen[e.Item] = FQuery;
        if (NodeBox(e.Item).Touches(r))
            found.append(e.Item);
    });
    std::sort(found.begin(), found.end());
    return found;
}

// Dead links and repeats are skipped. Results are ordered by source, then by order, which is the
// order the renderer receives them in.
QVector<int> TCanvasSceneIndex::LinksIn(const TWorldRect& r)
{
    QVector<int> found;
    ++FQuery;
    Query(FLinkGrid, r, [&](const TCellEntry& e) {
        const TIndexedLink& l = FLinks[e.Item];
        if (!l.Alive || FLinkSeen[e.Item] == FQuery)
            return;
        FLinkSeen[e.Item] = FQuery;
        if (l.Box.Touches(r))
            found.append(e.Item);
    });
    std::sort(found.begin(), found.end(), [this](int a, int b) {
        const TIndexedLink& la = FLinks[a];
        const TIndexedLink& lb = FLinks[b];
        return la.Source != lb.Source ? la.Source < lb.Source : la.Order < lb.Order;
    });
    return found;
}
