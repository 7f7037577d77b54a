#pragma once
// The dialogue as the player walks it from the start node: which nodes are
// reached, in which order, by which option, and how long the longest walk
// is. Links are those of GetConnectedNodes (next node, option targets,
// skill-check outcomes).

#include "model/DialogueTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class TDialogueFlow {
public:
    explicit TDialogueFlow(const TDialogueProject& project);

    // Node indices: the nodes reached from the start node breadth-first,
    // then the others in project order.
    const QVector<int>& Order() const { return FOrder; }
    // Position of a node index in Order().
    int Rank(int nodeIndex) const { return FRank.value(nodeIndex, -1); }
    bool IsReached(int nodeIndex) const { return nodeIndex >= 0 && size_t(nodeIndex) < FReached.size() && FReached[size_t(nodeIndex)]; }
    int ReachedCount() const { return FReachedCount; }
    // The text of the first option, in flow order, whose target is the
    // node; empty when only next-node links or nothing lead there.
    QString LeadingOption(const QString& nodeID) const { return FLeadingOption.value(nodeID); }
    // Nodes not reached from the start node and not marked as a start node
    // themselves, in project order (as the flow analysis counts orphans).
    QStringList Unreachable() const;
    // The most nodes on one walk from the start node that visits no node
    // twice (links back into the walk are not followed); 0 without a start.
    int LongestPath() const;

private:
    QVector<int> Successors(int nodeIndex) const;

    const TDialogueProject& FProject;
    QHash<const TDialogueNode*, int> FIndexOf;
    int FStart = -1;
    QVector<int> FOrder;
    QHash<int, int> FRank;
    std::vector<bool> FReached;
    int FReachedCount = 0;
    QHash<QString, QString> FLeadingOption;
};
