#include "shell/OptionTally.h"

void TOptionTally::Recount(const TDialogueProject* project)
{
    FCounts.clear();
    FTotal = 0;
    if (!project)
        return;
    // Reserving one slot per node avoids rehashing while counting.
    FCounts.reserve(project->NodeCount());
    for (const auto& node : project->Nodes()) {
        const qsizetype n = qsizetype(node->PlayerOptions().size());
        FTotal += n;
        FCounts[node->ID()] += n;   // nodes that share an ID count together
    }
}

void TOptionTally::Update(const QString& id, const TDialogueNode* node)
{
    // Applies only the difference: a node going from 3 options to 5 adds 2 to the total, and a
    // removed node subtracts whatever was stored for its ID.
    const qsizetype before = FCounts.value(id, 0);
    const qsizetype now = node ? qsizetype(node->PlayerOptions().size()) : 0;
    FTotal += now - before;
    if (node)
        FCounts.insert(id, now);
    else
        FCounts.remove(id);
}
