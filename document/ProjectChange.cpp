/*
 * Records one undo step for a change that has already been made, by comparing a saved copy of the
 * project with its current state. The command constructor diffs three things: the project's own
 * fields, the float-message list and the nodes. It keeps before and after copies only of what
 * differs. Put writes either side back and sends the matching notifications, while Announce only
 * sends them. TDocumentChange saves the copy when it is constructed; Commit pushes the command,
 * and destruction without Commit builds the same command and undoes it at once.
 */
#include "document/ProjectChange.h"

#include "document/ProjectSnapshot.h"

using ProjectSnapshot::CloneNode;
using ProjectSnapshot::SameNode;

namespace {

// True only when both projects list the same node IDs in the same order; node contents are not
// compared.
bool SameIDs(const TDialogueProject& a, const TDialogueProject& b)
{
    if (a.NodeCount() != b.NodeCount())
        return false;
    for (int i = 0; i < a.NodeCount(); ++i)
        if (a.NodeAt(i)->ID() != b.NodeAt(i)->ID())
            return false;
    return true;
}

std::vector<TFloatMessage> MessagesOf(const TDialogueProject& p)
{
    std::vector<TFloatMessage> result;
    result.reserve(p.FloatMessages().size());
    for (const auto& fm : p.FloatMessages())
        result.push_back(*fm);
    return result;
}

bool SameMessages(const std::vector<TFloatMessage>& a, const std::vector<TFloatMessage>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!ProjectSnapshot::SameFloatMessage(a[i], b[i]))
            return false;
    return true;
}

}

TProjectChangeCommand::TProjectChangeCommand(TDialogueDocument& doc, const TDialogueProject& before,
                                             const QString& text)
    : TDocumentCommand(doc, text)
{
    FHeaderBefore = TProjectHeader::Of(before);
    FHeaderAfter = TProjectHeader::Of(P);
    // Equal headers are reset to defaults so the command holds no copy of them, and Put skips them
    // through FHeaderChanged.
    FHeaderChanged = FHeaderBefore != FHeaderAfter;
    if (!FHeaderChanged)
        FHeaderBefore = FHeaderAfter = TProjectHeader();
    FMessagesBefore = MessagesOf(before);
    FMessagesAfter = MessagesOf(P);
    FMessagesChanged = !SameMessages(FMessagesBefore, FMessagesAfter);
    if (!FMessagesChanged)
        FMessagesBefore.clear(), FMessagesAfter.clear();
    DiffNodes(before);
    SetAlreadyApplied();
}

void TProjectChangeCommand::DiffNodes(const TDialogueProject& before)
{
    // Same IDs at every position means no node was added, removed or reordered, so each differing
    // node is recorded by index and FSpliceStart stays -1.
    if (SameIDs(before, P)) {
        for (int i = 0; i < P.NodeCount(); ++i)
            if (!SameNode(*before.NodeAt(i), *P.NodeAt(i)))
                FNodeChanges.push_back({i, CloneNode(*before.NodeAt(i)), CloneNode(*P.NodeAt(i))});
        return;
    }
    const int nb = before.NodeCount();
    const int na = P.NodeCount();
    // Otherwise the unchanged prefix and suffix are trimmed and only the stretch between them is
    // kept. Example: before A B C D, after A B X C D gives head 2 and tail 2, so the start is 2,
    // the before-stretch is empty and the after-stretch is [X].
    int head = 0;
    while (head < nb && head < na && SameNode(*before.NodeAt(head), *P.NodeAt(head)))
        ++head;
    int tail = 0;
    // Bounding tail by nb - head and na - head keeps the suffix from overlapping the prefix.
    while (tail < nb - head && tail < na - head && SameNode(*before.NodeAt(nb - 1 - tail), *P.NodeAt(na - 1 - tail)))
        ++tail;
    FSpliceStart = head;
    for (int i = head; i < nb - tail; ++i)
        FSpliceBefore.push_back(CloneNode(*before.NodeAt(i)));
    for (int i = head; i < na - tail; ++i)
        FSpliceAfter.push_back(CloneNode(*P.NodeAt(i)));
}

bool TProjectChangeCommand::ChangesNothing() const
{
    return !FHeaderChanged && !FMessagesChanged && FNodeChanges.empty() && FSpliceStart < 0;
}

void TProjectChangeCommand::Put(bool forward)
{
    if (FHeaderChanged) {
        (forward ? FHeaderAfter : FHeaderBefore).ApplyTo(P);
        ProjectInfoChanged();
    }
    if (FMessagesChanged) {
        P.FloatMessages().clear();
        for (const TFloatMessage& fm : forward ? FMessagesAfter : FMessagesBefore)
            P.FloatMessages().push_back(std::make_unique<TFloatMessage>(fm));
        FloatMessagesChanged();
    }
    // The indexes still match because node changes are recorded only when IDs and order are
    // unchanged, and then no splice exists.
    for (const TNodeChange& c : FNodeChanges) {
        TDialogueNode* live = P.NodeAt(c.Index);
        ProjectSnapshot::RestoreNode(*live, forward ? *c.After : *c.Before);
        NodeChanged(live->ID());
    }
    // Applying removes the before-stretch at FSpliceStart and inserts the after-stretch; reverting
    // does the reverse. Inserted nodes are fresh clones, so the stored stretches stay intact for
    // the next undo or redo.
    if (FSpliceStart >= 0) {
        const TNodes& out = forward ? FSpliceBefore : FSpliceAfter;
        const TNodes& in = forward ? FSpliceAfter : FSpliceBefore;
        // When exactly one node leaves or enters, the flag goes to that single call and the bulk
        // NodesReset is skipped.
        const bool one = out.size() + in.size() == 1;
        for (size_t i = 0; i < out.size(); ++i)
            D.TakeNodeAt(FSpliceStart, one);
        for (size_t i = 0; i < in.size(); ++i)
            D.InsertNodeAt(FSpliceStart + int(i), CloneNode(*in[i]), one);
        if (!one)
            NodesReset();
    }
    if (!FNodeChanges.empty() || FSpliceStart >= 0)
        LinksChanged();
}

void TProjectChangeCommand::Announce()
{
    if (FHeaderChanged)
        ProjectInfoChanged();
    if (FMessagesChanged)
        FloatMessagesChanged();
    // After has the same ID as Before, so either gives the node's ID.
    for (const TNodeChange& c : FNodeChanges)
        NodeChanged(c.After->ID());
    if (FSpliceStart >= 0)
        NodesReset();
    if (!FNodeChanges.empty() || FSpliceStart >= 0)
        LinksChanged();
}

void TProjectChangeCommand::Apply() { Put(true); }
void TProjectChangeCommand::Revert() { Put(false); }

// ---------------------------------------------------------------------------

TDocumentChange::TDocumentChange(TDialogueDocument& doc)
    : FDocument(doc), FBefore(doc.Project() ? ProjectSnapshot::Clone(*doc.Project()) : nullptr),
      FSelectionBefore(doc.Selection()), FWasModified(doc.IsModified())
{
}

TDocumentChange::~TDocumentChange()
{
    if (FDone || !FBefore || !FDocument.Project())
        return;
    // The diff is built but never pushed; undoing it writes the saved state back into the project.
    TProjectChangeCommand change(FDocument, *FBefore, QString());
    if (!change.ChangesNothing())
        change.undo();
    FDocument.SetModified(FWasModified);
}

bool TDocumentChange::Commit(const QString& text)
{
    // Set first so the destructor leaves the project alone even when this returns false.
    FDone = true;
    if (!FBefore || !FDocument.Project())
        return false;
    auto command = std::make_unique<TProjectChangeCommand>(FDocument, *FBefore, text);
    command->SetSelectionBefore(FSelectionBefore);
    const bool pushed = FDocument.Push(std::move(command));
    // A window may have set the project's own flag without changing anything.
    if (!pushed)
        FDocument.SetModified(FWasModified);
    return pushed;
}
