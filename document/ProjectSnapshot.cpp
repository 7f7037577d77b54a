/*
 * Builds deep copies of nodes and projects, writes saved copies back into existing objects, and
 * compares nodes, options and float messages field by field. CloneNode and RestoreNode both go
 * through CopyNodeFields, so a clone and a restore carry the same node fields. SameNode checks
 * those fields apart from the selection flag. Clone pairs CopyProperties with a CloneNode for each
 * node and a copy of each float message, and Restore works from such a clone.
 */
#include "document/ProjectSnapshot.h"

namespace {

// The option's own copy: every field, the memory-only conditions too.
std::unique_ptr<TPlayerOption> CloneOption(const TPlayerOption& o)
{
    return std::make_unique<TPlayerOption>(o);
}

// Every field but the ID and type, which the target already has; the
// target's own options and scripts are replaced.
void CopyNodeFields(TDialogueNode& copy, const TDialogueNode& n)
{
    copy.SetText(n.Text());
    copy.SetSpeaker(n.Speaker());
    copy.SetPortraitFile(n.PortraitFile());
    copy.SetVoiceFile(n.VoiceFile());
    copy.SetX(n.X());
    copy.SetY(n.Y());
    copy.SetWidth(n.Width());
    copy.SetHeight(n.Height());
    copy.SetColor(n.Color());
    // The selection flag is copied here; RestoreNode then puts the target's own flag back.
    copy.SetSelected(n.Selected());
    copy.SetComment(n.Comment());
    copy.SetQuestID(n.QuestID());
    copy.SetQuestFlag(n.QuestFlag());
    copy.SetScriptFile(n.ScriptFile());
    copy.SetReputation(n.Reputation());
    copy.SetKarma(n.Karma());
    copy.SetTag(n.Tag());
    copy.SetNotes(n.Notes());
    copy.SetNextNodeID(n.NextNodeID());
    copy.SetIsStartNode(n.IsStartNode());
    copy.SetRandomWeight(n.RandomWeight());
    copy.SetCombatScript(n.CombatScript());
    copy.SetTradeInventory(n.TradeInventory());
    copy.SetMsgNumber(n.MsgNumber());
    copy.SetProcedureName(n.ProcedureName());
    copy.SetOriginalID(n.OriginalID());
    copy.Conditions() = n.Conditions();
    // Options and scripts are held by pointer, so each is copied into a new object instead of
    // sharing the source's.
    copy.PlayerOptions().clear();
    copy.PlayerOptions().reserve(n.PlayerOptions().size());
    for (const auto& o : n.PlayerOptions())
        copy.PlayerOptions().push_back(CloneOption(*o));
    copy.Scripts().clear();
    for (const auto& s : n.Scripts())
        copy.Scripts().push_back(std::make_unique<TNodeScript>(*s));
}

void CopyProperties(TDialogueProject& to, const TDialogueProject& from)
{
    to.SetName(from.Name());
    // Unlike TProjectHeader, this also copies the file path, the modified flag and both dates.
    to.SetFilePath(from.FilePath());
    to.SetNPCName(from.NPCName());
    to.SetNPCScript(from.NPCScript());
    to.SetNPCScriptCode(from.NPCScriptCode());
    to.SetModified(from.Modified());
    to.SetStartNodeID(from.StartNodeID());
    to.SetDescription(from.Description());
    to.SetVersion(from.Version());
    to.SetAuthor(from.Author());
    to.SetActiveLocale(from.ActiveLocale());
    to.SetCreatedDate(from.CreatedDate());
    to.SetModifiedDate(from.ModifiedDate());
    to.GlobalVars() = from.GlobalVars();
    to.Tags() = from.Tags();
    to.Locales() = from.Locales();
    to.ProjectDictionary() = from.ProjectDictionary();
    to.GameScript() = from.GameScript();
    to.Translations() = from.Translations();
}

}

namespace ProjectSnapshot {

std::unique_ptr<TDialogueNode> CloneNode(const TDialogueNode& source)
{
    // The ID and type go to the constructor because CopyNodeFields leaves them out.
    auto copy = std::make_unique<TDialogueNode>(source.ID(), source.NodeType());
    CopyNodeFields(*copy, source);
    return copy;
}


void RestoreNode(TDialogueNode& target, const TDialogueNode& saved)
{
    // Saved first because CopyNodeFields overwrites the selection flag.
    const bool selected = target.Selected();
    target.SetNodeType(saved.NodeType());
    CopyNodeFields(target, saved);
    target.SetSelected(selected);
}

bool SameOption(const TPlayerOption& a, const TPlayerOption& b)
{
    return a.ID == b.ID && a.Text == b.Text && a.TargetNodeID == b.TargetNodeID && a.Conditions == b.Conditions
        && a.HasSkillCheck == b.HasSkillCheck && a.SkillCheck == b.SkillCheck && a.IsHidden == b.IsHidden
        && a.ScriptOnSelect == b.ScriptOnSelect && a.ReputationRequired == b.ReputationRequired
        && a.KarmaRequired == b.KarmaRequired && a.ItemRequired == b.ItemRequired
        && a.IntelligenceRequired == b.IntelligenceRequired && a.Reaction == b.Reaction
        && a.MsgNumber == b.MsgNumber && a.Guard == b.Guard;
}

bool SameFloatMessage(const TFloatMessage& a, const TFloatMessage& b)
{
    return a.ID == b.ID && a.Category == b.Category && a.Text == b.Text && a.Priority == b.Priority
        && a.Weight == b.Weight && a.Condition == b.Condition && a.TimedDuration == b.TimedDuration
        && a.IsAmbient == b.IsAmbient && a.IsCombatTaunt == b.IsCombatTaunt
        && a.IsContextSensitive == b.IsContextSensitive && a.LocaleKey == b.LocaleKey && a.MsgNumber == b.MsgNumber;
}

bool SameNode(const TDialogueNode& a, const TDialogueNode& b)
{
    // Options and scripts are compared by position, so reordering them counts as a change. Their
    // counts are checked here so the loops below stay within both lists.
    if (a.ID() != b.ID() || a.NodeType() != b.NodeType() || a.Text() != b.Text() || a.Speaker() != b.Speaker()
        || a.PortraitFile() != b.PortraitFile() || a.VoiceFile() != b.VoiceFile() || a.X() != b.X()
        || a.Y() != b.Y() || a.Width() != b.Width() || a.Height() != b.Height() || a.Color() != b.Color()
        || a.Comment() != b.Comment() || a.QuestID() != b.QuestID() || a.QuestFlag() != b.QuestFlag()
        || a.ScriptFile() != b.ScriptFile() || a.Reputation() != b.Reputation() || a.Karma() != b.Karma()
        || a.Tag() != b.Tag() || a.Notes() != b.Notes() || a.NextNodeID() != b.NextNodeID()
        || a.IsStartNode() != b.IsStartNode() || a.RandomWeight() != b.RandomWeight()
        || a.CombatScript() != b.CombatScript() || a.TradeInventory() != b.TradeInventory()
        || a.MsgNumber() != b.MsgNumber() || a.ProcedureName() != b.ProcedureName()
        || a.OriginalID() != b.OriginalID() || a.Conditions() != b.Conditions()
        || a.PlayerOptions().size() != b.PlayerOptions().size() || a.Scripts().size() != b.Scripts().size())
        return false;
    for (size_t i = 0; i < a.PlayerOptions().size(); ++i)
        if (!SameOption(*a.PlayerOptions()[i], *b.PlayerOptions()[i]))
            return false;
    for (size_t i = 0; i < a.Scripts().size(); ++i) {
        const TNodeScript& x = *a.Scripts()[i];
        const TNodeScript& y = *b.Scripts()[i];
        // Scripts are compared on event type, code and enabled flag only.
        if (x.EventType != y.EventType || x.ScriptCode != y.ScriptCode || x.IsEnabled != y.IsEnabled)
            return false;
    }
    return true;
}

std::unique_ptr<TDialogueProject> Clone(const TDialogueProject& source)
{
    auto copy = std::make_unique<TDialogueProject>();
    CopyProperties(*copy, source);
    for (const auto& node : source.Nodes())
        copy->AppendNode(CloneNode(*node));
    for (const auto& fm : source.FloatMessages())
        copy->FloatMessages().push_back(std::make_unique<TFloatMessage>(*fm));
    return copy;
}

void Restore(TDialogueProject& target, const TDialogueProject& snapshot)
{
    // The path is kept because the clone carries the snapshot's path. Content is taken from a
    // fresh clone, so the snapshot itself stays unchanged and can be restored again.
    const QString filePath = target.FilePath();
    std::unique_ptr<TDialogueProject> copy = Clone(snapshot);
    target.TakeContentFrom(*copy);
    target.SetFilePath(filePath);
}

bool SameLayout(const TDialogueProject& a, const TDialogueProject& b)
{
    if (a.NodeCount() != b.NodeCount())
        return false;
    for (int i = 0; i < a.NodeCount(); ++i) {
        const TDialogueNode* x = a.NodeAt(i);
        const TDialogueNode* y = b.NodeAt(i);
        // Only ID, position and start mark are compared per node, plus the project's start node
        // ID; text and options are ignored.
        if (x->ID() != y->ID() || x->X() != y->X() || x->Y() != y->Y() || x->IsStartNode() != y->IsStartNode())
            return false;
    }
    return a.StartNodeID() == b.StartNodeID();
}

}
