// Statistics and the dialogue flow they rest on, on a project whose
// figures are counted by hand.

#include "model/DialogueFlow.h"
#include "model/ProjectStatistics.h"

#include <gtest/gtest.h>

namespace {

// Node001 (start, NPC "Hello there, friend.") -> options to Node002 and Node003
// Node002 (reply "Bye now") -> next Node004 (end, "Goodbye.", voiced)
// Node003 (Guard: "Halt! Who goes there?") -> option back to Node001, option to Node004
// Node005 (comment) and Node006 (NPC "Lost line", unreachable)
void BuildFixture(TDialogueProject& p)
{
    p.SetNPCName(QStringLiteral("Abe"));
    TDialogueNode* n1 = p.AddNode(ntNPCDialogue);
    n1->SetText(QStringLiteral("Hello there, friend."));
    TDialogueNode* n2 = p.AddNode(ntPlayerReply);
    n2->SetText(QStringLiteral("Bye now"));
    TDialogueNode* n3 = p.AddNode(ntNPCDialogue);
    n3->SetSpeaker(QStringLiteral("Guard"));
    n3->SetText(QStringLiteral("Halt!\r\nWho goes there?"));
    TDialogueNode* n4 = p.AddNode(ntEndDialogue);
    n4->SetText(QStringLiteral("Goodbye."));
    n4->SetVoiceFile(QStringLiteral("bye.wav"));
    p.AddNode(ntComment)->SetText(QStringLiteral("ignored in the counts"));
    p.AddNode(ntNPCDialogue)->SetText(QStringLiteral("Lost line"));
    p.SetStartNodeID(n1->ID());
    n1->AddOption()->TargetNodeID = n2->ID();
    n1->PlayerOptions()[0]->Text = QStringLiteral("Leave");
    n1->AddOption()->TargetNodeID = n3->ID();
    n1->PlayerOptions()[1]->Text = QStringLiteral("Who is that?");
    n2->SetNextNodeID(n4->ID());
    n3->AddOption()->TargetNodeID = n1->ID();   // a loop back
    n3->AddOption()->TargetNodeID = n4->ID();
}

}

TEST(ProjectStatistics, KnownCountsOfTheFixture)
{
    TDialogueProject p;
    BuildFixture(p);
    const TProjectStatistics s = TProjectStatistics::Of(p);
    EXPECT_EQ(s.NodeCount, 6);
    EXPECT_EQ(s.NodesByType[ntNPCDialogue], 3);
    EXPECT_EQ(s.NodesByType[ntPlayerReply], 1);
    EXPECT_EQ(s.NodesByType[ntEndDialogue], 1);
    EXPECT_EQ(s.NodesByType[ntComment], 1);
    EXPECT_EQ(s.OptionCount, 4);
    ASSERT_EQ(s.Speakers.size(), 3);
    // Abe: "Hello there, friend." (3 words, 20 chars), "Goodbye." (1, 8), "Lost line" (2, 9).
    EXPECT_EQ(s.Speakers[0].Speaker, "Abe");
    EXPECT_EQ(s.Speakers[0].Lines, 3);
    EXPECT_EQ(s.Speakers[0].Words, 6);
    EXPECT_EQ(s.Speakers[0].Characters, 37);
    // Guard: "Halt!\r\nWho goes there?" (4 words, 20 characters without the line break).
    EXPECT_EQ(s.Speakers[1].Speaker, "Guard");
    EXPECT_EQ(s.Speakers[1].Words, 4);
    EXPECT_EQ(s.Speakers[1].Characters, 20);
    // Player: "Bye now" and the options "Leave", "Who is that?"; empty options are not lines.
    EXPECT_EQ(s.Speakers[2].Speaker, "Player");
    EXPECT_EQ(s.Speakers[2].Lines, 3);
    EXPECT_EQ(s.Speakers[2].Words, 6);
    EXPECT_EQ(s.SpokenLines, 4);
    EXPECT_EQ(s.LinesWithoutVoice, QStringList({ "Node001", "Node003", "Node006" }));
    EXPECT_EQ(s.Unreachable, QStringList({ "Node005", "Node006" }));
    // Node001 -> Node002 -> Node004, or Node001 -> Node003 -> Node004: three nodes.
    EXPECT_EQ(s.LongestPath, 3);

    const QString text = s.ToText();
    for (const char* line : { "Nodes: 6", "  NPC Dialogue: 3", "Player options: 4",
                              "  Guard: 1 lines, 4 words, 20 characters", "Lines without voice file: 3",
                              "Unreachable nodes: 2", "  Node005, Node006", "Longest path from the start node: 3 nodes" })
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
}

TEST(ProjectStatistics, LongestPathOnChainsLoopsAndWithoutStart)
{
    TDialogueProject p;
    EXPECT_EQ(TProjectStatistics::Of(p).LongestPath, 0);
    // A chain of 5000 nodes (deep enough to break a recursive walk) whose
    // last node links back to the first.
    for (int i = 0; i < 5000; ++i)
        p.AddNode(ntNPCDialogue);
    for (int i = 0; i + 1 < 5000; ++i)
        p.NodeAt(i)->SetNextNodeID(p.NodeAt(i + 1)->ID());
    p.NodeAt(4999)->SetNextNodeID(p.NodeAt(0)->ID());
    p.SetStartNodeID(p.NodeAt(0)->ID());
    const TDialogueFlow flow(p);
    EXPECT_EQ(flow.LongestPath(), 5000);
    EXPECT_EQ(flow.ReachedCount(), 5000);
    EXPECT_TRUE(flow.Unreachable().isEmpty());
    // A start ID naming no node: nothing is reached; nodes marked as start
    // nodes are not called unreachable.
    p.SetStartNodeID(QStringLiteral("Missing"));
    const TDialogueFlow lost(p);
    EXPECT_EQ(lost.LongestPath(), 0);
    EXPECT_EQ(lost.Unreachable().size(), 4999);   // Node001 carries the start mark
}
