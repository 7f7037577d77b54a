#pragma once
// A change another window made to the project (node properties, float
// messages, auto-fix, an AI insertion, an import into the open project),
// recorded as one undo step. TDocumentChange takes a copy of the project
// when the window opens; when it closes, whatever closed it, the step keeps
// only what differs: the project's own fields, the float messages, the
// nodes that changed (or, when nodes came or went, the stretch of the node
// list between the unchanged beginning and end).

#include "document/DocumentCommands.h"

class TProjectChangeCommand : public TDocumentCommand {
public:
    // What differs between `before` and the document's project now. The
    // change is in the project already.
    TProjectChangeCommand(TDialogueDocument& doc, const TDialogueProject& before, const QString& text);
    bool ChangesNothing() const override;

protected:
    void Apply() override;
    void Revert() override;
    void Announce() override;

private:
    using TNodes = std::vector<std::unique_ptr<TDialogueNode>>;
    using TMessages = std::vector<TFloatMessage>;
    struct TNodeChange {
        int Index;
        std::unique_ptr<TDialogueNode> Before;
        std::unique_ptr<TDialogueNode> After;
    };
    void DiffNodes(const TDialogueProject& before);
    void Put(bool forward);

    bool FHeaderChanged = false;
    TProjectHeader FHeaderBefore;
    TProjectHeader FHeaderAfter;
    bool FMessagesChanged = false;
    TMessages FMessagesBefore;
    TMessages FMessagesAfter;
    // Either changed nodes in place, or one stretch replaced.
    std::vector<TNodeChange> FNodeChanges;
    int FSpliceStart = -1;
    TNodes FSpliceBefore;
    TNodes FSpliceAfter;
};

class TDocumentChange {
public:
    explicit TDocumentChange(TDialogueDocument& doc);
    // A change that was not committed (the window failed) is taken back.
    ~TDocumentChange();
    TDocumentChange(const TDocumentChange&) = delete;
    TDocumentChange& operator=(const TDocumentChange&) = delete;

    // Pushes the difference as one step; false when nothing changed.
    bool Commit(const QString& text);

private:
    TDialogueDocument& FDocument;
    std::unique_ptr<TDialogueProject> FBefore;
    QStringList FSelectionBefore;
    bool FWasModified;
    bool FDone = false;
};
