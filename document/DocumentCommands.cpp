/*
 * Implements the undo steps of the dialogue document. The base class's redo and undo wrap each
 * step's Apply or Revert, then put back the selection recorded after or before the step. Each
 * constructor reads the project as it stands to record the before-state, so a command has to be
 * built just before it is pushed and while a project is open. Steps with a merge id fold later
 * steps of the same gesture, or the same node and typing session, into themselves, and mark
 * themselves obsolete when the sum changes nothing. Nodes are removed and inserted through the
 * document so that the selection follows; other changes write to the project directly and emit the
 * document's signals.
 */
#include "document/DocumentCommands.h"

#include <algorithm>

TDocumentCommand::TDocumentCommand(TDialogueDocument& doc, const QString& text)
    : D(doc), P(*doc.Project()), FSelectionBefore(doc.Selection()), FSelectionAfter(doc.Selection())
{
    setText(text);
}

void TDocumentCommand::redo()
{
    // Only the first redo, the one push runs, is skipped; clearing the flag makes every later redo
    // apply the change.
    if (FAlreadyApplied) {
        FAlreadyApplied = false;
        Announce();
    } else
        Apply();
    // The selection is restored after Apply, so IDs of nodes the step adds can be kept.
    D.RestoreSelection(FSelectionAfter);
}

void TDocumentCommand::undo()
{
    // Reverting comes first, so the selection put back refers to nodes that are back in the
    // project.
    Revert();
    D.RestoreSelection(FSelectionBefore);
}

// ---------------------------------------------------------------------------

TAddNodeCommand::TAddNodeCommand(TDialogueDocument& doc, std::unique_ptr<TDialogueNode> node)
    : TDocumentCommand(doc, QStringLiteral("Add node")), FID(node->ID()), FIndex(doc.Project()->NodeCount()),
      FNode(std::move(node))
{
    SetSelectionAfter({FID});
}

// The node moves into the project; FNode is null until Revert takes it back.
void TAddNodeCommand::Apply() { D.InsertNodeAt(FIndex, std::move(FNode), true); }

void TAddNodeCommand::Revert()
{
    // Steps are taken back in order, so the node stands where it was put.
    FNode = D.TakeNodeAt(FIndex, true);
}

// ---------------------------------------------------------------------------

TDeleteNodesCommand::TDeleteNodesCommand(TDialogueDocument& doc, const QStringList& ids)
    : TDocumentCommand(doc, QStringLiteral("Delete nodes"))
{
    QVector<int> indices;
    for (const QString& id : ids) {
        // IDs that match no node, and repeats, are skipped; sorting makes FRemoved ascending
        // whatever order the IDs came in.
        const int index = P.IndexOfNode(P.FindNode(id));
        if (index >= 0 && !indices.contains(index))
            indices.append(index);
    }
    std::sort(indices.begin(), indices.end());
    for (int index : std::as_const(indices))
        FRemoved.push_back({index, P.NodeAt(index)->ID(), nullptr});
    SetSelectionAfter({});
}

void TDeleteNodesCommand::Apply()
{
    const bool one = FRemoved.size() == 1;
    // Nodes are taken from the highest index down so the lower indices stay valid: with indices 2
    // and 5, taking 2 first would shift the node at 5 to 4.
    for (auto it = FRemoved.rbegin(); it != FRemoved.rend(); ++it)
        it->Node = D.TakeNodeAt(it->Index, one);
    if (!one)
        NodesReset();
    LinksChanged();
}

void TDeleteNodesCommand::Revert()
{
    const bool one = FRemoved.size() == 1;
    // Reinserting in ascending order rebuilds the original order: put back at 2, the node then at
    // 5 lands where it was.
    for (TRemoved& r : FRemoved)
        D.InsertNodeAt(r.Index, std::move(r.Node), one);
    if (!one)
        NodesReset();
    LinksChanged();
}

// ---------------------------------------------------------------------------

TMoveNodesCommand::TMoveNodesCommand(TDialogueDocument& doc, const QVector<TNodePlace>& places, int gesture,
                                     const QString& text)
    : TDocumentCommand(doc, text.isEmpty() ? QStringLiteral("Move nodes") : text), FGesture(gesture)
{
    FMoves.reserve(places.size());
    for (const TNodePlace& place : places)
        if (const TDialogueNode* node = P.FindNode(place.ID)) {
            FIndexOf.insert(place.ID, int(FMoves.size()));
            FMoves.append({place.ID, node->X(), node->Y(), place.X, place.Y});
        }
}

bool TMoveNodesCommand::ChangesNothing() const
{
    return std::all_of(FMoves.begin(), FMoves.end(),
                       [](const TMove& m) { return m.FromX == m.ToX && m.FromY == m.ToY; });
}

bool TMoveNodesCommand::mergeWith(const QUndoCommand* other)
{
    // The cast holds because QUndoStack merges only steps with equal id(), and only this class
    // returns miMoveNodes; that id is shared by every gesture, hence the gesture check.
    const auto* later = static_cast<const TMoveNodesCommand*>(other);
    if (later->FGesture != FGesture)
        return false;
    // A node already moved keeps its first start and takes the later end: dragged from (0,0) to
    // (10,0), then to (25,5), the merged step goes from (0,0) to (25,5).
    for (const TMove& m : later->FMoves) {
        const int mine = FIndexOf.value(m.ID, -1);
        if (mine < 0) {
            FIndexOf.insert(m.ID, int(FMoves.size()));
            FMoves.append(m);
        } else {
            FMoves[mine].ToX = m.ToX;
            FMoves[mine].ToY = m.ToY;
        }
    }
    TakeSelectionAfter(*later);
    // A drag that ends where it began is no step at all.
    setObsolete(ChangesNothing());
    return true;
}

void TMoveNodesCommand::Place(bool forward)
{
    for (const TMove& m : std::as_const(FMoves)) {
        if (TDialogueNode* node = P.FindNode(m.ID)) {
            // Nodes no longer in the project are skipped.
            node->SetX(forward ? m.ToX : m.FromX);
            node->SetY(forward ? m.ToY : m.FromY);
            NodeChanged(m.ID);
        }
    }
    LinksChanged();
}

void TMoveNodesCommand::Apply() { Place(true); }
void TMoveNodesCommand::Revert() { Place(false); }

// ---------------------------------------------------------------------------

TSetLinksCommand::TSetLinksCommand(TDialogueDocument& doc, const QVector<TLink>& links, const QString& text,
                                   int gesture)
    : TDocumentCommand(doc, text), FGesture(gesture)
{
    for (TLink link : links) {
        // The link is copied so its Before can be filled; a null Before means the node or option
        // does not exist, and that link is dropped.
        link.Before = LinkOf(P, link.NodeID, link.Option);
        if (!link.Before.isNull())
            FLinks.append(link);
    }
}

QString TSetLinksCommand::LinkOf(const TDialogueProject& project, const QString& nodeID, int option)
{
    const TDialogueNode* node = project.FindNode(nodeID);
    if (!node)
        return QString();
    QString link;
    if (option == -1)
        link = node->NextNodeID();
    else if (option >= 0 && option < int(node->PlayerOptions().size()))
        link = node->PlayerOptions()[size_t(option)]->TargetNodeID;
    else
        return QString();
    // A node with no link returns an empty but non-null string, so it is kept, while a missing
    // node or option returns null and is dropped.
    return link.isNull() ? QString(QLatin1String("")) : link;
}

bool TSetLinksCommand::mergeWith(const QUndoCommand* other)
{
    const auto* later = static_cast<const TSetLinksCommand*>(other);
    if (later->FGesture != FGesture)
        return false;
    for (const TLink& l : later->FLinks) {
        // The same node and option keeps its first Before and takes the later After, so
        // reconnecting within one gesture is still one step from the original target.
        auto mine = std::find_if(FLinks.begin(), FLinks.end(),
                                 [&](const TLink& x) { return x.NodeID == l.NodeID && x.Option == l.Option; });
        if (mine == FLinks.end())
            FLinks.append(l);
        else
            mine->After = l.After;
    }
    TakeSelectionAfter(*later);
    setObsolete(ChangesNothing());
    return true;
}

bool TSetLinksCommand::ChangesNothing() const
{
    return std::all_of(FLinks.begin(), FLinks.end(), [](const TLink& l) { return l.Before == l.After; });
}

void TSetLinksCommand::Set(bool forward)
{
    for (const TLink& l : std::as_const(FLinks)) {
        TDialogueNode* node = P.FindNode(l.NodeID);
        if (!node)
            continue;
        const QString& value = forward ? l.After : l.Before;
        // An option index past the node's current options is skipped, yet NodeChanged is still
        // sent.
        if (l.Option == -1)
            node->SetNextNodeID(value);
        else if (l.Option < int(node->PlayerOptions().size()))
            node->PlayerOptions()[size_t(l.Option)]->TargetNodeID = value;
        NodeChanged(l.NodeID);
    }
    LinksChanged();
}

void TSetLinksCommand::Apply() { Set(true); }
void TSetLinksCommand::Revert() { Set(false); }

// ---------------------------------------------------------------------------

TSetStartNodeCommand::TSetStartNodeCommand(TDialogueDocument& doc, const QString& id)
    : TDocumentCommand(doc, QStringLiteral("Set start node")), FID(id), FStartBefore(doc.Project()->StartNodeID())
{
    // Every node carrying the mark is recorded, so undo can restore several.
    for (const auto& node : P.Nodes())
        if (node->IsStartNode())
            FMarkedBefore.append(node->ID());
}

bool TSetStartNodeCommand::ChangesNothing() const
{
    // Nothing changes when the target node is missing, or when it is already the only marked node
    // and the project's start ID: marked {a}, start a, FID a.
    return !P.FindNode(FID) || (FMarkedBefore == QStringList{FID} && FStartBefore == FID);
}

void TSetStartNodeCommand::Apply()
{
    for (const QString& id : std::as_const(FMarkedBefore))
        if (TDialogueNode* node = P.FindNode(id)) {
            node->SetIsStartNode(false);
            NodeChanged(id);
        }
    // Every node of that ID loses the mark, duplicates included.
    for (const auto& node : P.Nodes())
        if (node->IsStartNode() && node->ID() != FID)
            node->SetIsStartNode(false);
    if (TDialogueNode* node = P.FindNode(FID)) {
        node->SetIsStartNode(true);
        NodeChanged(FID);
    }
    P.SetStartNodeID(FID);
    ProjectInfoChanged();
}

void TSetStartNodeCommand::Revert()
{
    // FID is unmarked first; if it was among the nodes marked before, the loop below marks it
    // again.
    if (TDialogueNode* node = P.FindNode(FID)) {
        node->SetIsStartNode(false);
        NodeChanged(FID);
    }
    for (const QString& id : std::as_const(FMarkedBefore))
        if (TDialogueNode* node = P.FindNode(id)) {
            node->SetIsStartNode(true);
            NodeChanged(id);
        }
    P.SetStartNodeID(FStartBefore);
    ProjectInfoChanged();
}

// ---------------------------------------------------------------------------

TProjectHeaderCommand::TProjectHeaderCommand(TDialogueDocument& doc, const TProjectHeader& after,
                                             const QString& text)
    : TDocumentCommand(doc, text), FBefore(TProjectHeader::Of(*doc.Project())), FAfter(after)
{
}

void TProjectHeaderCommand::Apply()
{
    FAfter.ApplyTo(P);
    ProjectInfoChanged();
}

void TProjectHeaderCommand::Revert()
{
    FBefore.ApplyTo(P);
    ProjectInfoChanged();
}

// ---------------------------------------------------------------------------

TTypingCommand::TTypingCommand(TDialogueDocument& doc, const QString& id, const QString& speaker,
                               qsizetype position, qsizetype length, const QString& with)
    : TDocumentCommand(doc, QStringLiteral("Typing")), FID(id), FSession(doc.TypingSession())
{
    const TDialogueNode* node = P.FindNode(id);
    if (!node)
        return;
    FSpeakerBefore = node->Speaker();
    FSpeakerAfter = speaker;
    const QString& text = node->Text();
    // Out-of-range edits are pulled into the text: in "hello" (5), position 7 and length 3 become
    // 5 and 0, an insertion at the end.
    position = std::clamp<qsizetype>(position, 0, text.size());
    length = std::clamp<qsizetype>(length, 0, text.size() - position);
    const QString removed = text.mid(position, length);
    // Replacing text with the same text records no piece; only a speaker change can then make the
    // step count.
    if (removed != with)
        FPieces.append({position, removed, with});
}

bool TTypingCommand::ChangesNothing() const { return FPieces.isEmpty() && FSpeakerBefore == FSpeakerAfter; }

bool TTypingCommand::mergeWith(const QUndoCommand* other)
{
    const auto* later = static_cast<const TTypingCommand*>(other);
    // Only the same node in the same session merges; the session changes when the current node or
    // the project changes, so typing resumed after visiting another node is a new step.
    if (later->FID != FID || later->FSession != FSession)
        return false;
    // The merged step keeps the first speaker before and the last speaker after; pieces are
    // appended in the order typed.
    FSpeakerAfter = later->FSpeakerAfter;
    FPieces += later->FPieces;
    TakeSelectionAfter(*later);
    setObsolete(ChangesNothing());
    return true;
}

void TTypingCommand::Apply()
{
    TDialogueNode* node = P.FindNode(FID);
    if (!node)
        return;
    node->SetSpeaker(FSpeakerAfter);
    // Pieces are replayed in order, because each position refers to the text as the piece before
    // left it.
    for (const TPiece& piece : std::as_const(FPieces))
        node->ReplaceTextPart(piece.Position, piece.Removed.size(), piece.Inserted);
    NodeChanged(FID);
}

void TTypingCommand::Revert()
{
    TDialogueNode* node = P.FindNode(FID);
    if (!node)
        return;
    node->SetSpeaker(FSpeakerBefore);
    // Pieces are undone newest first: after (0,"","a") and (1,"","b"), "b" is removed at 1, then
    // "a" at 0.
    for (auto it = FPieces.crbegin(); it != FPieces.crend(); ++it)
        node->ReplaceTextPart(it->Position, it->Inserted.size(), it->Removed);
    NodeChanged(FID);
}
