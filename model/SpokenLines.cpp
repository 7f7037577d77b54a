/*
 * Decides which dialogue nodes carry a voiced line and names who speaks it, trying the node's own
 * speaker first, then a role or project fallback.
 */
#include "model/SpokenLines.h"

namespace SpokenLines {

bool IsSpoken(const TDialogueNode& node)
{
    switch (node.NodeType()) {
    case ntNPCDialogue:
    case ntCombatTrigger:
    case ntTrade:
    case ntEndDialogue:
        // A blank or whitespace-only text gives nothing to record, even on a speaking node type.
        return !node.Text().trimmed().isEmpty();
    default:
        return false;
    }
}

QString SpeakerOf(const TDialogueProject& project, const TDialogueNode& node)
{
    const QString speaker = node.Speaker().trimmed();
    if (!speaker.isEmpty())
        return speaker;
    if (node.NodeType() == ntPlayerReply)
        return QStringLiteral("Player");
    const QString npc = project.NPCName().trimmed();
    return npc.isEmpty() ? QStringLiteral("NPC") : npc;
}

}
