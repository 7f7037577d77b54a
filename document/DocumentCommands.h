#pragma once
// The undo steps of TDialogueDocument. Each stores only what it changes (a
// node it added or removed, positions, a link, a node's typed text), so
// undoing and redoing costs what the change cost, not what the project
// weighs. Each step remembers the selection before and after it and puts it
// back when it is undone or redone.

#include "document/DialogueDocument.h"

#include <QHash>
#include <QUndoCommand>

#include <memory>
#include <vector>

class TDocumentCommand : public QUndoCommand {
public:
    TDocumentCommand(TDialogueDocument& doc, const QString& text);

    void redo() final;
    void undo() final;
    // A step that would change nothing is never pushed.
    virtual bool ChangesNothing() const = 0;

    void SetSelectionBefore(const QStringList& ids) { FSelectionBefore = ids; }
    void SetSelectionAfter(const QStringList& ids) { FSelectionAfter = ids; }
    // The change is in the project already (a window made it); the first
    // redo, which pushing runs, only tells the views and sets the selection.
    void SetAlreadyApplied() { FAlreadyApplied = true; }

protected:
    virtual void Apply() = 0;
    virtual void Revert() = 0;
    virtual void Announce() {}
    // A merged step keeps the selection before the first and after the last.
    void TakeSelectionAfter(const TDocumentCommand& later) { FSelectionAfter = later.FSelectionAfter; }

    void NodeChanged(const QString& id) { D.EmitNodeChanged(id); }
    void LinksChanged() { D.EmitLinksChanged(); }
    void NodesReset() { D.EmitNodesReset(); }
    void ProjectInfoChanged() { D.EmitProjectInfoChanged(); }
    void FloatMessagesChanged() { D.EmitFloatMessagesChanged(); }

    TDialogueDocument& D;
    TDialogueProject& P;

private:
    QStringList FSelectionBefore;
    QStringList FSelectionAfter;
    bool FAlreadyApplied = false;
};

// Ids of the steps that merge with the one before them.
enum TMergeId { miMoveNodes = 1, miTyping = 2, miLinks = 3 };

class TAddNodeCommand : public TDocumentCommand {
public:
    TAddNodeCommand(TDialogueDocument& doc, std::unique_ptr<TDialogueNode> node);
    bool ChangesNothing() const override { return false; }

protected:
    void Apply() override;
    void Revert() override;

private:
    QString FID;
    int FIndex;
    std::unique_ptr<TDialogueNode> FNode;   // held while undone
};

// Deleting nodes keeps the nodes themselves; links into them elsewhere are
// left as they stand, so putting the nodes back joins them up again.
class TDeleteNodesCommand : public TDocumentCommand {
public:
    TDeleteNodesCommand(TDialogueDocument& doc, const QStringList& ids);
    bool ChangesNothing() const override { return FRemoved.empty(); }
    int Count() const { return int(FRemoved.size()); }

protected:
    void Apply() override;
    void Revert() override;

private:
    struct TRemoved {
        int Index;
        QString ID;
        std::unique_ptr<TDialogueNode> Node;   // held while done
    };
    std::vector<TRemoved> FRemoved;   // ascending index
};

class TMoveNodesCommand : public TDocumentCommand {
public:
    TMoveNodesCommand(TDialogueDocument& doc, const QVector<TNodePlace>& places, int gesture,
                      const QString& text);
    bool ChangesNothing() const override;
    int id() const override { return FGesture ? miMoveNodes : -1; }
    bool mergeWith(const QUndoCommand* other) override;

protected:
    void Apply() override;
    void Revert() override;

private:
    struct TMove {
        QString ID;
        int FromX, FromY, ToX, ToY;
    };
    void Place(bool forward);
    QVector<TMove> FMoves;
    QHash<QString, int> FIndexOf;   // ID -> its move, so merging a large selection stays linear
    int FGesture;
};

class TSetLinksCommand : public TDocumentCommand {
public:
    struct TLink {
        QString NodeID;
        int Option;   // -1: the node's next link
        QString Before;
        QString After;
    };
    // Links of the same non-zero gesture merge into one step.
    TSetLinksCommand(TDialogueDocument& doc, const QVector<TLink>& links, const QString& text, int gesture = 0);
    bool ChangesNothing() const override;
    int id() const override { return FGesture ? miLinks : -1; }
    bool mergeWith(const QUndoCommand* other) override;

    // The link's current target, or a null string when the node or option
    // does not exist.
    static QString LinkOf(const TDialogueProject& project, const QString& nodeID, int option);

protected:
    void Apply() override;
    void Revert() override;

private:
    void Set(bool forward);
    QVector<TLink> FLinks;
    int FGesture;
};

class TSetStartNodeCommand : public TDocumentCommand {
public:
    TSetStartNodeCommand(TDialogueDocument& doc, const QString& id);
    bool ChangesNothing() const override;

protected:
    void Apply() override;
    void Revert() override;

private:
    QString FID;
    QStringList FMarkedBefore;   // nodes that carried the start mark
    QString FStartBefore;
};

class TProjectHeaderCommand : public TDocumentCommand {
public:
    TProjectHeaderCommand(TDialogueDocument& doc, const TProjectHeader& after, const QString& text);
    bool ChangesNothing() const override { return FBefore == FAfter; }

protected:
    void Apply() override;
    void Revert() override;

private:
    TProjectHeader FBefore;
    TProjectHeader FAfter;
};

// A stretch of typing in one node's speaker and text in the node panel. The
// text is kept as the pieces replaced, not as copies of it, so typing into
// a text of megabytes holds a few characters per keystroke.
class TTypingCommand : public TDocumentCommand {
public:
    TTypingCommand(TDialogueDocument& doc, const QString& id, const QString& speaker, qsizetype position,
                   qsizetype length, const QString& with);
    bool ChangesNothing() const override;
    int id() const override { return miTyping; }
    bool mergeWith(const QUndoCommand* other) override;

protected:
    void Apply() override;
    void Revert() override;

private:
    struct TPiece {
        qsizetype Position;
        QString Removed;
        QString Inserted;
    };
    QString FID;
    int FSession;
    QString FSpeakerBefore;
    QString FSpeakerAfter;
    QVector<TPiece> FPieces;
};
