#pragma once
// Where the nodes and links of a project lie in the world, bucketed in a
// grid of square cells, so that a paint visits what its area shows rather
// than the whole project.
//
// The model sends no change notices, so the index keeps a copy of what it
// was built from (IDs, boxes, link targets) and compares it with the project
// at each Sync. Unchanged strings share their data with that copy, so the
// comparison costs a pointer compare per string. A node that moved, was
// resized or links elsewhere is bucketed again on its own, and so is a node
// added at the end; nodes removed, renamed or reordered rebuild the whole
// index.

#include "canvas/NodeGeometry.h"
#include "model/DialogueTypes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

// A rectangle in world units, edges closed.
struct TWorldRect {
    qint64 Left = 0;
    qint64 Top = 0;
    qint64 Right = 0;
    qint64 Bottom = 0;

    bool Touches(const TWorldRect& o) const
    {
        return Left <= o.Right && o.Left <= Right && Top <= o.Bottom && o.Top <= Bottom;
    }
};

enum TLinkKind { lkNext, lkOption, lkSuccess, lkFailure };

struct TIndexedLink {
    int Source = 0;         // project index of the node the link leaves
    int Target = 0;         // project index of the node it reaches
    int Option = -1;        // -1 for the node's own next link
    TLinkKind Kind = lkNext;
    int Order = 0;          // place among the source's links, as they are drawn
    TWorldRect Box;         // the curve's hull at zoom 1, without pen or head
    bool Alive = true;
};

class TCanvasSceneIndex {
public:
    enum TSyncResult { srUnchanged, srUpdated, srRebuilt };
    // Brings the index up to `project` (null: empty).
    TSyncResult Sync(const TDialogueProject* project);

    // Project-order indices of the nodes whose box touches `r`.
    QVector<int> NodesIn(const TWorldRect& r);
    // The links whose hull touches `r`, in drawing order (source by source,
    // next link first, then each option's target, success and failure).
    QVector<int> LinksIn(const TWorldRect& r);
    const TIndexedLink& Link(int id) const { return FLinks[id]; }

    bool Empty() const { return FNodes.isEmpty(); }
    TWorldBounds Bounds() const { return FBounds; }
    // The highest option index with a link: port positions round per row,
    // so a query has to allow for that many half pixels.
    int MaxLinkedOption() const { return FMaxLinkedOption; }
    bool HasNode(const QString& id) const { return FIndexOf.contains(id); }
    // Changes whenever a node box, type or link changed.
    quint64 Revision() const { return FRevision; }

    // The world position of a link's start: the right edge, at mid-height
    // for the next link, else at the option's port.
    static qint64 LinkStartY(qint64 top, qint64 height, int option);

private:
    struct TNodeRecord {
        QString ID;
        qint32 X = 0, Y = 0, W = 0, H = 0;
        int Type = 0;               // only for the revision: the minimap shows it
        QVector<QString> Targets;   // next, then target, success, failure per option
        quint32 Generation = 0;
        QVector<int> Outgoing;      // live link ids
        QVector<int> Incoming;      // link ids, some possibly dead
    };
    struct TCellEntry {
        int Item;
        quint32 Generation;         // nodes only; links are replaced, not moved
    };
    struct TGrid {
        QHash<quint64, QVector<TCellEntry>> Cells;
        QVector<TCellEntry> Wide;   // items spanning too many cells
        void Clear() { Cells.clear(); Wide.clear(); }
    };

    void Rebuild(const TDialogueProject& project);
    // Fills record `index` from the node and buckets its box.
    void ReadRecord(int index, const TDialogueNode& n);
    // Empties all but the node records.
    void Clear();
    static bool SameBox(const TNodeRecord& r, const TDialogueNode& n);
    static void ReadBox(TNodeRecord& r, const TDialogueNode& n);
    static void ReadTargets(const TDialogueNode& node, QVector<QString>& targets);
    static bool SameTargets(const TDialogueNode& node, QVector<QString>& copy);
    void AddNodeCells(int index);
    void AddLinksOf(int source);
    void AddLink(int source, int target, int option, TLinkKind kind, int order);
    void KillLink(int id);
    void RefreshBounds();
    TWorldRect NodeBox(int index) const;
    static void Insert(TGrid& grid, const TWorldRect& r, TCellEntry entry);
    template <typename Visit>
    void Query(const TGrid& grid, const TWorldRect& r, Visit visit) const;

    QVector<TNodeRecord> FNodes;
    QHash<QString, int> FIndexOf;
    QSet<QString> FUnresolved;      // link targets no node had, as far as known
    QVector<TIndexedLink> FLinks;
    TGrid FNodeGrid;
    TGrid FLinkGrid;
    int FStaleEntries = 0;
    TWorldBounds FBounds;
    int FMaxLinkedOption = 0;
    quint64 FRevision = 0;
    // Each item is reported once per query although it may fill many cells.
    QVector<quint32> FNodeSeen;
    QVector<quint32> FLinkSeen;
    quint32 FQuery = 0;
};
