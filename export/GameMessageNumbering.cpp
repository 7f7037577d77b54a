/*
 * Decides which node texts and options the game shows as messages, and gives each unnumbered one
 * the lowest free number. Assign walks MessageNumbers::Holders in project order. Before handing
 * anything out, it reserves every positive number already held and every key of the game script's
 * message table. Each new number is written back through MessageNumbers::Store, and
 * AssignForExport adds the count and the range to the export result and log.
 */
#include "export/GameMessageNumbering.h"

#include "export/GameScriptText.h"
#include "model/MessageNumbers.h"

#include <QSet>

bool TGameMessageNumbering::NodeTextIsMessage(const TDialogueNode& node)
{
    switch (node.NodeType()) {
    case ntNPCDialogue:
    case ntPlayerReply:
    case ntCombatTrigger:
    case ntQuestUpdate:
    case ntTrade:
    case ntEndDialogue:
        // Even in these node types, blank text takes no number.
        return !GameScriptText::IsBlank(node.Text());
    default:
        return false;
    }
}

bool TGameMessageNumbering::OptionsAreMessages(const TDialogueNode& node)
{
    switch (node.NodeType()) {
    case ntConditional:
    case ntRandom:
    case ntEndDialogue:
    case ntComment:
        return false;
    default:
        return true;
    }
}

bool TGameMessageNumbering::IsBareRoll(const TDialogueProject& project, const TDialogueNode& node,
                                       const TPlayerOption& option)
{
    // A bare roll requires a project read from a game script (non-empty Parts), a script node, a
    // skill check and no positive number of its own.
    return !project.GameScript().Parts.isEmpty() && node.NodeType() == ntScript && option.HasSkillCheck
        && option.MsgNumber <= 0;
}

QVector<TAssignedMessageNumber> TGameMessageNumbering::Assign(TDialogueProject& project)
{
    const QVector<TMessageHolder> holders = MessageNumbers::Holders(project);
    const QVector<int> duplicates = MessageNumbers::Duplicates(holders);
    // Because all held numbers are reserved first, a new line can never take a number that a later
    // holder in the walk already has.
    QSet<qint32> taken;
    taken.reserve(holders.size());
    for (const TMessageHolder& h : holders)
        if (h.Number > 0)
            taken.insert(h.Number);
    for (auto it = project.GameScript().Messages.cbegin(); it != project.GameScript().Messages.cend(); ++it)
        taken.insert(it.key());

    QVector<TAssignedMessageNumber> assigned;
    qint32 next = FirstNumber;
    int nextDuplicate = 0;
    for (int i = 0; i < holders.size(); ++i) {
        const TMessageHolder& h = holders[i];
        // The duplicate cursor only moves forward, so this relies on Duplicates listing holder
        // indices in ascending order. A flagged holder is renumbered even when its kind would not
        // otherwise take a number.
        const bool duplicate = nextDuplicate < duplicates.size() && duplicates[nextDuplicate] == i;
        if (duplicate)
            ++nextDuplicate;
        bool needsNumber = duplicate;
        // A holder with a positive number keeps it unless it is flagged as a duplicate.
        if (!needsNumber && h.Number <= 0) {
            switch (h.Kind) {
            case TMessageHolder::mhNode:
                needsNumber = NodeTextIsMessage(*project.NodeAt(h.NodeIndex));
                break;
            case TMessageHolder::mhOption:
                needsNumber = OptionsAreMessages(*project.NodeAt(h.NodeIndex))
                    && !IsBareRoll(project, *project.NodeAt(h.NodeIndex),
                                   *project.NodeAt(h.NodeIndex)->PlayerOptions()[size_t(h.Index)]);
                break;
            case TMessageHolder::mhFloat:
                needsNumber = true;
                break;
            }
        }
        if (!needsNumber)
            continue;
        // next never moves back: for example, with 100 and 101 taken, the first new line gets 102
        // and the next search starts from 102.
        while (taken.contains(next))
            ++next;
        taken.insert(next);
        MessageNumbers::Store(project, h, next);
        assigned.append({ next, MessageNumbers::Describe(project, h) });
    }
    return assigned;
}

void TGameMessageNumbering::AssignForExport(TDialogueProject& project, TFormatResult& result, TExportLog& log)
{
    const QVector<TAssignedMessageNumber> assigned = Assign(project);
    result.MessagesNumbered = qint32(assigned.size());
    // Numbers are handed out in increasing order, so the first and last are the lowest and
    // highest: three lines numbered 102, 103 and 105 log "3 (102 to 105)". Nothing is logged when
    // no number was assigned.
    if (!assigned.isEmpty())
        log.Message(QStringLiteral("Message numbers assigned: %1 (%2 to %3)")
                        .arg(assigned.size())
                        .arg(assigned.first().Number)
                        .arg(assigned.last().Number));
}
