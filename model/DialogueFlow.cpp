/*
 * Walks a project's node graph once, at construction, breadth-first from the start node. It
 * records which nodes are reached, their visit order and rank, and the first option text that
 * leads to each node ID. Nodes the walk misses are appended afterwards in project order, so Order
 * covers every node. The object holds a reference to the project and pointers to its nodes, so it
 * describes the project as it was when built and must not outlive it. LongestPath runs its own
 * depth-first walk on each call.
 */
#include "model/DialogueFlow.h"

#include <QQueue>

#include <utility>

TDialogueFlow::TDialogueFlow(const TDialogueProject& project) : FProject(project)
{
    FReached.assign(size_t(project.NodeCount()), false);
    FIndexOf.reserve(project.NodeCount());
    for (int i = 0; i < project.NodeCount(); ++i)
        FIndexOf.insert(project.NodeAt(i), i);
    const TDialogueNode* start = project.FindNode(project.StartNodeID());
    // A start node ID that is missing or names no node leaves FStart at -1: nothing is reached and
    // every node goes to the tail in project order.
    FStart = start ? FIndexOf.value(start, -1) : -1;
    QQueue<int> queue;
    if (FStart >= 0) {
        // A node is marked when it is queued, not when it is dequeued, so several links into one
        // node queue it only once.
        FReached[size_t(FStart)] = true;
        queue.enqueue(FStart);
    }
    while (!queue.isEmpty()) {
        const int index = queue.dequeue();
        FRank.insert(index, int(FOrder.size()));
        FOrder.append(index);
        const TDialogueNode* node = project.NodeAt(index);
        // Options are recorded as their node leaves the queue, so the first option to name a
        // target, in breadth-first order, keeps that entry.
        for (const auto& option : node->PlayerOptions())
            if (!option->TargetNodeID.isEmpty() && !FLeadingOption.contains(option->TargetNodeID))
                FLeadingOption.insert(option->TargetNodeID, option->Text);
        for (const int next : Successors(index)) {
            if (FReached[size_t(next)])
                continue;
            FReached[size_t(next)] = true;
            queue.enqueue(next);
        }
    }
    FReachedCount = int(FOrder.size());
    // Unreached nodes still add their options, but only for targets no reached node's option
    // named.
    for (int i = 0; i < project.NodeCount(); ++i) {
        if (FReached[size_t(i)])
            continue;
        FRank.insert(i, int(FOrder.size()));
        FOrder.append(i);
        for (const auto& option : project.NodeAt(i)->PlayerOptions())
            if (!option->TargetNodeID.isEmpty() && !FLeadingOption.contains(option->TargetNodeID))
                FLeadingOption.insert(option->TargetNodeID, option->Text);
    }
}

QVector<int> TDialogueFlow::Successors(int nodeIndex) const
{
    QVector<int> next;
    for (const TDialogueNode* node : FProject.GetConnectedNodes(FProject.NodeAt(nodeIndex)->ID()))
        next.append(FIndexOf.value(node));
    return next;
}

QStringList TDialogueFlow::Unreachable() const
{
    QStringList ids;
    for (int i = 0; i < FProject.NodeCount(); ++i)
        if (!FReached[size_t(i)] && !FProject.NodeAt(i)->IsStartNode())
            ids.append(FProject.NodeAt(i)->ID());
    return ids;
}

int TDialogueFlow::LongestPath() const
{
    if (FStart < 0)
        return 0;
    // Depth-first without recursion (a long chain would overflow the stack):
    // links into a node still on the walk close a loop and are dropped,
    // which leaves a graph without cycles whose longest path is counted
    // once per node.
    enum TMark : char { mNew, mOnWalk, mDone };
    std::vector<char> mark(size_t(FProject.NodeCount()), mNew);
    std::vector<int> longest(size_t(FProject.NodeCount()), 1);
    struct TFrame { int Node; QVector<int> Next; int At; };
    std::vector<TFrame> stack;
    stack.push_back({FStart, Successors(FStart), 0});
    mark[size_t(FStart)] = mOnWalk;
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.At < top.Next.size()) {
            const int next = top.Next[top.At++];
            if (mark[size_t(next)] == mNew) {
                mark[size_t(next)] = mOnWalk;
                stack.push_back({next, Successors(next), 0});
            }
            continue;
        }
        // A node's length is one plus the best of its finished successors; successors still on the
        // walk close loops and are skipped. Example: for the chain A to B to C, C gets 1, B gets 2
        // and A gets 3.
        int best = 1;
        for (const int next : top.Next)
            if (mark[size_t(next)] == mDone)
                best = qMax(best, 1 + longest[size_t(next)]);
        longest[size_t(top.Node)] = best;
        mark[size_t(top.Node)] = mDone;
        stack.pop_back();
    }
    return longest[size_t(FStart)];
}
