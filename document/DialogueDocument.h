#pragma once
// TDialogueDocument: the one place that knows the open project, which of its
// nodes are selected, whether it changed since it was saved, and how to take
// a change back. Every change to the project is a command on its undo stack
// (DocumentCommands.h) that stores only what it changes; the windows show
// the project by following the signals below and never refresh each other.
//
// The selection is an ordered list of node IDs; the last ID to join it is
// the current node, the one the node panel shows. The nodes' own Selected
// flags, which the canvas draws, are kept in step with it.

#include "document/ProjectHeader.h"
#include "model/DialogueTypes.h"

#include <QObject>
#include <QStringList>
#include <QUndoStack>

#include <memory>

class TDocumentCommand;

// Where a node goes in a move.
struct TNodePlace {
    QString ID;
    int X = 0;
    int Y = 0;
};

class TDialogueDocument : public QObject {
    Q_OBJECT
public:
    static constexpr int UndoLimit = 20;

    explicit TDialogueDocument(QObject* parent = nullptr);
    ~TDialogueDocument() override;

    TDialogueProject* Project() const { return FProject; }
    // New, Open, recovery and the imports: history and selection start
    // afresh, the modified state is the project's own.
    void SetProject(std::unique_ptr<TDialogueProject> project);
    // The same for a project owned elsewhere (a canvas shown on its own).
    void AttachProject(TDialogueProject* project);
    TDialogueNode* Node(const QString& id) const;

    // Selection.
    const QStringList& Selection() const { return FSelection; }
    QString CurrentNodeID() const { return FSelection.isEmpty() ? QString() : FSelection.last(); }
    TDialogueNode* CurrentNode() const { return Node(CurrentNodeID()); }
    bool IsSelected(const QString& id) const { return FSelection.contains(id); }
    // IDs of no node and repeats are dropped.
    void SetSelection(const QStringList& ids);
    void SelectOnly(const QString& id);
    void ClearSelection() { SetSelection({}); }
    void SelectAll();
    void ToggleSelected(const QString& id);

    // Modified since the last save (the title shows it). It is kept in the
    // project's own flag, which the file code clears on save and load; the
    // document is what sets it and says so. Every command done, undone or
    // redone sets it; saving and replacing the project clear it.
    bool IsModified() const { return FProject && FProject->Modified(); }
    void SetModified(bool value);

    QUndoStack* UndoStack() { return &FStack; }
    bool CanUndo() const { return FStack.canUndo(); }
    bool CanRedo() const { return FStack.canRedo(); }
    bool Undo();
    bool Redo();
    // Runs the command and keeps it, unless it changes nothing: then it is
    // dropped and the project stays as unmodified as it was.
    bool Push(std::unique_ptr<TDocumentCommand> command);

    // The editing commands; each is one undo step, and each returns whether
    // it changed anything.
    QString AddNode(TNodeType type, int worldX, int worldY);   // the new node's ID; it becomes selected
    bool DeleteNodes(const QStringList& ids);
    // Moves with the same non-zero gesture number merge into one step.
    bool MoveNodes(const QVector<TNodePlace>& places, int gesture = 0, const QString& text = QString());
    int NewGesture() { return ++FGestureCounter; }
    // While a mouse gesture is open, the links it sets (the host's and the
    // canvas's return link) are one step.
    void BeginGesture() { FOpenGesture = NewGesture(); }
    void EndGesture() { FOpenGesture = 0; }
    // optIdx -1 sets the node's next link, else that option's target.
    bool SetLink(const QString& fromID, int optIdx, const QString& toID);
    bool SetStartNode(const QString& id);
    bool EditProjectInfo(const TProjectInfoFields& fields);
    // Typing in the node panel: the speaker, and `length` characters of the
    // text at `position` replaced by `with`. A stretch of typing in one node
    // is one step.
    bool TypeInNode(const QString& id, const QString& speaker, qsizetype position, qsizetype length,
                    const QString& with);

    // For the commands: change the project and tell the views.
    TDialogueNode* InsertNodeAt(int index, std::unique_ptr<TDialogueNode> node, bool notify);
    std::unique_ptr<TDialogueNode> TakeNodeAt(int index, bool notify);
    void RestoreSelection(const QStringList& ids) { SetSelection(ids); }
    int TypingSession() const { return FTypingSession; }

Q_SIGNALS:
    void NodeAdded(const QString& id);
    void NodeRemoved(const QString& id);
    void NodeChanged(const QString& id);
    // Many nodes came or went at once: show the node list again.
    void NodesReset();
    void LinksChanged();
    void ProjectInfoChanged();
    void FloatMessagesChanged();
    void SelectionChanged();
    void ModifiedChanged(bool modified);
    // A different project is open (New, Open, import).
    void ProjectReplaced();

private:
    friend class TDocumentCommand;
    friend class TDocumentChange;
    void EmitNodeChanged(const QString& id) { Q_EMIT NodeChanged(id); }
    void EmitLinksChanged() { Q_EMIT LinksChanged(); }
    void EmitNodesReset() { Q_EMIT NodesReset(); }
    void EmitProjectInfoChanged() { Q_EMIT ProjectInfoChanged(); }
    void EmitFloatMessagesChanged() { Q_EMIT FloatMessagesChanged(); }
    void StepDone();

    void Replace(std::unique_ptr<TDialogueProject> owned, TDialogueProject* project);

    std::unique_ptr<TDialogueProject> FOwned;
    TDialogueProject* FProject = nullptr;
    QStringList FSelection;
    bool FModifiedShown = false;   // the state last signalled
    QUndoStack FStack;
    int FGestureCounter = 0;
    int FOpenGesture = 0;
    int FTypingSession = 0;
};
