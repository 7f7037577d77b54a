#pragma once
// The total of player options over all nodes, for the Project tab's
// statistics, kept up to date node by node: a keystroke in one node must not
// count the options of ten thousand.

#include "model/DialogueTypes.h"

#include <QHash>

class TOptionTally {
public:
    void Recount(const TDialogueProject* project);
    // The node of that ID was added or changed (null: it is gone).
    void Update(const QString& id, const TDialogueNode* node);
    qsizetype Total() const { return FTotal; }

private:
    QHash<QString, qsizetype> FCounts;
    qsizetype FTotal = 0;
};
