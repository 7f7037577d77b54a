/*
 * TPreviewEngine plays a dialogue project step by step against a simulated character. Start and
 * Restart reset simulated stats, skills, variables, inventory and quest flags, then visit a start
 * node. Visit shows each node through ShowOne, which sets the pane text, colour and speaker and
 * may hand back the ID of a node to move to automatically. CommonTail records history and builds
 * the option entries. The UI reads FEntries, picks one through ChooseEntry, and ChooseOption or
 * ChooseOptionAt follow it, rolling skill checks through the random source. FHistory and FLog grow
 * as play goes on, and StepBack pops history to revisit a node.
 */
#include "preview/PreviewSystem.h"

#include <algorithm>

namespace {

// Pane text breaks lines with CR LF.
const QString kCRLF = QStringLiteral("\r\n");

// Display names guarded against values from a hand-edited file that lie
// outside the tables.
QString SkillName(TSkillType skill)
{
    // Out-of-range skills take skSpeech's name, node types below take ntNPCDialogue's, and events
    // take the literal identifier seOnNodeEnter.
    return QString::fromLatin1(SkillNames[int(skill) < SkillTypeCount ? int(skill) : int(skSpeech)]);
}

QString TypeName(TNodeType type)
{
    return QString::fromLatin1(NodeTypeNames[int(type) < NodeTypeCount ? int(type) : int(ntNPCDialogue)]);
}

QString EventName(TScriptEvent event)
{
    return QString::fromLatin1(int(event) < ScriptEventCount ? ScriptEventIdentifiers[int(event)] : "seOnNodeEnter");
}

// Text read as a decimal integer, `fallback` when it is not one.
qint32 DecimalOr(const QString& text, qint32 fallback)
{
    // toInt fails on empty text, non-digits or a value outside int. For example "7" gives 7, while
    // "" or "7a" gives the fallback.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? qint32(value) : fallback;
}

// Whitespace-only text counts as blank.
bool IsBlank(const QString& s) { return s.trimmed().isEmpty(); }

// The game-script tags of an option, in the skill check's style:
// "  [INT 6]" (at least 6), "  [INT <= 3]" (the low-intelligence options),
// "  [Good]" or "  [Bad]". An option without these fields gets none.
QString GameScriptTags(const TPlayerOption& option)
{
    QString tags;
    const qint64 iq = option.IntelligenceRequired;
    if (iq > 0)
        tags += QStringLiteral("  [INT ") + QString::number(iq) + QLatin1Char(']');
    else if (iq < 0)
        tags += QStringLiteral("  [INT <= ") + QString::number(-iq) + QLatin1Char(']');
    // A neutral reaction, or one at or past ReactionCount, adds no tag.
    if (option.Reaction != rcNeutral && int(option.Reaction) < ReactionCount)
        tags += QStringLiteral("  [") + QString::fromLatin1(ReactionNames[option.Reaction]) + QLatin1Char(']');
    return tags;
}

} // namespace

TColor PreviewColor(const TTLWTheme& theme, TPreviewColorRole role)
{
    switch (role) {
    case pcAccentPrimary: return theme.AccentPrimary;
    case pcAccentSecondary: return theme.AccentSecondary;
    case pcColorSuccess: return theme.ColorSuccess;
    case pcColorWarning: return theme.ColorWarning;
    case pcColorError: return theme.ColorError;
    case pcColorInfo: return theme.ColorInfo;
    case pcTextPrimary: return theme.TextPrimary;
    case pcTextSecondary: return theme.TextSecondary;
    case pcTextDim: return theme.TextDim;
    case pcTextDisabled: return theme.TextDisabled;
    }
    // A role outside the enum falls back to the primary text colour.
    return theme.TextPrimary;
}

QVector<TPreviewButtonGeometry> PreviewButtonLayout(const QVector<TPreviewOptionEntry>& entries, int clientWidth)
{
    QVector<TPreviewButtonGeometry> result;
    // Buttons are stacked 46 pixels apart from y = 4, each 4 pixels from the left and 20 narrower
    // than the client area.
    int top = 4;
    for (const TPreviewOptionEntry& e : entries) {
        TPreviewButtonGeometry g;
        g.Left = 4;
        g.Width = clientWidth - 20;
        g.Top = top;
        // BuildEntries puts a Continue entry first; it is 36 high and sets the next top to 46.
        // Examples: [Continue, Goodbye] gets tops 4 and 46; [option, option, Goodbye] gets tops 4,
        // 50 and 96 with heights 40, 40 and 32.
        if (e.Action == paContinue) {
            g.Height = 36;
            top = 46;
        } else {
            g.Height = e.Action == paEnd ? 32 : 40;
            top += 46;
        }
        result.append(g);
    }
    return result;
}

QString PreviewWindowTitle(const TDialogueProject& project)
{
    return QStringLiteral("Dialogue Preview  -  ") + project.Name();
}

// ---------------------------------------------------------------------------

TPreviewEngine::TPreviewEngine(TDialogueProject* project, IPreviewRandom* random)
    : FProject(project), FRandom(random)
{
}

TPreviewEngine::~TPreviewEngine() = default;

void TPreviewEngine::SetRandomSource(IPreviewRandom* random) { FRandom = random; }

// Without a project the NPC name is empty.
QString TPreviewEngine::NPCName() const { return FProject ? FProject->NPCName() : QString(); }

// An injected source wins. Otherwise the engine lazily creates its own seeded source and keeps it,
// so SetRandomSource(nullptr) goes back to that one.
IPreviewRandom& TPreviewEngine::Random()
{
    if (FRandom)
        return *FRandom;
    if (!FOwnRandom)
        FOwnRandom = std::make_unique<TSeededPreviewRandom>();
    return *FOwnRandom;
}

// FCloseRequested is cleared only here, not in Restart.
void TPreviewEngine::Start(const QString& startNodeID)
{
    FCloseRequested = false;
    ResetSimulation();
    // An explicit ID beats the project's start node, which beats the first node. A project with no
    // nodes is left reset with nothing shown.
    if (!startNodeID.isEmpty())
        GoToNode(startNodeID);
    else if (FProject && !FProject->StartNodeID().isEmpty())
        GoToNode(FProject->StartNodeID());
    else if (FProject && FProject->NodeCount() > 0)
        GoToNode(FProject->NodeAt(0)->ID());
}

void TPreviewEngine::ResetSimulation()
{
    FSimKarma = 0;
    FSimReputation = 0;
    FSimIntelligence = DefaultIntelligence;
    FSimVars.clear();
    FSimSkills.clear();
    FSimInventory.clear();
    FSimQuestFlags.clear();
    FHistory.clear();
    // Every skill starts at 40, the same default GetSimSkill gives an unknown name.
    for (const char* name : SkillNames)
        FSimSkills.insert(QString::fromLatin1(name), 40);
    if (FProject)
        for (auto it = FProject->GlobalVars().cbegin(); it != FProject->GlobalVars().cend(); ++it)
            FSimVars.insert(it.key(), DecimalOr(it.value(), 0));
    FLog.clear();
    FPaneText.clear();
    FEntries.clear();
    FPortraitFile.clear();
    const QString npc = NPCName();
    // Only the reset uses "Unknown"; ShowOne falls back to the plain NPC name, which may be empty.
    FSpeakerName = npc.isEmpty() ? QStringLiteral("Unknown") : npc;
    LogLine(QStringLiteral("=== SIMULATION STARTED ==="), pcColorSuccess);
    LogLine(QStringLiteral("Project: ") + (FProject ? FProject->Name() : QString()), pcTextDim);
    LogLine(QStringLiteral("NPC: ") + npc, pcTextDim);
}

void TPreviewEngine::GoToNode(const QString& id)
{
    TDialogueNode* node = FProject ? FProject->FindNode(id) : nullptr;
    // A missing ID logs an error and leaves the current node and pane as they were.
    if (!node) {
        LogLine(QStringLiteral("ERROR: Node not found: ") + id, pcColorError);
        return;
    }
    Visit(node);
}

void TPreviewEngine::ShowNode(TDialogueNode* node)
{
    if (!node) {
        LogLine(QStringLiteral("ERROR: Invalid node reference"), pcColorError);
        return;
    }
    Visit(node);
}

// Automatic moves are followed in a loop rather than by nested calls, and
// only up to MaxAutomaticMoves, so that a cycle of comment, condition or
// auto-advanced nodes ends instead of running forever.
void TPreviewEngine::Visit(TDialogueNode* node)
{
    // `moves` counts automatic steps; once it reaches MaxAutomaticMoves, ShowOne is told not to
    // move and reports the loop instead.
    int moves = 0;
    for (;;) {
        // Set before ShowOne, so the node whose entries are built is the current one.
        FCurrentNode = node;
        const QString next = ShowOne(node, moves < MaxAutomaticMoves);
        // Only a null string stops; each path in ShowOne and CommonTail that moves returns a
        // non-empty ID.
        if (next.isNull())
            return;
        ++moves;
        TDialogueNode* target = FProject ? FProject->FindNode(next) : nullptr;
        // On a dangling ID the node that pointed to it stays current.
        if (!target) {
            LogLine(QStringLiteral("ERROR: Node not found: ") + next, pcColorError);
            return;
        }
        node = target;
    }
}

void TPreviewEngine::StoppedChain(const TDialogueNode& node)
{
    LogLine(QStringLiteral("(Stopped after %1 automatic moves at %2 - the dialogue loops)")
                .arg(MaxAutomaticMoves)
                .arg(node.ID()),
            pcColorWarning);
}

QString TPreviewEngine::ShowOne(TDialogueNode* node, bool mayMove)
{
    // The ID is cut to 14 characters for the info line.
    FNodeInfo = QStringLiteral("Node: ") + node->ID().left(14) + QStringLiteral("  Type: ") + TypeName(node->NodeType());
    FPortraitFile = node->PortraitFile();
    FSpeakerName = node->Speaker().isEmpty() ? NPCName() : node->Speaker();
    FPaneText.clear();

    switch (node->NodeType()) {
    case ntNPCDialogue:
        FPaneColor = pcAccentPrimary;
        FPaneText = IsBlank(node->Text()) ? QStringLiteral("(no dialogue text)") : node->Text();
        break;
    case ntPlayerReply:
        FPaneColor = pcColorSuccess;
        FPaneText = QStringLiteral("[Player Response Options]");
        break;
    case ntConditional: {
        FPaneColor = pcColorWarning;
        const bool met = EvaluateNodeConditions(*node);
        FPaneText = QStringLiteral("[Conditional Branch]") + kCRLF + QStringLiteral("Evaluating ")
            + QString::number(node->Conditions().size()) + QStringLiteral(" condition(s)...") + kCRLF
            + (met ? QStringLiteral("-> Condition MET") : QStringLiteral("-> Condition NOT met"));
        // A met condition with a next node jumps there and skips CommonTail. Otherwise the node
        // falls to CommonTail, which never moves from a conditional node.
        if (met && !node->NextNodeID().isEmpty()) {
            if (mayMove) {
                AddHistory(*node, QStringLiteral("[Condition passed]"));
                return node->NextNodeID();
            }
            StoppedChain(*node);
        }
        break;
    }
    case ntRandom:
        FPaneColor = pcColorInfo;
        FPaneText = QStringLiteral("[Random Branch - Weight: ") + QString::number(node->RandomWeight()) + QStringLiteral("]");
        break;
    case ntScript:
        FPaneColor = pcColorInfo;
        FPaneText = QStringLiteral("[Script Node]") + kCRLF;
        // Only enabled scripts are listed, each under its event name.
        for (const auto& script : node->Scripts())
            if (script->IsEnabled)
                FPaneText += kCRLF + QStringLiteral("[") + EventName(script->EventType) + QStringLiteral("]") + kCRLF
                    + script->ScriptCode;
        break;
    case ntCombatTrigger:
        FPaneColor = pcColorError;
        FPaneText = QStringLiteral("COMBAT TRIGGERED") + kCRLF + node->CombatScript() + kCRLF + kCRLF
            + QStringLiteral("[Dialogue ends - combat begins]");
        break;
    case ntQuestUpdate:
        FPaneColor = pcColorInfo;
        FPaneText = QStringLiteral("QUEST UPDATE") + kCRLF + QStringLiteral("Quest: ") + node->QuestID() + kCRLF
            + QStringLiteral("Flag: ") + node->QuestFlag();
        // A flag is stored only under a non-empty quest ID; a flag text that is not a number
        // stores 1.
        if (!node->QuestID().isEmpty())
            FSimQuestFlags[node->QuestID()] = DecimalOr(node->QuestFlag(), 1);
        break;
    case ntTrade:
        FPaneColor = pcAccentSecondary;
        FPaneText = QStringLiteral("BARTER / TRADE SCREEN") + kCRLF + QStringLiteral("[Trade interface would open here]");
        break;
    case ntEndDialogue:
        FPaneColor = pcTextDim;
        FPaneText = QStringLiteral("[ DIALOGUE ENDS ]");
        AddHistory(*node, QStringLiteral("[Dialogue ended]"));
        LogLine(QStringLiteral("--- Dialogue ended ---"), pcTextDim);
        // An end node records itself and stops without building entries.
        return QString();
    case ntComment:
    default:
        FPaneColor = pcTextDim;
        FPaneText = QStringLiteral("// Comment node: ") + node->Comment();
        // A comment node moves on without a history record of its own.
        if (!node->NextNodeID().isEmpty()) {
            if (mayMove)
                return node->NextNodeID();
            StoppedChain(*node);
        }
        break;
    }
    return CommonTail(node, mayMove);
}

QString TPreviewEngine::CommonTail(TDialogueNode* node, bool mayMove)
{
    // Every node reaching here gets one history record with no choice.
    AddHistory(*node, QString());
    BuildEntries(*node);
    const bool lineNode = node->NodeType() == ntNPCDialogue || node->NodeType() == ntComment;
    // Only NPC dialogue and comment nodes without player options can continue by themselves.
    if (!lineNode || !node->PlayerOptions().empty())
        return QString();
    if (node->NextNodeID().isEmpty()) {
        LogLine(QStringLiteral("(No further options - dialogue branch ends)"), pcTextDim);
        return QString();
    }
    // With auto-advance off the node waits for its Continue entry.
    if (!FAutoAdvance)
        return QString();
    if (!mayMove) {
        StoppedChain(*node);
        return QString();
    }
    AddHistory(*node, QStringLiteral("[Auto-advanced]"));
    return node->NextNodeID();
}

void TPreviewEngine::BuildEntries(const TDialogueNode& node)
{
    FEntries.clear();
    const TNodeType type = node.NodeType();
    // The Continue entry appears only on NPC, random or script nodes that have a next node and no
    // options; it takes key 1.
    if (!node.NextNodeID().isEmpty() && (type == ntNPCDialogue || type == ntRandom || type == ntScript)
        && node.PlayerOptions().empty()) {
        TPreviewOptionEntry cont;
        cont.Caption = QStringLiteral("->  [Continue]");
        cont.Bold = true;
        cont.Color = pcAccentPrimary;
        cont.Hint = node.NextNodeID();
        cont.Action = paContinue;
        cont.KeyNumber = 1;
        FEntries.append(cont);
    }
    for (int i = 0; i < int(node.PlayerOptions().size()); ++i) {
        const TPlayerOption& option = *node.PlayerOptions()[size_t(i)];
        const bool available = IsOptionAvailable(option);
        // A hidden option is skipped only while unavailable, but failing the intelligence limit
        // skips it even when visible. An unavailable visible option is shown disabled.
        if ((option.IsHidden && !available) || !MeetsIntelligence(option))
            continue;
        TPreviewOptionEntry e;
        // Numbers follow the option's index, so skipped options leave gaps in the captions and key
        // numbers.
        e.Caption = QString::number(i + 1) + QStringLiteral(".  ") + option.Text;
        if (option.HasSkillCheck)
            e.Caption += QStringLiteral("  [") + SkillName(option.SkillCheck.Skill) + QLatin1Char(' ')
                + QString::number(option.SkillCheck.Difficulty) + QStringLiteral("%]");
        e.Caption += GameScriptTags(option);
        if (!option.ItemRequired.isEmpty())
            e.Caption += QStringLiteral("  (requires: ") + option.ItemRequired + QLatin1Char(')');
        if (!option.Guard.isEmpty())
            e.Caption += QStringLiteral("  (conditional)");
        if (!available)
            e.Caption += QStringLiteral("  -- NOT AVAILABLE");
        e.Enabled = available;
        // Disabled options are grey first; an available skill-check option is shown in the warning
        // colour.
        e.Color = !available ? pcTextDisabled : option.HasSkillCheck ? pcColorWarning : pcTextPrimary;
        e.Hint = option.Guard.isEmpty() ? QStringLiteral("Target: ") + option.TargetNodeID
                                        : QStringLiteral("If: ") + option.Guard;
        e.Action = paChooseOption;
        e.OptionIndex = i;
        e.KeyNumber = i + 1;
        FEntries.append(e);
    }
    TPreviewOptionEntry bye;
    bye.Caption = QStringLiteral("Goodbye.");
    bye.Color = pcTextDim;
    bye.Action = paEnd;
    // Goodbye's key counts every option, skipped ones included. For example, Continue with no
    // options gives key 2, and three options give key 4.
    bye.KeyNumber = (FEntries.isEmpty() || FEntries.first().Action != paContinue ? 0 : 1)
        + int(node.PlayerOptions().size()) + 1;
    FEntries.append(bye);
}

void TPreviewEngine::SetGuardsHold(bool on)
{
    FGuardsHold = on;
    // Rebuilt only while a node's entries are showing; ending the dialogue clears them, so nothing
    // is rebuilt afterwards.
    if (FCurrentNode && !FEntries.isEmpty())
        BuildEntries(*FCurrentNode);
}

int TPreviewEngine::EntryForKeyNumber(int number) const
{
    // Returns the first entry with that key, or -1 when none has it.
    for (int i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].KeyNumber == number)
            return i;
    return -1;
}

bool TPreviewEngine::ChooseEntry(int position)
{
    // Disabled or out-of-range entries are refused with false.
    if (position < 0 || position >= FEntries.size() || !FEntries[position].Enabled)
        return false;
    const TPreviewOptionEntry entry = FEntries[position];   // the list is rebuilt while choosing
    ChooseOption(entry);
    return true;
}

void TPreviewEngine::ChooseOption(const TPreviewOptionEntry& entry)
{
    // Ending clears the entries, raises the close flag and calls OnCloseRequested when one is set.
    if (entry.Action == paEnd) {
        LogLine(QStringLiteral("--- Player chose to end dialogue ---"), pcTextDim);
        FPaneText = QStringLiteral("[ YOU END THE CONVERSATION ]");
        FPaneColor = pcTextDim;
        FEntries.clear();
        FCloseRequested = true;
        if (OnCloseRequested)
            OnCloseRequested();
        return;
    }
    TDialogueNode* current = FCurrentNode;
    if (!current) {
        LogLine(QStringLiteral("ERROR: No current node selected"), pcColorError);
        return;
    }
    if (entry.Action == paContinue) {
        AddHistory(*current, QStringLiteral("[Continue]"));
        // Continue records itself, then moves to the next node; GoToNode logs an error when that
        // ID is missing.
        GoToNode(current->NextNodeID());
        return;
    }
    ChooseOptionAt(current, entry.OptionIndex);
}

void TPreviewEngine::ChooseOptionAt(TDialogueNode* current, int index)
{
    // An index outside the current node's options is ignored without a log line.
    if (index < 0 || index >= int(current->PlayerOptions().size()))
        return;
    // Copied: the option's node stays, but nothing below may depend on it.
    const TPlayerOption& option = *current->PlayerOptions()[size_t(index)];
    const QString text = option.Text;
    const QString target = option.TargetNodeID;
    LogLine(QStringLiteral("Player: ") + text, pcColorSuccess);

    // Without a skill check the option goes straight to its target.
    if (!option.HasSkillCheck) {
        AddHistory(*current, text);
        if (!target.isEmpty())
            GoToNode(target);
        else
            LogLine(QStringLiteral("(Option has no target node)"), pcColorWarning);
        return;
    }

    const TSkillCheck check = option.SkillCheck;
    const QString skill = SkillName(check.Skill);
    // RollSkillCheck also stores the chance and roll in FLastChance and FLastRoll.
    const bool passed = RollSkillCheck(check);
    const QString versus = QStringLiteral("(") + skill + QLatin1Char(' ') + QString::number(GetSimSkill(skill))
        + QStringLiteral(" vs ") + QString::number(check.Difficulty) + QLatin1Char(')');
    QString destination;
    if (passed) {
        LogLine(QStringLiteral("SKILL CHECK PASSED! ") + versus, pcColorSuccess);
        if (check.XPReward > 0)
            LogLine(QStringLiteral("  +") + QString::number(check.XPReward) + QStringLiteral(" XP awarded"), pcColorInfo);
        if (!check.SuccessMessage.isEmpty())
            LogLine(QStringLiteral("  \"") + check.SuccessMessage + QLatin1Char('"'), pcTextSecondary);
        AddHistory(*current, text + QStringLiteral(" [SKILL PASS]"));
        // The success or failure node is used when set, else the option's target; with neither,
        // the current node stays shown.
        destination = !check.SuccessNodeID.isEmpty() ? check.SuccessNodeID : target;
    } else {
        LogLine(QStringLiteral("SKILL CHECK FAILED! ") + versus, pcColorError);
        if (!check.FailureMessage.isEmpty())
            LogLine(QStringLiteral("  \"") + check.FailureMessage + QLatin1Char('"'), pcTextSecondary);
        AddHistory(*current, text + QStringLiteral(" [SKILL FAIL]"));
        destination = !check.FailureNodeID.isEmpty() ? check.FailureNodeID : target;
    }
    if (!destination.isEmpty())
        GoToNode(destination);
}

void TPreviewEngine::StepBack()
{
    // At least two history records are needed: the newest one and the one to return to.
    if (FHistory.size() < 2) {
        LogLine(QStringLiteral("(Nothing to go back to)"), pcTextDim);
        return;
    }
    FHistory.removeLast();
    const QString id = FHistory.last().NodeID;
    // The earlier record is removed too, because revisiting that node adds its record again.
    // Simulated variables, flags and inventory are not rolled back.
    FHistory.removeLast();
    GoToNode(id);
    // Removes the newest log line after the revisit.
    if (!FLog.isEmpty())
        FLog.removeLast();
}

void TPreviewEngine::Restart()
{
    // Unlike Start, this takes no explicit node and leaves FCloseRequested as it is.
    ResetSimulation();
    if (FProject && !FProject->StartNodeID().isEmpty())
        GoToNode(FProject->StartNodeID());
    else if (FProject && FProject->NodeCount() > 0)
        GoToNode(FProject->NodeAt(0)->ID());
}

// ---------------------------------------------------------------- conditions

bool TPreviewEngine::EvaluateCondition(const TCondition& c)
{
    // The condition's Value is read as a decimal; anything else counts as 0.
    const qint32 expected = DecimalOr(c.Value, 0);
    qint32 actual = 0;
    switch (c.CondType) {
    case ctSkillCheck: actual = GetSimSkill(c.Variable); break;
    // Stats are looked up among the variables under a "STAT_" prefix.
    case ctStatCheck: actual = GetSimVar(QStringLiteral("STAT_") + c.Variable); break;
    case ctReputation: actual = FSimReputation; break;
    case ctKarma: actual = FSimKarma; break;
    case ctGlobalVar:
    case ctLocalVar: actual = GetSimVar(c.Variable); break;
    case ctQuestFlag: actual = FSimQuestFlags.value(c.Variable, 0); break;
    // Inventory ignores the operator and value and tests only whether the item is held.
    case ctInventory: return InventoryHolds(c.Variable);
    // Time of day is always 0 in the preview.
    case ctTimeOfDay: actual = 0; break;
    // Companions are simulated as inventory items named with a "COMPANION_" prefix.
    case ctCompanion: return InventoryHolds(QStringLiteral("COMPANION_") + c.Variable);
    // Passes when the draw is under Value; for example Value 30 passes on draws 0 to 29 of
    // Below(100).
    case ctRandom: return Random().Below(100) < expected;
    }
    switch (c.Operator) {
    case coEQ: return actual == expected;
    case coNEQ: return actual != expected;
    case coLT: return actual < expected;
    case coGT: return actual > expected;
    case coLTE: return actual <= expected;
    case coGTE: return actual >= expected;
    }
    // An operator outside the enum fails the condition.
    return false;
}

bool TPreviewEngine::EvaluateNodeConditions(const TDialogueNode& node)
{
    const QVector<TCondition>& conditions = node.Conditions();
    if (conditions.isEmpty())
        return true;
    // Conditions combine strictly left to right with no precedence, and the first one's BoolOp is
    // unused. For example, A, OR B, AND C gives (A || B) && C. Every condition is evaluated, so
    // each random condition draws every time.
    bool result = EvaluateCondition(conditions.first());
    for (int i = 1; i < conditions.size(); ++i) {
        const bool r = EvaluateCondition(conditions[i]);
        switch (conditions[i].BoolOp) {
        case boAND: result = result && r; break;
        case boOR: result = result || r; break;
        // NOT means "and not": the running result stays true only if this condition fails.
        case boNOT: result = result && !r; break;
        }
    }
    return result;
}

bool TPreviewEngine::MeetsIntelligence(const TPlayerOption& option) const
{
    const qint64 required = option.IntelligenceRequired;
    // A positive requirement is a minimum; a negative one is a maximum, e.g. -3 allows
    // intelligence up to 3.
    if (required > 0)
        return FSimIntelligence >= required;
    if (required < 0)
        return FSimIntelligence <= -required;
    return true;
}

bool TPreviewEngine::IsOptionAvailable(const TPlayerOption& option)
{
    // Reputation under 1 means no requirement.
    if (option.ReputationRequired >= 1 && FSimReputation < option.ReputationRequired)
        return false;
    // Karma under -999 means no requirement; for example -1000 switches the check off.
    if (option.KarmaRequired >= -999 && FSimKarma < option.KarmaRequired)
        return false;
    if (!option.ItemRequired.isEmpty() && !InventoryHolds(option.ItemRequired))
        return false;
    for (const TCondition& c : option.Conditions)
        if (!EvaluateCondition(c))
            return false;
    // An option with a guard is available only while SetGuardsHold has turned guards on.
    if (!option.Guard.isEmpty() && !FGuardsHold)
        return false;
    return true;
}

int TPreviewEngine::SkillCheckChance(qint32 skillValue, qint32 difficulty)
{
    // 50 plus skill minus difficulty, clamped to 5..95. For example, skill 40 against 60 gives 30,
    // and skill 100 against 10 gives 140, clamped to 95. The qint64 keeps the sum from
    // overflowing.
    const qint64 chance = qint64(skillValue) - qint64(difficulty) + 50;
    return int(std::clamp<qint64>(chance, 5, 95));
}

bool TPreviewEngine::RollSkillCheck(const TSkillCheck& check)
{
    FLastChance = SkillCheckChance(GetSimSkill(SkillName(check.Skill)), check.Difficulty);
    // The roll runs from 1 to 100, and it passes when it is at most the chance.
    FLastRoll = 1 + Random().Below(100);
    return FLastRoll <= FLastChance;
}

qint32 TPreviewEngine::GetSimSkill(const QString& name) const { return FSimSkills.value(name, 40); }

qint32 TPreviewEngine::GetSimVar(const QString& key) const { return FSimVars.value(key, 0); }

bool TPreviewEngine::InventoryHolds(const QString& item) const
{
    // Items match regardless of letter case, so "Rope" finds "rope".
    return FSimInventory.contains(item, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------- history, log

void TPreviewEngine::AddHistory(const TDialogueNode& node, const QString& choice)
{
    TPreviewHistory record;
    record.NodeID = node.ID();
    record.NodeType = node.NodeType();
    record.Speaker = node.Speaker().isEmpty() ? NPCName() : node.Speaker();
    record.Text = node.Text();
    record.ChoiceMade = choice;
    FHistory.append(record);
    // History is always recorded, but the log gets a history line only for nodes with visible
    // text.
    if (IsBlank(node.Text()))
        return;
    TPreviewLogLine line;
    line.IsHistory = true;
    // NPC lines show the speaker and 60 characters. Other nodes show the choice made, or else
    // their type and 50 characters of text.
    if (node.NodeType() == ntNPCDialogue)
        line.Text = QStringLiteral("[NPC] ") + record.Speaker + QStringLiteral(": ") + node.Text().left(60);
    else if (!choice.isEmpty())
        line.Text = QStringLiteral("[PLY] ") + choice.left(60);
    else
        line.Text = QLatin1Char('[') + TypeName(node.NodeType()) + QStringLiteral("] ") + node.Text().left(50);
    FLog.append(line);
}

void TPreviewEngine::LogLine(const QString& text, TPreviewColorRole color)
{
    TPreviewLogLine line;
    // Ordinary log lines are indented two spaces, which sets them apart from history lines.
    line.Text = QStringLiteral("  ") + text;
    line.Color = color;
    FLog.append(line);
}

// ---------------------------------------------------------------- inspector

QVector<QPair<QString, qint32>> TPreviewEngine::GlobalVarRows() const
{
    QVector<QPair<QString, qint32>> rows;
    for (auto it = FSimVars.cbegin(); it != FSimVars.cend(); ++it)
        rows.append({it.key(), it.value()});
    // The three fixed rows come after the variables; EditGlobalVarRow maps these same captions
    // back to their fields.
    rows.append({QStringLiteral("KARMA"), FSimKarma});
    rows.append({QStringLiteral("REPUTATION"), FSimReputation});
    rows.append({QStringLiteral("INTELLIGENCE"), FSimIntelligence});
    return rows;
}

QVector<QPair<QString, qint32>> TPreviewEngine::SkillRows() const
{
    QVector<QPair<QString, qint32>> rows;
    // Lists each skill in the name table's order, so a skill stored under another name is not
    // shown.
    for (const char* name : SkillNames)
        rows.append({QString::fromLatin1(name), GetSimSkill(QString::fromLatin1(name))});
    return rows;
}

QVector<QStringList> TPreviewEngine::QuestFlagRows() const
{
    QVector<QStringList> rows;
    for (auto it = FSimQuestFlags.cbegin(); it != FSimQuestFlags.cend(); ++it)
        rows.append({it.key(), QString::number(it.value()), QStringLiteral("ACTIVE")});
    return rows;
}

bool TPreviewEngine::EditGlobalVarRow(const QString& caption, const QString& answer, qint32* stored)
{
    // An empty answer changes nothing and returns false.
    if (answer.isEmpty())
        return false;
    // A non-numeric answer stores 0; any caption other than the three fixed ones sets or creates a
    // variable.
    const qint32 value = DecimalOr(answer, 0);
    if (caption == QLatin1String("KARMA"))
        FSimKarma = value;
    else if (caption == QLatin1String("REPUTATION"))
        FSimReputation = value;
    else if (caption == QLatin1String("INTELLIGENCE"))
        FSimIntelligence = value;
    else
        FSimVars[caption] = value;
    if (stored)
        *stored = value;
    return true;
}

bool TPreviewEngine::EditSkillRow(const QString& name, const QString& answer, qint32* stored)
{
    if (answer.isEmpty())
        return false;
    // A non-numeric answer resets the skill to 40.
    const qint32 value = DecimalOr(answer, 40);
    FSimSkills[name] = value;
    if (stored)
        *stored = value;
    return true;
}

bool TPreviewEngine::AddInventoryItem(const QString& text)
{
    // The item is trimmed, and duplicates are kept as separate entries.
    const QString item = text.trimmed();
    if (item.isEmpty())
        return false;
    FSimInventory.append(item);
    return true;
}

bool TPreviewEngine::RemoveInventoryItem(int index)
{
    // An index outside the inventory removes nothing and returns false.
    if (index < 0 || index >= FSimInventory.size())
        return false;
    FSimInventory.removeAt(index);
    return true;
}
