/*
 * Keeps the open project, its selection and its undo history together, and turns each editing call
 * into a command pushed on the QUndoStack. Replace resets history, selection, the open gesture and
 * the typing session whenever a project comes in, then signals so the views reload. The editing
 * methods build a command and hand it to Push, which drops a step that changes nothing and marks
 * the project modified otherwise. The commands change nodes through InsertNodeAt and TakeNodeAt,
 * which keep the selection free of nodes that are gone.
 */
#include "document/DialogueDocument.h"

#include "document/DocumentCommands.h"

#include <QSet>

TDialogueDocument::TDialogueDocument(QObject* parent) : QObject(parent)
{
    // QUndoStack only accepts a limit while it is empty, which it is here; beyond 20 steps the
    // oldest are dropped.
    FStack.setUndoLimit(UndoLimit);
}

TDialogueDocument::~TDialogueDocument()
{
    // The steps refer to the project; they go first.
    FStack.clear();
}

void TDialogueDocument::SetProject(std::unique_ptr<TDialogueProject> project)
{
    // The pointer is read before the move, since after it `project` is null.
    TDialogueProject* raw = project.get();
    Replace(std::move(project), raw);
}

void TDialogueDocument::AttachProject(TDialogueProject* project) { Replace(nullptr, project); }

void TDialogueDocument::Replace(std::unique_ptr<TDialogueProject> owned, TDialogueProject* project)
{
    // The steps refer to the old project; they go before it does.
    FStack.clear();
    FSelection.clear();
    FOpenGesture = 0;
    FProject = project;
    // Assigning here destroys any project owned before; the stack was cleared first, so no command
    // still points into it.
    FOwned = std::move(owned);
    // A project coming in may carry Selected flags of its own; they are cleared to match the empty
    // selection.
    if (FProject)
        for (const auto& node : FProject->Nodes())
            node->SetSelected(false);
    // The next typing step gets a session number no earlier step has, so it cannot merge with one.
    ++FTypingSession;
    Q_EMIT ProjectReplaced();
    Q_EMIT SelectionChanged();
    const bool modified = FProject && FProject->Modified();
    // Setting the shown state to the opposite forces SetModified to emit: an unmodified project
    // gives FModifiedShown true, then SetModified(false) signals false.
    FModifiedShown = !modified;   // so that the signal goes out
    SetModified(modified);
}

TDialogueNode* TDialogueDocument::Node(const QString& id) const
{
    // An empty ID returns null without a lookup, which CurrentNode relies on when nothing is
    // selected.
    return FProject && !id.isEmpty() ? FProject->FindNode(id) : nullptr;
}

// ---------------------------------------------------------------------------
// Selection

void TDialogueDocument::SetSelection(const QStringList& ids)
{
    // Keeps the first occurrence of each ID that names a node, in order: {a, b, a, x} with no node
    // x gives {a, b}. With no project the result is empty.
    QStringList clean;
    clean.reserve(ids.size());
    if (FProject) {
        QSet<QString> seen;
        for (const QString& id : ids)
            if (!seen.contains(id) && FProject->FindNode(id)) {
                seen.insert(id);
                clean.append(id);
            }
    }
    // An unchanged selection emits nothing and leaves the typing session alone.
    if (clean == FSelection)
        return;
    const QString current = CurrentNodeID();
    // Old flags are cleared before new ones are set, so a node in both lists ends up selected.
    for (const QString& id : std::as_const(FSelection))
        if (TDialogueNode* node = Node(id))
            node->SetSelected(false);
    FSelection = clean;
    for (const QString& id : std::as_const(FSelection))
        if (TDialogueNode* node = Node(id))
            node->SetSelected(true);
    // Typing in another node starts a new undo step.
    if (CurrentNodeID() != current)
        ++FTypingSession;
    Q_EMIT SelectionChanged();
}

void TDialogueDocument::SelectOnly(const QString& id) { SetSelection({id}); }

void TDialogueDocument::SelectAll()
{
    QStringList ids;
    if (FProject) {
        ids.reserve(FProject->NodeCount());
        for (const auto& node : FProject->Nodes())
            ids.append(node->ID());
    }
    SetSelection(ids);
}

void TDialogueDocument::ToggleSelected(const QString& id)
{
    // removeAll returns how many it removed; an ID that was not there is appended and becomes the
    // current node.
    QStringList ids = FSelection;
    if (!ids.removeAll(id))
        ids.append(id);
    SetSelection(ids);
}

// ---------------------------------------------------------------------------
// Modified state and history

void TDialogueDocument::SetModified(bool value)
{
    // The project's flag is written every time; the signal goes out only when the shown state
    // changes.
    if (FProject)
        FProject->SetModified(value);
    if (FModifiedShown == value)
        return;
    FModifiedShown = value;
    Q_EMIT ModifiedChanged(value);
}

void TDialogueDocument::StepDone() { SetModified(true); }

bool TDialogueDocument::Push(std::unique_ptr<TDocumentCommand> command)
{
    // A refused command is destroyed with its unique_ptr when the method returns.
    if (!FProject || !command || command->ChangesNothing())
        return false;
    // QUndoStack::push runs the command's redo and takes ownership, hence the release; it may also
    // merge it into the step before.
    FStack.push(command.release());
    StepDone();
    return true;
}

bool TDialogueDocument::Undo()
{
    if (!FProject || !FStack.canUndo())
        return false;
    FStack.undo();
    // Undoing also marks the project modified, even when it returns to the state last saved.
    StepDone();
    return true;
}

bool TDialogueDocument::Redo()
{
    if (!FProject || !FStack.canRedo())
        return false;
    FStack.redo();
    StepDone();
    return true;
}

// ---------------------------------------------------------------------------
// Editing commands

QString TDialogueDocument::AddNode(TNodeType type, int worldX, int worldY)
{
    if (!FProject)
        return QString();
    std::unique_ptr<TDialogueNode> node = FProject->MakeNode(type);
    node->SetX(worldX);
    node->SetY(worldY);
    // The ID is read before the node moves into the command. With a project open the push always
    // succeeds, because an added node never changes nothing.
    const QString id = node->ID();
    Push(std::make_unique<TAddNodeCommand>(*this, std::move(node)));
    return id;
}

bool TDialogueDocument::DeleteNodes(const QStringList& ids)
{
    // The project is checked before the command is built, because the command constructors
    // dereference doc.Project().
    return FProject && Push(std::make_unique<TDeleteNodesCommand>(*this, ids));
}

bool TDialogueDocument::MoveNodes(const QVector<TNodePlace>& places, int gesture, const QString& text)
{
    return FProject && Push(std::make_unique<TMoveNodesCommand>(*this, places, gesture, text));
}

bool TDialogueDocument::SetLink(const QString& fromID, int optIdx, const QString& toID)
{
    // Before is left empty for the command to fill; the open gesture, zero outside one, decides
    // whether this link merges with others.
    return FProject
        && Push(std::make_unique<TSetLinksCommand>(*this, QVector<TSetLinksCommand::TLink>{{fromID, optIdx, {}, toID}},
                                                   QStringLiteral("Connect"), FOpenGesture));
}

bool TDialogueDocument::SetStartNode(const QString& id)
{
    return FProject && Push(std::make_unique<TSetStartNodeCommand>(*this, id));
}

bool TDialogueDocument::EditProjectInfo(const TProjectInfoFields& fields)
{
    if (!FProject)
        return false;
    // The after-state is derived from the current header; if the two are equal, Push drops the
    // step.
    return Push(std::make_unique<TProjectHeaderCommand>(*this, fields.Over(TProjectHeader::Of(*FProject)),
                                                        QStringLiteral("Project info")));
}

bool TDialogueDocument::TypeInNode(const QString& id, const QString& speaker, qsizetype position, qsizetype length,
                                   const QString& with)
{
    return FProject && Push(std::make_unique<TTypingCommand>(*this, id, speaker, position, length, with));
}

// ---------------------------------------------------------------------------
// For the commands

TDialogueNode* TDialogueDocument::InsertNodeAt(int index, std::unique_ptr<TDialogueNode> node, bool notify)
{
    // A node coming back may still carry its Selected flag; the command's RestoreSelection sets
    // the flags afterwards. A project must be open.
    node->SetSelected(false);
    TDialogueNode* added = FProject->InsertNode(index, std::move(node));
    if (notify)
        Q_EMIT NodeAdded(added->ID());
    return added;
}

std::unique_ptr<TDialogueNode> TDialogueDocument::TakeNodeAt(int index, bool notify)
{
    std::unique_ptr<TDialogueNode> node = FProject->TakeNode(index);
    // When the project gives back no node, the selection and views are left as they were.
    if (!node)
        return node;
    if (FSelection.contains(node->ID())) {
        // Never select what is not there.
        QStringList rest = FSelection;
        rest.removeAll(node->ID());
        // Going through SetSelection emits SelectionChanged and starts a new typing session if the
        // current node was the one removed.
        SetSelection(rest);
    }
    if (notify)
        Q_EMIT NodeRemoved(node->ID());
    return node;
}
