// The preview engine: walks through small dialogues with fixed or seeded
// draws, which options show for given state, where choices lead, skill
// checks and random conditions, Back and Restart, end of a dialogue, and
// cycles and dead links that must end with a message instead of a hang.

#include "preview/PreviewSystem.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup whenever a QString comparison fails,
// so failure messages print the text in quotes instead of a byte dump of the object.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Hands out the draws a test queues, and counts them.
class TScriptedRandom : public IPreviewRandom {
public:
    // Queued draws, handed out front first; a test fills this before the call that should draw,
    // for example Draws = {29, 30} makes the next two Below calls return 29 and then 30.
    std::deque<int> Draws;
    // Counts every call to Below, including calls that find the queue empty, so tests can prove
    // that no draw happened (Taken == 0) or that an exact number of draws was taken.
    int Taken = 0;
    // Returns the next queued draw, or 0 once the queue is empty, so code that draws without the
    // test queuing anything still gets a valid value in range.
    int Below(int n) override
    {
        ++Taken;
        if (Draws.empty())
            return 0;
        const int v = Draws.front();
        Draws.pop_front();
        // A queued value must lie in [0, n) for the caller's n; queuing 99 where the engine asks
        // for Below(30) fails the test instead of passing an impossible draw through.
        EXPECT_LT(v, n);
        return v;
    }
};

// Builds one condition from UTF-8 literals; join is the operator that combines this condition with
// the result of the conditions before it, and it is ignored on the first condition of a list.
TCondition Cond(TConditionType type, const char* variable, TConditionOperator op, const char* value,
                TBoolOp join = boAND)
{
    TCondition c;
    c.CondType = type;
    c.Variable = QString::fromUtf8(variable);
    c.Operator = op;
    c.Value = QString::fromUtf8(value);
    c.BoolOp = join;
    return c;
}

// Fixture with one project, one scripted random source and an engine bound to both; project and
// random are declared before engine, so they are constructed before it and destroyed after it.
struct Dialogue {
    TDialogueProject project;
    TScriptedRandom random;
    TPreviewEngine engine{&project, &random};

    // The start log prints these two names ("Project: Den Trader", "NPC: Brana"), and the NPC name
    // is the speaker whenever a node sets none.
    Dialogue()
    {
        project.SetName(QStringLiteral("Den Trader"));
        project.SetNPCName(QStringLiteral("Brana"));
    }
    // The project assigns IDs in the order nodes are added; the tests rely on this, expecting the
    // first node to be Node001 and the third to be Node003.
    TDialogueNode* Add(TNodeType type, const char* text = "")
    {
        TDialogueNode* n = project.AddNode(type);
        n->SetText(QString::fromUtf8(text));
        return n;
    }
    // A null target leaves TargetNodeID empty; choosing such an option logs "(Option has no target
    // node)" and stays on the node.
    TPlayerOption* Option(TDialogueNode* from, const char* text, const TDialogueNode* to)
    {
        TPlayerOption* o = from->AddOption();
        o->Text = QString::fromUtf8(text);
        o->TargetNodeID = to ? to->ID() : QString();
        return o;
    }
    // Captions of the current entries in screen order, including the trailing "Goodbye." entry.
    QStringList Captions() const
    {
        QStringList c;
        for (const auto& e : engine.Entries())
            c << e.Caption;
        return c;
    }
    // Texts of all log lines, without their colours or history flags.
    QStringList LogTexts() const
    {
        QStringList l;
        for (const auto& line : engine.Log())
            l << line.Text;
        return l;
    }
    // Exact match against whole log lines, so the leading spaces of engine messages must be part
    // of the text.
    bool Logged(const QString& text) const { return LogTexts().contains(text); }
    // Index of the entry with exactly this caption, or -1 when there is none; ChooseEntry refuses
    // -1, so a misspelled caption makes the step fail instead of choosing something else.
    int Position(const char* caption) const { return int(Captions().indexOf(QString::fromUtf8(caption))); }
};

} // namespace

// ---------------------------------------------------------------- start

TEST(PreviewEngine, StartResetsAndPicksTheStartNode)
{
    // Three nodes check the order in which Start picks its node: explicit id, then the project's
    // start id, then the first node added.
    Dialogue d;
    TDialogueNode* a = d.Add(ntNPCDialogue, "First");
    TDialogueNode* b = d.Add(ntNPCDialogue, "Second");
    TDialogueNode* c = d.Add(ntNPCDialogue, "Third");
    // Project globals are stored as text; the engine parses them into numbers when the simulation
    // starts.
    d.project.GlobalVars().insert(QStringLiteral("GVAR_DEN_STATUS"), QStringLiteral("3"));
    d.project.GlobalVars().insert(QStringLiteral("GVAR_BAD"), QStringLiteral("lots"));

    // No id given and no project start id: Start falls back to a, the first node added.
    d.engine.Start(QString());
    EXPECT_EQ(d.engine.CurrentNode(), a);
    // A project start id wins over the first node once set.
    d.project.SetStartNodeID(b->ID());
    d.engine.Start(QString());
    EXPECT_EQ(d.engine.CurrentNode(), b);
    // An id passed to Start wins over the project's start id.
    d.engine.Start(c->ID());
    EXPECT_EQ(d.engine.CurrentNode(), c);

    // Each Start clears the log: after three starts, the banner is still the first line and the
    // third node's text follows right after the header.
    const QStringList log = d.LogTexts();
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log[0], QStringLiteral("  === SIMULATION STARTED ==="));
    EXPECT_EQ(d.engine.Log()[0].Color, pcColorSuccess);
    EXPECT_EQ(log[1], QStringLiteral("  Project: Den Trader"));
    EXPECT_EQ(log[2], QStringLiteral("  NPC: Brana"));
    EXPECT_EQ(d.engine.Log()[2].Color, pcTextDim);
    EXPECT_EQ(log[3], QStringLiteral("[NPC] Brana: Third"));
    // The node's own text line is a history line, unlike the three header lines before it.
    EXPECT_TRUE(d.engine.Log()[3].IsHistory);

    // "3" parses to 3, while "lots" is not a number and reads as 0.
    EXPECT_EQ(d.engine.GetSimVar(QStringLiteral("GVAR_DEN_STATUS")), 3);
    EXPECT_EQ(d.engine.GetSimVar(QStringLiteral("GVAR_BAD")), 0);
    // Every skill starts at 40, one per name in SkillNames.
    EXPECT_EQ(d.engine.SimSkills().size(), SkillTypeCount);
    for (const char* name : SkillNames)
        EXPECT_EQ(d.engine.GetSimSkill(QString::fromLatin1(name)), 40);
    EXPECT_EQ(d.engine.SimKarma(), 0);
    EXPECT_EQ(d.engine.SimReputation(), 0);
    // The window title joins a fixed label and the project name with two spaces around the dash.
    EXPECT_EQ(PreviewWindowTitle(d.project), QStringLiteral("Dialogue Preview  -  Den Trader"));
}

TEST(PreviewEngine, EmptyProjectOpensWithNoNode)
{
    // No nodes at all: every query must still answer without a current node.
    Dialogue d;
    // With the NPC name cleared and no node, SpeakerName falls back to "Unknown" and NodeInfo
    // shows a dash.
    d.project.SetNPCName(QString());
    d.engine.Start(QString());
    EXPECT_EQ(d.engine.CurrentNode(), nullptr);
    EXPECT_EQ(d.engine.SpeakerName(), QStringLiteral("Unknown"));
    EXPECT_EQ(d.engine.NodeInfo(), QStringLiteral("Node: -"));
    EXPECT_TRUE(d.engine.Entries().isEmpty());
    // No entries exist, so choosing entry 0 does nothing and logs nothing.
    d.engine.ChooseEntry(0);
    TPreviewOptionEntry cont;
    cont.Action = paContinue;
    // A Continue action with no current node is refused with an error line instead of moving
    // anywhere.
    d.engine.ChooseOption(cont);
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  ERROR: No current node selected"));
    // A null node passed to ShowNode is logged as an error.
    d.engine.ShowNode(nullptr);
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  ERROR: Invalid node reference"));
    // Restart on an empty project again leaves no current node.
    d.engine.Restart();
    EXPECT_EQ(d.engine.CurrentNode(), nullptr);
}

TEST(PreviewEngine, UnknownStartNodeIsReported)
{
    // A start id naming no node leaves the engine with no current node and logs the missing id in
    // the error colour.
    Dialogue d;
    d.Add(ntNPCDialogue, "Hi");
    d.engine.Start(QStringLiteral("Node999"));
    EXPECT_EQ(d.engine.CurrentNode(), nullptr);
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  ERROR: Node not found: Node999"));
    EXPECT_EQ(d.engine.Log().last().Color, pcColorError);
}

// ---------------------------------------------------------------- node kinds

TEST(PreviewEngine, EachNodeKindShowsItsPane)
{
    // One node kind, the pane text it should show and the colour role of that pane.
    struct Row {
        TNodeType type;
        const char* expectedPane;
        TPreviewColorRole color;
    };
    // Pane texts join lines with "\r\n". A conditional node with no conditions reports 0 of them
    // and MET, as an empty list holds; the script pane lists enabled scripts only, each under its
    // event name, with seOnNodeEnter for a script whose event was not set.
    const Row rows[] = {
        {ntNPCDialogue, "Welcome.", pcAccentPrimary},
        {ntPlayerReply, "[Player Response Options]", pcColorSuccess},
        {ntConditional, "[Conditional Branch]\r\nEvaluating 0 condition(s)...\r\n-> Condition MET", pcColorWarning},
        {ntRandom, "[Random Branch - Weight: 0]", pcColorInfo},
        {ntScript, "[Script Node]\r\n\r\n[seOnNodeEnter]\r\nset_local_var(1, 2);\r\n[seOnDialogueEnd]\r\nx", pcColorInfo},
        {ntCombatTrigger, "COMBAT TRIGGERED\r\nattack(dude)\r\n\r\n[Dialogue ends - combat begins]", pcColorError},
        {ntQuestUpdate, "QUEST UPDATE\r\nQuest: q_den\r\nFlag: done", pcColorInfo},
        {ntTrade, "BARTER / TRADE SCREEN\r\n[Trade interface would open here]", pcAccentSecondary},
        {ntEndDialogue, "[ DIALOGUE ENDS ]", pcTextDim},
        {ntComment, "// Comment node: writer's note", pcTextDim},
    };
    // A fresh Dialogue per row, so the single node is always Node001.
    for (const Row& row : rows) {
        Dialogue d;
        TDialogueNode* n = d.Add(row.type, "Welcome.");
        // Every node gets every field; each kind's pane must pick only its own fields, for example
        // an NPC node shows just its text.
        n->SetRandomWeight(0);
        n->SetCombatScript(QStringLiteral("attack(dude)"));
        n->SetQuestID(QStringLiteral("q_den"));
        n->SetQuestFlag(QStringLiteral("done"));
        n->SetComment(QStringLiteral("writer's note"));
        TNodeScript* s1 = n->AddScript();
        s1->ScriptCode = QStringLiteral("set_local_var(1, 2);");
        // A disabled script between two enabled ones must be left out of the script pane.
        TNodeScript* off = n->AddScript();
        off->IsEnabled = false;
        off->ScriptCode = QStringLiteral("never shown");
        TNodeScript* s2 = n->AddScript();
        s2->EventType = seOnDialogueEnd;
        s2->ScriptCode = QStringLiteral("x");
        // A node speaker overrides the NPC name for every kind, including non-dialogue ones.
        n->SetSpeaker(QStringLiteral("Guard"));
        d.engine.Start(QString());
        // NodeTypeNames is indexed by the node type and supplies the type name both for NodeInfo
        // and for the failure message.
        const QString typeName = QString::fromLatin1(NodeTypeNames[row.type]);
        EXPECT_EQ(d.engine.PaneText(), QString::fromUtf8(row.expectedPane)) << typeName.toStdString();
        EXPECT_EQ(d.engine.PaneColor(), row.color) << typeName.toStdString();
        EXPECT_EQ(d.engine.NodeInfo(), QStringLiteral("Node: Node001  Type: ") + typeName);
        EXPECT_EQ(d.engine.SpeakerName(), QStringLiteral("Guard"));
        EXPECT_EQ(d.engine.CurrentNode(), n);
    }
}

TEST(PreviewEngine, NodeLineSpeakerAndPortrait)
{
    Dialogue d;
    // Whitespace-only text counts as no text: the pane shows a placeholder and no history line is
    // logged.
    TDialogueNode* n = d.Add(ntNPCDialogue, "   ");
    // An 18-character id is cut to its first 14 characters in NodeInfo: "N_0123456789AB".
    n->SetID(QStringLiteral("N_0123456789ABCDEF"));
    n->SetPortraitFile(QStringLiteral("art/brana.png"));
    d.engine.Start(QString());
    EXPECT_EQ(d.engine.NodeInfo(), QStringLiteral("Node: N_0123456789AB  Type: NPC Dialogue"));
    EXPECT_EQ(d.engine.PaneText(), QStringLiteral("(no dialogue text)"));
    // No node speaker set, so the NPC name from the fixture is used.
    EXPECT_EQ(d.engine.SpeakerName(), QStringLiteral("Brana"));
    EXPECT_EQ(d.engine.PortraitFile(), QStringLiteral("art/brana.png"));
    // Blank text: no history line; no options and no next: the branch ends.
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  (No further options - dialogue branch ends)"));
    // No options and no next node: only the Goodbye entry remains.
    EXPECT_EQ(d.Captions(), QStringList{QStringLiteral("Goodbye.")});
    // The visit still adds a history record even though no text line was logged.
    ASSERT_EQ(d.engine.History().size(), 1);
    EXPECT_EQ(d.engine.History()[0].Speaker, QStringLiteral("Brana"));
}

TEST(PreviewEngine, QuestUpdateSetsTheFlag)
{
    // Quest id and flag text, whether the flag is set, and the value expected when it is.
    struct Row { const char* id; const char* flag; bool set; int value; };
    // A non-number flag such as "done" and an empty flag both store 1; " -2" parses despite its
    // leading space; an empty quest id stores nothing even with a numeric flag.
    const Row rows[] = {{"q_den", "done", true, 1}, {"q_den", "5", true, 5}, {"q_den", "", true, 1},
                        {"q_den", " -2", true, -2}, {"", "7", false, 0}};
    for (const Row& row : rows) {
        Dialogue d;
        TDialogueNode* n = d.Add(ntQuestUpdate);
        n->SetQuestID(QString::fromUtf8(row.id));
        n->SetQuestFlag(QString::fromUtf8(row.flag));
        d.engine.Start(QString());
        // Looked up by the row's quest id, which is empty in the last row.
        EXPECT_EQ(d.engine.SimQuestFlags().contains(QString::fromUtf8(row.id)), row.set) << row.flag;
        if (row.set) {
            EXPECT_EQ(d.engine.SimQuestFlags().value(QString::fromUtf8(row.id)), row.value) << row.flag;
            ASSERT_EQ(d.engine.QuestFlagRows().size(), 1);
            // Each quest row shows the id, the value as text and the state ACTIVE.
            EXPECT_EQ(d.engine.QuestFlagRows()[0],
                      (QStringList{QString::fromUtf8(row.id), QString::number(row.value), QStringLiteral("ACTIVE")}));
        }
    }
}

// ---------------------------------------------------------------- options

TEST(PreviewEngine, WhichOptionsShow)
{
    // One node with eight options, each testing one reason an option is shown, greyed or left out.
    Dialogue d;
    TDialogueNode* n = d.Add(ntNPCDialogue, "What do you want?");
    TDialogueNode* t = d.Add(ntNPCDialogue, "Target");
    d.Option(n, "Plain", t);
    TPlayerOption* hiddenOk = d.Option(n, "Hidden, met", t);
    hiddenOk->IsHidden = true;
    // GVAR_DEN is 2 at start, so ">= 2" holds and this hidden option shows.
    hiddenOk->Conditions << Cond(ctGlobalVar, "GVAR_DEN", coGTE, "2");
    TPlayerOption* hiddenNo = d.Option(n, "Hidden, not met", t);
    hiddenNo->IsHidden = true;
    // ">= 3" fails at 2; being hidden, the option is left out entirely.
    hiddenNo->Conditions << Cond(ctGlobalVar, "GVAR_DEN", coGTE, "3");
    TPlayerOption* visibleNo = d.Option(n, "Needs Speech 50", t);
    // Not hidden, so a failed condition shows the option greyed as NOT AVAILABLE instead of
    // leaving it out.
    visibleNo->Conditions << Cond(ctSkillCheck, "Speech", coGTE, "50");
    TPlayerOption* checked = d.Option(n, "Persuade", t);
    // A skill check is not a requirement: the option stays available, is tagged with the skill and
    // the difficulty 30 with a percent sign, and shows in the warning colour.
    checked->HasSkillCheck = true;
    checked->SkillCheck.Skill = skBarter;
    checked->SkillCheck.Difficulty = 30;
    TPlayerOption* item = d.Option(n, "Give the key", t);
    // Missing item: the caption names the item and the option is greyed.
    item->ItemRequired = QStringLiteral("Den Key");
    TPlayerOption* karma = d.Option(n, "Good guy", t);
    // Karma starts at 0, below the required 10.
    karma->KarmaRequired = 10;
    TPlayerOption* rep = d.Option(n, "Famous", t);
    // Reputation starts at 0, below the required 1.
    rep->ReputationRequired = 1;

    d.project.GlobalVars().insert(QStringLiteral("GVAR_DEN"), QStringLiteral("2"));
    d.engine.Start(QString());
    const QStringList expected = {
        QStringLiteral("1.  Plain"),
        QStringLiteral("2.  Hidden, met"),
        // 3 is hidden and not met: left out, its number leaves a gap.
        QStringLiteral("4.  Needs Speech 50  -- NOT AVAILABLE"),
        QStringLiteral("5.  Persuade  [Barter 30%]"),
        QStringLiteral("6.  Give the key  (requires: Den Key)  -- NOT AVAILABLE"),
        QStringLiteral("7.  Good guy  -- NOT AVAILABLE"),
        QStringLiteral("8.  Famous  -- NOT AVAILABLE"),
        QStringLiteral("Goodbye.")};
    // Caption numbers follow option positions in the node, not positions in the list of entries.
    EXPECT_EQ(d.Captions(), expected);
    const auto& e = d.engine.Entries();
    EXPECT_TRUE(e[0].Enabled);
    EXPECT_EQ(e[0].Color, pcTextPrimary);
    // The hint names the option's target node.
    EXPECT_EQ(e[0].Hint, QStringLiteral("Target: Node002"));
    EXPECT_FALSE(e[2].Enabled);
    EXPECT_EQ(e[2].Color, pcTextDisabled);
    EXPECT_EQ(e[3].Color, pcColorWarning);
    // OptionIndex is 0-based within the node: Persuade is the fifth option, so 4, while it is the
    // fourth entry on screen.
    EXPECT_EQ(e[3].OptionIndex, 4);
    // The Goodbye entry is dim and ends the dialogue.
    EXPECT_EQ(e[7].Color, pcTextDim);
    EXPECT_EQ(e[7].Action, paEnd);
    // Digit keys follow the caption numbers: 3 is left out, Goodbye is 9.
    EXPECT_EQ(d.engine.EntryForKeyNumber(2), 1);
    EXPECT_EQ(d.engine.EntryForKeyNumber(3), -1);
    EXPECT_EQ(d.engine.EntryForKeyNumber(4), 2);
    EXPECT_EQ(d.engine.EntryForKeyNumber(9), 7);

    // The same node with more state: everything becomes available.
    d.engine.SetSimSkill(QStringLiteral("Speech"), 50);
    // Item matching ignores surrounding spaces and case: "  den key " satisfies "Den Key".
    d.engine.AddInventoryItem(QStringLiteral("  den key "));
    d.engine.SetSimKarma(10);
    d.engine.SetSimReputation(1);
    // GVAR_DEN = 3 now satisfies the hidden ">= 3" option, which appears as 3.
    d.engine.SetSimVar(QStringLiteral("GVAR_DEN"), 3);
    // State changes do not rebuild the entries on their own; going to the node again does.
    d.engine.GoToNode(n->ID());
    // All eight options plus Goodbye.
    EXPECT_EQ(d.Captions().size(), 9);
    for (const auto& entry : d.engine.Entries())
        EXPECT_TRUE(entry.Enabled) << entry.Caption.toStdString();
    EXPECT_EQ(d.Captions()[2], QStringLiteral("3.  Hidden, not met"));
}

// A guard in the game's script language is not evaluated: the option is
// marked conditional with the guard as its hint, and the writer's switch
// decides whether it holds.
TEST(PreviewEngine, ScriptGuardsHoldAsTheWriterSays)
{
    // One plain option and two options guarded by script text, one of them hidden.
    Dialogue d;
    TDialogueNode* n = d.Add(ntNPCDialogue, "Well?");
    TDialogueNode* t = d.Add(ntNPCDialogue, "Target");
    d.Option(n, "Plain", t);
    TPlayerOption* guarded = d.Option(n, "Quest", t);
    guarded->Guard = QStringLiteral("global_var(GVAR_WELL_QUEST) == 1");
    TPlayerOption* hidden = d.Option(n, "Secret", t);
    hidden->Guard = QStringLiteral("dude_is_male");
    hidden->IsHidden = true;
    d.engine.Start(QString());
    // Guards hold by default, so both guarded options show and stay enabled.
    EXPECT_TRUE(d.engine.GuardsHold());
    EXPECT_EQ(d.Captions(), (QStringList{QStringLiteral("1.  Plain"), QStringLiteral("2.  Quest  (conditional)"),
                                         QStringLiteral("3.  Secret  (conditional)"), QStringLiteral("Goodbye.")}));
    EXPECT_TRUE(d.engine.Entries()[1].Enabled);
    // The hint quotes the guard text unchanged after "If: ".
    EXPECT_EQ(d.engine.Entries()[1].Hint, QStringLiteral("If: global_var(GVAR_WELL_QUEST) == 1"));

    // Switched off, the shown options of the current node follow at once.
    d.engine.SetGuardsHold(false);
    // With guards failing, the visible guarded option is greyed and the hidden one is left out,
    // rebuilt without another GoToNode.
    EXPECT_EQ(d.Captions(), (QStringList{QStringLiteral("1.  Plain"),
                                         QStringLiteral("2.  Quest  (conditional)  -- NOT AVAILABLE"),
                                         QStringLiteral("Goodbye.")}));
    EXPECT_FALSE(d.engine.Entries()[1].Enabled);
    // The switch is the writer's, not part of the simulated state.
    d.engine.Restart();
    // Restart resets the simulated state but keeps the guard switch as set.
    EXPECT_FALSE(d.engine.GuardsHold());
}

TEST(PreviewEngine, RequirementEdges)
{
    // Karma and reputation required, the simulated values, and whether the option is available.
    struct Row { int karmaReq; int repReq; int karma; int rep; bool available; };
    // Karma -1000 means no requirement even at -5000; any other karma value is a minimum, so -999
    // fails at -1000 and 0 fails at -50. Reputation 0 or below asks for nothing: -10 passes both 0
    // and -5, while 1 needs at least 1.
    const Row rows[] = {
        {-1000, 0, -5000, -5000, true}, // defaults: no requirement
        {-999, 0, -1000, 0, false},     {-999, 0, -999, 0, true},
        {0, 0, -50, 0, false},          {0, 0, 0, 0, true},
        {-1000, 1, 0, 0, false},        {-1000, 1, 0, 1, true},
        {-1000, 0, 0, -10, true},       {-1000, -5, 0, -10, true},
    };
    for (const Row& row : rows) {
        Dialogue d;
        // A bare option belonging to no node: IsOptionAvailable checks it from the option alone.
        TPlayerOption o;
        o.KarmaRequired = row.karmaReq;
        o.ReputationRequired = row.repReq;
        d.engine.SetSimKarma(row.karma);
        d.engine.SetSimReputation(row.rep);
        EXPECT_EQ(d.engine.IsOptionAvailable(o), row.available)
            << row.karmaReq << " " << row.repReq << " " << row.karma << " " << row.rep;
    }
}

TEST(PreviewEngine, IntelligenceRequirementHidesTheOption)
{
    // Requirement n above 0: shown from n up; below 0: shown only up to |n|
    // (the games' LOW_IQ is -3); 0: always.
    struct Row { int required; int intelligence; bool shown; };
    // The qint32 extremes are included: the smallest shows the option at intelligence 10 and the
    // largest hides it.
    const Row rows[] = {
        {0, 1, true},   {0, 10, true},
        {4, 3, false},  {4, 4, true},   {4, 5, true},
        {6, 5, false},  {6, 6, true},   {10, 9, false}, {10, 10, true},
        {-3, 1, true},  {-3, 3, true},  {-3, 4, false}, {-3, 5, false},
        {-1, 1, true},  {-1, 2, false}, {-5, 5, true},  {-5, 6, false},
        {std::numeric_limits<qint32>::min(), 10, true}, {std::numeric_limits<qint32>::max(), 10, false},
    };
    for (const Row& row : rows) {
        Dialogue d;
        TDialogueNode* n = d.Add(ntNPCDialogue, "Hm?");
        // The option targets its own node, so each row needs just this one node.
        d.Option(n, "Plain", n);
        d.Option(n, "Clever", n)->IntelligenceRequired = row.required;
        d.engine.SetSimIntelligence(row.intelligence);
        // Intelligence is set first, then GoToNode rebuilds the entries with it.
        d.engine.GoToNode(n->ID());
        const QStringList shown = {QStringLiteral("1.  Plain"), QStringLiteral("Goodbye.")};
        // Three captions means Plain, Clever and Goodbye, so Clever was shown.
        EXPECT_EQ(d.Captions().size() == 3, row.shown) << row.required << " at intelligence " << row.intelligence;
        if (!row.shown)
            EXPECT_EQ(d.Captions(), shown) << "left out, not greyed: " << row.required;
        else
            EXPECT_TRUE(d.engine.Entries()[1].Enabled);
    }
}

TEST(PreviewEngine, IntelligenceStartsAtFiveAndIsAnInspectorRow)
{
    // Intelligence starts at 5: a low-intelligence option (-3, shown only up to 3) is left out and
    // a minimum of 4 is met.
    Dialogue d;
    TDialogueNode* n = d.Add(ntNPCDialogue, "Hm?");
    d.Option(n, "Dumb", n)->IntelligenceRequired = -3;
    d.Option(n, "Average", n)->IntelligenceRequired = 4;
    d.engine.Start(QString());
    EXPECT_EQ(d.engine.SimIntelligence(), 5);
    // Average keeps its number 2 because the left-out option 1 still uses number 1.
    EXPECT_EQ(d.Captions(), (QStringList{QStringLiteral("2.  Average  [INT 4]"), QStringLiteral("Goodbye.")}));
    // Intelligence is the last inspector row after variables, karma and reputation.
    EXPECT_EQ(d.engine.GlobalVarRows().last(), qMakePair(QStringLiteral("INTELLIGENCE"), 5));

    qint32 stored = 0;
    // Editing the INTELLIGENCE row changes the stat itself and reports the stored value through
    // the pointer.
    EXPECT_TRUE(d.engine.EditGlobalVarRow(QStringLiteral("INTELLIGENCE"), QStringLiteral("2"), &stored));
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(d.engine.SimIntelligence(), 2);
    // No variable named INTELLIGENCE is created by that edit.
    EXPECT_TRUE(d.engine.SimVars().isEmpty()) << "the stat is not a variable";
    d.engine.GoToNode(n->ID());
    // At 2 the low option shows with "[INT <= 3]" and Average, needing 4, drops out.
    EXPECT_EQ(d.Captions(), (QStringList{QStringLiteral("1.  Dumb  [INT <= 3]"), QStringLiteral("Goodbye.")}));

    // Restart puts intelligence back to 5 like the rest of the simulated state.
    d.engine.Restart();
    EXPECT_EQ(d.engine.SimIntelligence(), 5);
}

TEST(PreviewEngine, ReactionAndIntelligenceTags)
{
    // Options combining reaction, intelligence, skill check and item tags, to fix the tag order in
    // captions.
    Dialogue d;
    TDialogueNode* n = d.Add(ntNPCDialogue, "Well?");
    d.Option(n, "Neutral, no requirement", n);
    // A good reaction adds "[Good]"; a neutral one adds nothing.
    d.Option(n, "Kind", n)->Reaction = rcGood;
    TPlayerOption* rude = d.Option(n, "Rude", n);
    rude->Reaction = rcBad;
    // Needs 5 at the starting intelligence 5, so Rude is shown with its INT tag.
    rude->IntelligenceRequired = 5;
    TPlayerOption* all = d.Option(n, "Everything", n);
    all->Reaction = rcGood;
    all->IntelligenceRequired = 4;
    all->HasSkillCheck = true;
    all->SkillCheck.Skill = skSpeech;
    all->SkillCheck.Difficulty = 60;
    // Badge is not held, so Everything is greyed even though its other needs are met.
    all->ItemRequired = QStringLiteral("Badge");
    TPlayerOption* numbered = d.Option(n, "Numbered and guarded", n);
    // The message number does not appear in the caption.
    numbered->MsgNumber = 104;
    numbered->Guard = QStringLiteral("global_var(GVAR_X) == 1");
    d.engine.Start(QString());
    // Tags follow a fixed order: skill check, intelligence, reaction, item required, then NOT
    // AVAILABLE.
    const QStringList expected = {
        QStringLiteral("1.  Neutral, no requirement"),
        QStringLiteral("2.  Kind  [Good]"),
        QStringLiteral("3.  Rude  [INT 5]  [Bad]"),
        QStringLiteral("4.  Everything  [Speech 60%]  [INT 4]  [Good]  (requires: Badge)  -- NOT AVAILABLE"),
        // The preview cannot run a script condition: the option is offered, marked conditional.
        QStringLiteral("5.  Numbered and guarded  (conditional)"),
        QStringLiteral("Goodbye.")};
    EXPECT_EQ(d.Captions(), expected);
    // Reaction tags do not change the colour: Kind and Rude stay in the primary text colour.
    EXPECT_EQ(d.engine.Entries()[1].Color, pcTextPrimary);
    EXPECT_EQ(d.engine.Entries()[2].Color, pcTextPrimary);
}

TEST(PreviewEngine, OnlyHiddenUnavailableOptionShowsGoodbye)
{
    // One hidden option that is unavailable, so it is left out and only Goodbye shows.
    Dialogue d;
    TDialogueNode* n = d.Add(ntNPCDialogue, "...");
    TPlayerOption* o = d.Option(n, "Secret", n);
    o->IsHidden = true;
    o->ItemRequired = QStringLiteral("Badge");
    d.engine.Start(QString());
    EXPECT_EQ(d.Captions(), QStringList{QStringLiteral("Goodbye.")});
    // Options exist, so no "branch ends" line.
    EXPECT_FALSE(d.Logged(QStringLiteral("  (No further options - dialogue branch ends)")));
}

TEST(PreviewEngine, ContinueEntryByNodeKind)
{
    // Node kind, whether the node also has an option, and whether a Continue entry comes first.
    struct Row { TNodeType type; bool hasOptions; bool continueShown; };
    // Continue is offered only for NPC, random and script nodes that have a next node and no
    // options; player reply, trade, quest and combat nodes never get it here.
    const Row rows[] = {
        {ntNPCDialogue, false, true}, {ntRandom, false, true},    {ntScript, false, true},
        {ntNPCDialogue, true, false}, {ntPlayerReply, false, false}, {ntTrade, false, false},
        {ntQuestUpdate, false, false}, {ntCombatTrigger, false, false},
    };
    for (const Row& row : rows) {
        Dialogue d;
        TDialogueNode* n = d.Add(row.type, "x");
        TDialogueNode* next = d.Add(ntNPCDialogue, "next");
        // Every row has a next node, so a missing Continue comes from the node kind or the option,
        // not a missing link.
        n->SetNextNodeID(next->ID());
        if (row.hasOptions)
            d.Option(n, "o", next);
        d.engine.Start(QString());
        ASSERT_FALSE(d.engine.Entries().isEmpty());
        const TPreviewOptionEntry& first = d.engine.Entries().first();
        EXPECT_EQ(first.Action == paContinue, row.continueShown) << int(row.type);
        if (row.continueShown) {
            EXPECT_EQ(first.Caption, QStringLiteral("->  [Continue]"));
            EXPECT_TRUE(first.Bold);
            EXPECT_EQ(first.Color, pcAccentPrimary);
            // The Continue hint is the bare id of the next node.
            EXPECT_EQ(first.Hint, next->ID());
            ASSERT_TRUE(d.engine.ChooseEntry(0));
            EXPECT_EQ(d.engine.CurrentNode(), next);
            // Record 0 is the starting node; record 1 is that node again carrying the choice
            // "[Continue]".
            EXPECT_EQ(d.engine.History()[1].ChoiceMade, QStringLiteral("[Continue]"));
        }
    }
}

// ---------------------------------------------------------------- walks

TEST(PreviewEngine, WalkThroughADialogue)
{
    // Brana greets; "Trade?" leads to a trade node, "Rumours?" to a node
    // with no target option, "Leave" to an end node.
    Dialogue d;
    // The start node names its speaker, and the later log line for Rumours expects Brana as that
    // speaker.
    TDialogueNode* greet = d.Add(ntNPCDialogue, "Welcome to my stall, stranger.");
    greet->SetSpeaker(QStringLiteral("Brana"));
    TDialogueNode* trade = d.Add(ntTrade);
    TDialogueNode* rumours = d.Add(ntNPCDialogue, "Raiders in the north.");
    TDialogueNode* bye = d.Add(ntEndDialogue, "Safe travels.");
    d.Option(greet, "Trade?", trade);
    d.Option(greet, "Rumours?", rumours);
    d.Option(greet, "Leave", bye);
    d.Option(rumours, "Thanks", nullptr);
    d.Option(rumours, "Where exactly?", nullptr)->TargetNodeID = QStringLiteral("Node404");

    // Caption to choose, node id expected after the choice, and the last log line expected.
    struct Step { const char* choose; const char* nodeAfter; const char* lastLog; };
    // Rumours moves on to Node003; on that node, Thanks has no target and Where exactly? names a
    // missing node, so both stay on Node003 with their own messages.
    const Step steps[] = {
        {"2.  Rumours?", "Node003", "[NPC] Brana: Raiders in the north."},
        {"1.  Thanks", "Node003", "  (Option has no target node)"},
        {"2.  Where exactly?", "Node003", "  ERROR: Node not found: Node404"},
    };
    d.engine.Start(QString());
    EXPECT_EQ(d.engine.CurrentNode(), greet);
    for (const Step& step : steps) {
        // Entries are found by caption, so the steps do not depend on where Continue or hidden
        // options shift positions.
        const int pos = d.Position(step.choose);
        ASSERT_GE(pos, 0) << step.choose;
        ASSERT_TRUE(d.engine.ChooseEntry(pos));
        EXPECT_EQ(d.engine.CurrentNode()->ID(), QString::fromUtf8(step.nodeAfter)) << step.choose;
        EXPECT_EQ(d.LogTexts().last(), QString::fromUtf8(step.lastLog)) << step.choose;
    }
    // The failed move left the node and its options on screen.
    EXPECT_EQ(d.Captions(), (QStringList{QStringLiteral("1.  Thanks"), QStringLiteral("2.  Where exactly?"),
                                         QStringLiteral("Goodbye.")}));
    // The choice itself is logged with the Player prefix.
    EXPECT_TRUE(d.Logged(QStringLiteral("  Player: Rumours?")));
    // A failed move still records the choice on the current node's history record.
    EXPECT_EQ(d.engine.History().last().ChoiceMade, QStringLiteral("Where exactly?"));

    d.engine.Restart();
    // After Restart the greeting's three options are back, so Leave is caption 3.
    ASSERT_TRUE(d.engine.ChooseEntry(d.Position("3.  Leave")));
    EXPECT_EQ(d.engine.CurrentNode(), bye);
    EXPECT_EQ(d.engine.PaneText(), QStringLiteral("[ DIALOGUE ENDS ]"));
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  --- Dialogue ended ---"));
    // Reaching an end node records "[Dialogue ended]" as the choice.
    EXPECT_EQ(d.engine.History().last().ChoiceMade, QStringLiteral("[Dialogue ended]"));
    // The end node keeps the previous node's entries on screen and does not
    // close the preview; "Goodbye." does.
    EXPECT_EQ(d.Captions().size(), 4);
    EXPECT_FALSE(d.engine.CloseRequested());
    int closes = 0;
    // The callback is set only now, so the count checks the single close request made by Goodbye.
    d.engine.OnCloseRequested = [&] { ++closes; };
    ASSERT_TRUE(d.engine.ChooseEntry(d.Position("Goodbye.")));
    EXPECT_TRUE(d.engine.CloseRequested());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(d.engine.PaneText(), QStringLiteral("[ YOU END THE CONVERSATION ]"));
    // After Goodbye there are no entries left to choose.
    EXPECT_TRUE(d.engine.Entries().isEmpty());
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  --- Player chose to end dialogue ---"));
}

TEST(PreviewEngine, StaleEntriesAfterEndNodeActOnTheEndNode)
{
    Dialogue d;
    // a offers two options, both leading to the same end node.
    TDialogueNode* a = d.Add(ntNPCDialogue, "a");
    TDialogueNode* end = d.Add(ntEndDialogue, "bye");
    d.Option(a, "one", end);
    d.Option(a, "two", end);
    d.engine.Start(QString());
    ASSERT_TRUE(d.engine.ChooseEntry(0));
    ASSERT_EQ(d.engine.CurrentNode(), end);
    // Log size before choosing a stale entry, to prove the choice logs nothing.
    const int logSize = d.engine.Log().size();
    // "2.  two" names option index 1, which the end node does not have.
    ASSERT_TRUE(d.engine.ChooseEntry(1));
    EXPECT_EQ(d.engine.Log().size(), logSize);
    EXPECT_EQ(d.engine.CurrentNode(), end);
}

TEST(PreviewEngine, HistoryLinesInTheLog)
{
    Dialogue d;
    // Texts of 70 characters test how many characters each kind of log line keeps.
    TDialogueNode* npc = d.Add(ntNPCDialogue, "");
    npc->SetText(QString(70, QLatin1Char('n')));
    TDialogueNode* reply = d.Add(ntPlayerReply, "");
    reply->SetText(QString(70, QLatin1Char('r')));
    d.Option(npc, "go", reply);
    TPlayerOption* back = d.Option(reply, "", npc);
    // The reply node's only option has a 70-character text leading back to npc.
    back->Text = QString(70, QLatin1Char('c'));
    d.engine.Start(QString());
    // NPC lines keep the first 60 characters of the text.
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("[NPC] Brana: ") + QString(60, QLatin1Char('n')));
    d.engine.ChooseEntry(0);
    // The NPC node logs as [NPC] also when the record carries the choice.
    const QStringList log = d.LogTexts();
    // The last three lines: the choice, the record of the node it was made on, then the new node's
    // line.
    EXPECT_EQ(log[log.size() - 3], QStringLiteral("  Player: go"));
    EXPECT_EQ(log[log.size() - 2], QStringLiteral("[NPC] Brana: ") + QString(60, QLatin1Char('n')));
    // Player reply nodes keep only the first 50 characters and use the "[Player Reply]" prefix.
    EXPECT_EQ(log.last(), QStringLiteral("[Player Reply] ") + QString(50, QLatin1Char('r')));
    d.engine.ChooseEntry(0);
    // A chosen option logged with "[PLY]" keeps the first 60 characters of its text.
    EXPECT_TRUE(d.Logged(QStringLiteral("[PLY] ") + QString(60, QLatin1Char('c'))));
}

// ---------------------------------------------------------------- skill checks

TEST(PreviewEngine, SkillCheckChance)
{
    // Skill, difficulty and the chance expected in percent.
    struct Row { qint32 skill; qint32 difficulty; int chance; };
    // Every row agrees with skill minus difficulty plus 50, kept between 5 and 95: 40 - 50 + 50 =
    // 40, 0 - 44 + 50 = 6, 0 - 46 + 50 = 4 raised to 5, and 100 - 0 + 50 = 150 lowered to 95.
    const Row rows[] = {
        {40, 50, 40}, {100, 0, 95}, {0, 100, 5}, {50, 50, 50}, {94, 49, 95}, {0, 46, 5}, {0, 45, 5}, {0, 44, 6},
        {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(), 95},
        {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), 5},
    };
    // SkillCheckChance is static, so no engine or project is needed.
    for (const Row& row : rows)
        EXPECT_EQ(TPreviewEngine::SkillCheckChance(row.skill, row.difficulty), row.chance)
            << row.skill << " vs " << row.difficulty;
}

TEST(PreviewEngine, SkillCheckOutcomes)
{
    // Skill 40 against 50: chance 40, so roll 40 passes and roll 41 fails
    // (draws are 0-based: Below(100) = roll - 1).
    struct Row {
        // Draw queued for Below(100); the roll is one more.
        int draw;
        const char* success;
        const char* failure;
        const char* expectedNode;
        const char* expectedLog;
    };
    // Each check is Speech 40 against 50 for a chance of 40. An empty success or failure node
    // falls back to the option's target Node002.
    const Row rows[] = {
        {39, "Node003", "Node004", "Node003", "  SKILL CHECK PASSED! (Speech 40 vs 50)"},
        {40, "Node003", "Node004", "Node004", "  SKILL CHECK FAILED! (Speech 40 vs 50)"},
        {39, "", "Node004", "Node002", "  SKILL CHECK PASSED! (Speech 40 vs 50)"},
        {40, "Node003", "", "Node002", "  SKILL CHECK FAILED! (Speech 40 vs 50)"},
    };
    // A fresh Dialogue per row, so the queued draw is the only one and node ids are fixed.
    for (const Row& row : rows) {
        Dialogue d;
        TDialogueNode* start = d.Add(ntNPCDialogue, "Convince me.");
        TDialogueNode* target = d.Add(ntNPCDialogue, "target");
        d.Add(ntNPCDialogue, "success");
        d.Add(ntNPCDialogue, "failure");
        TPlayerOption* o = d.Option(start, "Trust me.", target);
        o->HasSkillCheck = true;
        o->SkillCheck.Skill = skSpeech;
        o->SkillCheck.Difficulty = 50;
        o->SkillCheck.SuccessNodeID = QString::fromUtf8(row.success);
        o->SkillCheck.FailureNodeID = QString::fromUtf8(row.failure);
        d.engine.Start(QString());
        // Queued after Start, so the check's roll is the draw this row sets up.
        d.random.Draws = {row.draw};
        ASSERT_TRUE(d.engine.ChooseEntry(0));
        EXPECT_EQ(d.engine.CurrentNode()->ID(), QString::fromUtf8(row.expectedNode));
        EXPECT_TRUE(d.Logged(QString::fromUtf8(row.expectedLog)));
        // The roll is the draw plus one: draw 39 gives roll 40, which passes at 40, while roll 41
        // fails.
        EXPECT_EQ(d.engine.LastRoll(), row.draw + 1);
        EXPECT_EQ(d.engine.LastChance(), 40);
        const bool passed = row.draw < 40;
        // The choice text is followed by the outcome tag in the history record.
        EXPECT_EQ(d.engine.History()[1].ChoiceMade,
                  passed ? QStringLiteral("Trust me. [SKILL PASS]") : QStringLiteral("Trust me. [SKILL FAIL]"));
    }
}

TEST(PreviewEngine, SkillCheckMessagesXPAndStaying)
{
    Dialogue d;
    TDialogueNode* start = d.Add(ntNPCDialogue, "Pick the lock?");
    // No target and no success or failure node, so either outcome stays on this node.
    TPlayerOption* o = d.Option(start, "Try", nullptr);
    o->HasSkillCheck = true;
    o->SkillCheck.Skill = skLockpick;
    o->SkillCheck.Difficulty = 10;
    o->SkillCheck.XPReward = 25;
    o->SkillCheck.SuccessMessage = QStringLiteral("Click.");
    o->SkillCheck.FailureMessage = QStringLiteral("The pick snaps.");
    d.engine.Start(QString());
    // The inspector row raises Lockpick to 75; against 10 the chance is capped at 95.
    d.engine.EditSkillRow(QStringLiteral("Lockpick"), QStringLiteral("75"));
    d.random.Draws = {0};   // roll 1: passes
    d.engine.ChooseEntry(0);
    QStringList log = d.LogTexts();
    EXPECT_TRUE(log.contains(QStringLiteral("  SKILL CHECK PASSED! (Lockpick 75 vs 10)")));
    // The XP line and the quoted message are indented four spaces below the outcome line.
    EXPECT_TRUE(log.contains(QStringLiteral("    +25 XP awarded")));
    EXPECT_TRUE(log.contains(QStringLiteral("    \"Click.\"")));
    // No success node and no target: the preview stays where it is.
    EXPECT_EQ(d.engine.CurrentNode(), start);
    // Staying on the node rebuilds the same two entries: Try and Goodbye.
    EXPECT_EQ(d.Captions().size(), 2);

    d.random.Draws = {99};  // roll 100: fails even at the capped 95
    d.engine.ChooseEntry(0);
    log = d.LogTexts();
    EXPECT_TRUE(log.contains(QStringLiteral("  SKILL CHECK FAILED! (Lockpick 75 vs 10)")));
    EXPECT_TRUE(log.contains(QStringLiteral("    \"The pick snaps.\"")));
    // The failure message is the last line, in the secondary text colour.
    EXPECT_EQ(d.engine.Log().last().Color, pcTextSecondary);
}

TEST(PreviewEngine, SkillCheckPassRateMatchesTheChance)
{
    // Over many seeded rolls the pass rate is the stated chance, within four
    // standard deviations.
    const struct { qint32 skill; qint32 difficulty; } cases[] = {{40, 50}, {100, 0}, {0, 100}, {70, 40}};
    // Each case seeds its own source from 4242 plus the skill, so the cases use different streams
    // and each run repeats exactly.
    for (const auto& c : cases) {
        TSeededPreviewRandom random(4242u + quint32(c.skill));
        TDialogueProject p;
        TPreviewEngine engine(&p, &random);
        // The project has no nodes; checks are rolled directly with RollSkillCheck instead of
        // through an option.
        engine.ResetSimulation();
        engine.SetSimSkill(QStringLiteral("Science"), c.skill);
        TSkillCheck check;
        check.Skill = skScience;
        check.Difficulty = c.difficulty;
        const int n = 40000;
        int passes = 0;
        for (int i = 0; i < n; ++i)
            passes += engine.RollSkillCheck(check) ? 1 : 0;
        const double chance = TPreviewEngine::SkillCheckChance(c.skill, c.difficulty) / 100.0;
        // Standard error of a proportion: for chance 0.40 over 40000 rolls, sqrt(0.24 / 40000) is
        // about 0.00245, so the tolerance is about 0.0098.
        const double sd = std::sqrt(chance * (1 - chance) / n);
        EXPECT_NEAR(double(passes) / n, chance, 4 * sd) << c.skill << " vs " << c.difficulty;
    }
}

TEST(PreviewEngine, SeededRandomIsUniformAndRepeatable)
{
    // Two sources with the same seed must produce the same sequence.
    TSeededPreviewRandom a(7);
    TSeededPreviewRandom b(7);
    // One counter per value 0 to 99.
    std::vector<int> counts(100, 0);
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const int v = a.Below(100);
        // Every draw of a must equal the matching draw of b and stay in [0, 100).
        ASSERT_EQ(v, b.Below(100));
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 100);
        ++counts[size_t(v)];
    }
    // Chi-square with 99 degrees of freedom: 150 is far beyond the 99.9th
    // percentile (about 148).
    double chi = 0;
    // Each value is expected 1000 times in 100000 draws; the sum of squared deviations over that
    // expectation is the chi-square statistic.
    for (int c : counts)
        chi += (c - n / 100.0) * (c - n / 100.0) / (n / 100.0);
    EXPECT_LT(chi, 150.0);
    // Below(1) has only 0 to give.
    EXPECT_EQ(a.Below(1), 0);
}

// ---------------------------------------------------------------- conditions

TEST(PreviewEngine, ConditionTypes)
{
    Dialogue d;
    // No dialogue is started: the state is reset and then set row by row for the conditions below.
    d.engine.ResetSimulation();
    d.engine.SetSimSkill(QStringLiteral("Speech"), 75);
    // Stored as variable STAT_ST, which the stat check on ST reads; AG has no such variable and
    // reads 0.
    d.engine.SetSimVar(QStringLiteral("STAT_ST"), 6);
    d.engine.SetSimVar(QStringLiteral("GVAR_X"), 3);
    d.engine.SetSimKarma(-20);
    d.engine.SetSimReputation(15);
    d.engine.AddInventoryItem(QStringLiteral("Rope"));
    // Companions are inventory items with the COMPANION_ prefix; the check on "sulik" finds it
    // regardless of case.
    d.engine.AddInventoryItem(QStringLiteral("COMPANION_Sulik"));
    struct Row { TCondition c; bool result; };
    // Inventory and companion checks ignore the operator and the value: "rope" with NEQ and
    // "whatever" holds because Rope is held. Local and global variable checks read the same store.
    const Row rows[] = {
        {Cond(ctSkillCheck, "Speech", coGTE, "75"), true},
        {Cond(ctSkillCheck, "Speech", coGT, "75"), false},
        // Skills are keyed by display name: "SPEECH" is not found and reads 40.
        {Cond(ctSkillCheck, "SPEECH", coEQ, "40"), true},
        {Cond(ctStatCheck, "ST", coEQ, "6"), true},
        {Cond(ctStatCheck, "AG", coEQ, "0"), true},
        {Cond(ctReputation, "", coGT, "10"), true},
        {Cond(ctKarma, "", coLT, "-19"), true},
        {Cond(ctKarma, "", coLTE, "-21"), false},
        {Cond(ctGlobalVar, "GVAR_X", coNEQ, "3"), false},
        {Cond(ctLocalVar, "GVAR_X", coEQ, "3"), true},
        {Cond(ctGlobalVar, "MISSING", coEQ, "0"), true},
        {Cond(ctGlobalVar, "GVAR_X", coEQ, "three"), false},   // not a number: 0
        {Cond(ctQuestFlag, "q", coEQ, "0"), true},
        {Cond(ctInventory, "rope", coNEQ, "whatever"), true},
        {Cond(ctInventory, "Ladder", coEQ, ""), false},
        {Cond(ctTimeOfDay, "", coEQ, "0"), true},
        {Cond(ctCompanion, "sulik", coEQ, ""), true},
        {Cond(ctCompanion, "Vic", coEQ, ""), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(d.engine.EvaluateCondition(row.c), row.result)
            << int(row.c.CondType) << " " << row.c.Variable.toStdString() << " " << row.c.Value.toStdString();
    // None of these condition types draws a random number.
    EXPECT_EQ(d.random.Taken, 0);
}

TEST(PreviewEngine, RandomConditionDrawsBelowTheValue)
{
    Dialogue d;
    // With the value 30, a draw holds when it is below 30: 29 holds, 30 fails, 0 holds, 99 fails.
    d.random.Draws = {29, 30, 0, 99};
    const TCondition c = Cond(ctRandom, "", coEQ, "30");
    EXPECT_TRUE(d.engine.EvaluateCondition(c));
    EXPECT_FALSE(d.engine.EvaluateCondition(c));
    EXPECT_TRUE(d.engine.EvaluateCondition(c));
    EXPECT_FALSE(d.engine.EvaluateCondition(c));

    TSeededPreviewRandom seeded(99);
    // Replaces the scripted source; seeded lives until the end of the test, past every evaluation
    // below.
    d.engine.SetRandomSource(&seeded);
    const int n = 40000;
    int held = 0;
    for (int i = 0; i < n; ++i)
        held += d.engine.EvaluateCondition(c) ? 1 : 0;
    // 0.30 within four standard errors: sqrt(0.21 / 40000) is about 0.0023, so about 0.009 either
    // side.
    EXPECT_NEAR(double(held) / n, 0.30, 4 * std::sqrt(0.3 * 0.7 / n));
}

TEST(PreviewEngine, NodeConditionsJoinLeftToRight)
{
    // Time of day reads 0, so T always holds and F never does.
    const TCondition T = Cond(ctTimeOfDay, "", coEQ, "0");
    const TCondition F = Cond(ctTimeOfDay, "", coEQ, "1");
    // Copies a condition and changes its join.
    auto with = [](TCondition c, TBoolOp op) { c.BoolOp = op; return c; };
    struct Row { QVector<TCondition> conditions; bool result; };
    // boNOT acts as "and not": T then NOT F is T and not F, true; F then NOT F stays false.
    const Row rows[] = {
        {{}, true},
        {{with(T, boNOT)}, true},                                // the first join is not used
        {{F, with(T, boAND), with(T, boOR)}, true},              // ((F and T) or T)
        {{T, with(F, boAND), with(T, boOR)}, true},
        {{T, with(T, boOR), with(F, boAND)}, false},             // ((T or T) and F): no precedence
        {{T, with(F, boNOT)}, true},
        {{T, with(T, boNOT)}, false},
        {{F, with(F, boNOT)}, false},
    };
    for (const Row& row : rows) {
        Dialogue d;
        // Each row gets a fresh node whose conditions are replaced wholesale.
        TDialogueNode* n = d.Add(ntConditional);
        n->Conditions() = row.conditions;
        EXPECT_EQ(d.engine.EvaluateNodeConditions(*n), row.result) << row.conditions.size();
    }
    // Every condition is evaluated: three random ones draw three numbers.
    Dialogue d;
    TDialogueNode* n = d.Add(ntConditional);
    n->Conditions() = {Cond(ctRandom, "", coEQ, "0"), with(Cond(ctRandom, "", coEQ, "0"), boAND),
                       with(Cond(ctRandom, "", coEQ, "100"), boOR)};
    d.random.Draws = {5, 5, 5};
    EXPECT_TRUE(d.engine.EvaluateNodeConditions(*n));
    EXPECT_EQ(d.random.Taken, 3);
}

TEST(PreviewEngine, ConditionalBranches)
{
    Dialogue d;
    // A conditional node whose next is the met branch and whose option is the other branch.
    TDialogueNode* cond = d.Add(ntConditional);
    TDialogueNode* yes = d.Add(ntNPCDialogue, "You are known here.");
    TDialogueNode* no = d.Add(ntNPCDialogue, "Who are you?");
    cond->SetNextNodeID(yes->ID());
    cond->Conditions() << Cond(ctGlobalVar, "GVAR_KNOWN", coEQ, "1");
    d.Option(cond, "(otherwise)", no);

    d.engine.Start(QString());
    // Not met: the conditional node stays, its options are the other branch.
    EXPECT_EQ(d.engine.CurrentNode(), cond);
    // The pane ends with the outcome line of the evaluation.
    EXPECT_TRUE(d.engine.PaneText().endsWith(QStringLiteral("-> Condition NOT met")));
    EXPECT_EQ(d.Captions(), (QStringList{QStringLiteral("1.  (otherwise)"), QStringLiteral("Goodbye.")}));

    d.engine.SetSimVar(QStringLiteral("GVAR_KNOWN"), 1);
    // Going to the node again evaluates the conditions with GVAR_KNOWN now 1.
    d.engine.GoToNode(cond->ID());
    EXPECT_EQ(d.engine.CurrentNode(), yes);
    const auto& h = d.engine.History();
    ASSERT_GE(h.size(), 2);
    // The record before the last is the conditional node, marked as passed; the last is the node
    // it jumped to.
    EXPECT_EQ(h[h.size() - 2].NodeID, cond->ID());
    EXPECT_EQ(h[h.size() - 2].ChoiceMade, QStringLiteral("[Condition passed]"));
}

// ---------------------------------------------------------------- automatic moves

TEST(PreviewEngine, CommentAndAutoAdvance)
{
    Dialogue d;
    // A comment node linked to a, which is linked to b.
    TDialogueNode* note = d.Add(ntComment, "");
    TDialogueNode* a = d.Add(ntNPCDialogue, "Hello.");
    TDialogueNode* b = d.Add(ntNPCDialogue, "Still here?");
    note->SetNextNodeID(a->ID());
    a->SetNextNodeID(b->ID());

    d.engine.Start(QString());
    // The comment is passed at once, with no history record.
    EXPECT_EQ(d.engine.CurrentNode(), a);
    // Only a has a record: the comment left none.
    ASSERT_EQ(d.engine.History().size(), 1);
    EXPECT_EQ(d.engine.History()[0].NodeID, a->ID());
    // a has a next node and no options, so Continue comes first.
    EXPECT_EQ(d.Captions(), (QStringList{QStringLiteral("->  [Continue]"), QStringLiteral("Goodbye.")}));

    // Auto-advance takes effect on the next start of the dialogue, here Restart.
    d.engine.SetAutoAdvance(true);
    d.engine.Restart();
    EXPECT_EQ(d.engine.CurrentNode(), b);
    // Records: a, a with "[Auto-advanced]", and b.
    ASSERT_EQ(d.engine.History().size(), 3);
    EXPECT_EQ(d.engine.History()[1].ChoiceMade, QStringLiteral("[Auto-advanced]"));
    // b has no options and no next, so the branch ends.
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  (No further options - dialogue branch ends)"));
}

TEST(PreviewEngine, CyclesOfAutomaticMovesEnd)
{
    struct Row { TNodeType type; bool autoAdvance; };
    // Two node kinds that move on by themselves, and NPC nodes that move on only when auto-advance
    // is on.
    const Row rows[] = {{ntComment, false}, {ntConditional, false}, {ntNPCDialogue, true}};
    for (const Row& row : rows) {
        Dialogue d;
        TDialogueNode* a = d.Add(row.type, "loop a");
        TDialogueNode* b = d.Add(row.type, "loop b");
        // a and b point at each other, so automatic moves never end on their own.
        a->SetNextNodeID(b->ID());
        b->SetNextNodeID(a->ID());
        d.engine.SetAutoAdvance(row.autoAdvance);
        d.engine.Start(QString());
        // The warning line starts with this text and then names the node where moves stopped.
        const QString stop = QStringLiteral("  (Stopped after %1 automatic moves at ").arg(TPreviewEngine::MaxAutomaticMoves);
        int stops = 0;
        for (const auto& line : d.engine.Log()) {
            if (line.Text.startsWith(stop)) {
                ++stops;
                EXPECT_EQ(line.Color, pcColorWarning);
            }
        }
        // The cap must be reached once per chain, with one warning.
        EXPECT_EQ(stops, 1) << int(row.type);
        ASSERT_TRUE(d.engine.CurrentNode());
        // The node where the chain stopped offers its entries.
        EXPECT_FALSE(d.engine.Entries().isEmpty());
        EXPECT_EQ(d.engine.Entries().last().Caption, QStringLiteral("Goodbye."));
        // The player can go on from there (and the next chain ends too).
        d.engine.ChooseEntry(0);
        EXPECT_TRUE(d.engine.CurrentNode());
    }
}

TEST(PreviewEngine, SelfLoopByChoiceIsThePlayersToEnd)
{
    // A node whose only option leads back to itself.
    Dialogue d;
    TDialogueNode* a = d.Add(ntNPCDialogue, "Again?");
    d.Option(a, "Again", a);
    d.engine.Start(QString());
    // Player choices have no cap, unlike automatic moves.
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(d.engine.ChooseEntry(0));
    EXPECT_EQ(d.engine.CurrentNode(), a);
    // The first record plus two per choice: the record carrying the choice and the revisit.
    EXPECT_EQ(d.engine.History().size(), 1 + 2 * 500);
}

TEST(PreviewEngine, DeadLinksAndZeroWeights)
{
    Dialogue d;
    TDialogueNode* random = d.Add(ntRandom, "");
    // Both weights are 0: the random node shows its weight and never draws while offering its
    // options.
    random->SetRandomWeight(0);
    TDialogueNode* one = d.Add(ntNPCDialogue, "one");
    one->SetRandomWeight(0);
    d.Option(random, "branch one", one);
    // The second option names a node that does not exist.
    d.Option(random, "branch gone", nullptr)->TargetNodeID = QStringLiteral("NodeGone");
    TDialogueNode* comment = d.Add(ntComment, "");
    // A comment node whose next node does not exist.
    comment->SetNextNodeID(QStringLiteral("Nowhere"));
    TDialogueNode* cont = d.Add(ntNPCDialogue, "dangling");
    // An NPC node whose next node does not exist.
    cont->SetNextNodeID(QStringLiteral("Nowhere2"));

    d.engine.Start(QString());
    // A random node shows its weight and offers its options; no draw.
    EXPECT_EQ(d.engine.PaneText(), QStringLiteral("[Random Branch - Weight: 0]"));
    // Two options plus Goodbye.
    EXPECT_EQ(d.Captions().size(), 3);
    EXPECT_EQ(d.random.Taken, 0);
    // Entry 1 is the option to the missing node; the error leaves the random node current.
    d.engine.ChooseEntry(1);
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  ERROR: Node not found: NodeGone"));
    EXPECT_EQ(d.engine.CurrentNode(), random);

    // The comment cannot move on, so it stays current instead of being passed.
    d.engine.GoToNode(comment->ID());
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  ERROR: Node not found: Nowhere"));
    EXPECT_EQ(d.engine.CurrentNode(), comment);

    d.engine.GoToNode(cont->ID());
    // Continue to a missing node logs the error and stays.
    ASSERT_TRUE(d.engine.ChooseEntry(0));   // Continue
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  ERROR: Node not found: Nowhere2"));
    EXPECT_EQ(d.engine.CurrentNode(), cont);
}

// ---------------------------------------------------------------- Back and Restart

namespace {
// Everything the screen and the inspector show, compared as a whole by Restart and Back tests.
struct Snapshot {
    QString node, info, speaker, pane;
    TPreviewColorRole paneColor;
    QStringList captions, log;
    QVector<QPair<QString, qint32>> vars, skills;
    QStringList inventory;
    QVector<QStringList> quests;
    int history;
    // Field by field, with the log compared line by line in order.
    bool operator==(const Snapshot& o) const
    {
        return node == o.node && info == o.info && speaker == o.speaker && pane == o.pane
            && paneColor == o.paneColor && captions == o.captions && log == o.log && vars == o.vars
            && skills == o.skills && inventory == o.inventory && quests == o.quests && history == o.history;
    }
};
// Takes the current view of the engine; the node id is empty when no node is current.
Snapshot Take(const Dialogue& d)
{
    const TPreviewEngine& e = d.engine;
    return {e.CurrentNode() ? e.CurrentNode()->ID() : QString(), e.NodeInfo(), e.SpeakerName(), e.PaneText(),
            e.PaneColor(), d.Captions(), d.LogTexts(), e.GlobalVarRows(), e.SkillRows(), e.SimInventory(),
            e.QuestFlagRows(), int(e.History().size())};
}
}

TEST(PreviewEngine, BackRightAfterStart)
{
    // A single node with no choices made yet.
    Dialogue d;
    d.Add(ntNPCDialogue, "Hi");
    d.engine.Start(QString());
    // Only one record exists, so there is nothing to go back to and the record stays.
    d.engine.StepBack();
    EXPECT_EQ(d.LogTexts().last(), QStringLiteral("  (Nothing to go back to)"));
    EXPECT_EQ(d.engine.History().size(), 1);
}

TEST(PreviewEngine, BackReturnsToThePreviousNode)
{
    // a and b lead to each other, so the choice and the back step are both possible.
    Dialogue d;
    TDialogueNode* a = d.Add(ntNPCDialogue, "Choose.");
    TDialogueNode* b = d.Add(ntNPCDialogue, "Chosen.");
    d.Option(a, "Go", b);
    d.Option(b, "Go on", a);
    d.engine.Start(QString());
    // The view at a before any choice, to compare with the view after going back.
    const Snapshot atA = Take(d);

    d.engine.ChooseEntry(0);
    ASSERT_EQ(d.engine.CurrentNode(), b);
    ASSERT_EQ(d.engine.History().size(), 3);   // a, a with the choice, b
    // Log size while at b, to be matched after going back.
    const int logBefore = d.engine.Log().size();
    d.engine.StepBack();
    EXPECT_EQ(d.engine.CurrentNode(), a);
    // The node's screen is as it was; the visit of a added a fresh record,
    // and its log line was taken off again.
    const Snapshot back = Take(d);
    // Pane, captions and node line are as before the choice.
    EXPECT_EQ(back.pane, atA.pane);
    EXPECT_EQ(back.captions, atA.captions);
    EXPECT_EQ(back.info, atA.info);
    // Of the three records, the choice record and b are removed and a fresh record of a replaces
    // them.
    EXPECT_EQ(d.engine.History().size(), 2);
    EXPECT_EQ(d.engine.History().last().NodeID, a->ID());
    // The fresh record carries no choice.
    EXPECT_TRUE(d.engine.History().last().ChoiceMade.isEmpty());
    EXPECT_EQ(d.engine.Log().size(), logBefore);
}

TEST(PreviewEngine, RestartRestoresTheFirstState)
{
    // A start node leading to a quest node that sets a flag, plus one project global.
    Dialogue d;
    TDialogueNode* a = d.Add(ntNPCDialogue, "Choose.");
    TDialogueNode* q = d.Add(ntQuestUpdate);
    q->SetQuestID(QStringLiteral("q"));
    q->SetQuestFlag(QStringLiteral("2"));
    d.Option(a, "Quest", q);
    d.project.SetStartNodeID(a->ID());
    d.project.GlobalVars().insert(QStringLiteral("GVAR_1"), QStringLiteral("4"));
    d.engine.Start(QString());
    // The view right after Start, restored later by Restart.
    const Snapshot first = Take(d);

    // Reaching the quest node sets quest q to 2.
    d.engine.ChooseEntry(0);
    // Inspector edits to a variable, karma, a skill and the inventory, all of which Restart must
    // undo.
    d.engine.EditGlobalVarRow(QStringLiteral("GVAR_1"), QStringLiteral("9"));
    d.engine.EditGlobalVarRow(QStringLiteral("KARMA"), QStringLiteral("-50"));
    d.engine.EditSkillRow(QStringLiteral("Speech"), QStringLiteral("90"));
    d.engine.AddInventoryItem(QStringLiteral("Rope"));
    // The edits must show in the view, or the comparison after Restart would prove nothing.
    ASSERT_FALSE(Take(d) == first);

    d.engine.Restart();
    // Log, variables, skills, inventory, quests, history and screen all match the first view.
    EXPECT_TRUE(Take(d) == first);
    // The start id given to Start is not used again by Restart.
    TDialogueNode* other = d.Add(ntNPCDialogue, "Other");
    d.engine.Start(other->ID());
    // Restart goes to the project's start node a, not to the node passed to the last Start.
    d.engine.Restart();
    EXPECT_EQ(d.engine.CurrentNode(), a);
}

// ---------------------------------------------------------------- inspector

TEST(PreviewEngine, InspectorEdits)
{
    Dialogue d;
    TDialogueNode* n = d.Add(ntNPCDialogue, "x");
    // Good needs karma of at least 0, met at the starting karma 0.
    TPlayerOption* good = d.Option(n, "Good", n);
    good->KarmaRequired = 0;
    d.project.GlobalVars().insert(QStringLiteral("GVAR_A"), QStringLiteral("1"));
    d.engine.Start(QString());
    EXPECT_TRUE(d.engine.Entries()[0].Enabled);

    // Inspector row caption, the text typed in, whether the edit is accepted, and the value
    // stored.
    struct Row { const char* caption; const char* answer; bool changed; int stored; };
    // A non-number stores 0; an empty answer is refused; KARMA and REPUTATION edit the simulated
    // stats; an unknown name creates a new variable.
    const Row varRows[] = {{"GVAR_A", "12", true, 12}, {"GVAR_A", "abc", true, 0}, {"GVAR_A", "", false, 0},
                           {"KARMA", "-50", true, -50}, {"REPUTATION", "7", true, 7}, {"NEW_VAR", "3", true, 3}};
    for (const Row& row : varRows) {
        // Starts at a marker value so a refused edit shows whether the pointer was written.
        qint32 stored = 12345;
        EXPECT_EQ(d.engine.EditGlobalVarRow(QString::fromUtf8(row.caption), QString::fromUtf8(row.answer), &stored),
                  row.changed)
            << row.caption << "=" << row.answer;
        if (row.changed)
            EXPECT_EQ(stored, row.stored);
    }
    EXPECT_EQ(d.engine.SimKarma(), -50);
    EXPECT_EQ(d.engine.SimReputation(), 7);
    // Variables come first, then KARMA, REPUTATION and INTELLIGENCE.
    const auto rows = d.engine.GlobalVarRows();
    ASSERT_EQ(rows.size(), 5);
    // GVAR_A was last set from "abc", which stored 0.
    EXPECT_EQ(rows[0], qMakePair(QStringLiteral("GVAR_A"), 0));
    EXPECT_EQ(rows[1], qMakePair(QStringLiteral("NEW_VAR"), 3));
    EXPECT_EQ(rows[2], qMakePair(QStringLiteral("KARMA"), -50));
    EXPECT_EQ(rows[3], qMakePair(QStringLiteral("REPUTATION"), 7));
    EXPECT_EQ(rows[4], qMakePair(QStringLiteral("INTELLIGENCE"), 5));
    // Edits do not rebuild entries; going to the node again applies karma -50.
    d.engine.GoToNode(n->ID());
    EXPECT_FALSE(d.engine.Entries()[0].Enabled);   // karma -50 < 0

    qint32 stored = 0;
    // A non-number skill answer is accepted and stores 40, which here is also Speech's current
    // value.
    EXPECT_TRUE(d.engine.EditSkillRow(QStringLiteral("Speech"), QStringLiteral("abc"), &stored));
    EXPECT_EQ(stored, 40);
    EXPECT_TRUE(d.engine.EditSkillRow(QStringLiteral("Speech"), QStringLiteral("75")));
    // An empty answer is refused and leaves Speech at 75.
    EXPECT_FALSE(d.engine.EditSkillRow(QStringLiteral("Speech"), QString()));
    EXPECT_EQ(d.engine.GetSimSkill(QStringLiteral("Speech")), 75);
    EXPECT_EQ(d.engine.SkillRows()[0], qMakePair(QStringLiteral("Speech"), 75));
    EXPECT_EQ(d.engine.SkillRows().size(), SkillTypeCount);
    // The twelfth skill row, index 11.
    EXPECT_EQ(d.engine.SkillRows()[11].first, QStringLiteral("Big Guns"));

    // Added items are trimmed; duplicates are kept as separate items.
    EXPECT_TRUE(d.engine.AddInventoryItem(QStringLiteral(" Rope ")));
    EXPECT_TRUE(d.engine.AddInventoryItem(QStringLiteral("Rope")));
    // A whitespace-only item is refused.
    EXPECT_FALSE(d.engine.AddInventoryItem(QStringLiteral("   ")));
    EXPECT_EQ(d.engine.SimInventory(), (QStringList{QStringLiteral("Rope"), QStringLiteral("Rope")}));
    EXPECT_TRUE(d.engine.RemoveInventoryItem(0));
    // Indexes outside the list are refused and remove nothing.
    EXPECT_FALSE(d.engine.RemoveInventoryItem(5));
    EXPECT_FALSE(d.engine.RemoveInventoryItem(-1));
    EXPECT_EQ(d.engine.SimInventory(), QStringList{QStringLiteral("Rope")});
}

// ---------------------------------------------------------------- window support

TEST(PreviewEngine, ButtonLayout)
{
    // Builds an entry that has only its action set; the layout depends on the actions alone.
    auto entry = [](TPreviewAction a) { TPreviewOptionEntry e; e.Action = a; return e; };
    // Option buttons are 40 high and the end button 32, with a gap of 6: tops 4, then 4 + 40 + 6 =
    // 50, then 50 + 40 + 6 = 96.
    const auto two = PreviewButtonLayout({entry(paChooseOption), entry(paChooseOption), entry(paEnd)}, 500);
    ASSERT_EQ(two.size(), 3);
    EXPECT_EQ(two[0].Top, 4);
    EXPECT_EQ(two[1].Top, 50);
    EXPECT_EQ(two[2].Top, 96);
    EXPECT_EQ(two[0].Height, 40);
    EXPECT_EQ(two[2].Height, 32);
    EXPECT_EQ(two[0].Left, 4);
    EXPECT_EQ(two[0].Width, 480);
    // A Continue button is 36 high: the next tops are 4 + 36 + 6 = 46 and 46 + 40 + 6 = 92.
    const auto cont = PreviewButtonLayout({entry(paContinue), entry(paChooseOption), entry(paEnd)}, 300);
    EXPECT_EQ(cont[0].Top, 4);
    EXPECT_EQ(cont[0].Height, 36);
    EXPECT_EQ(cont[1].Top, 46);
    EXPECT_EQ(cont[2].Top, 92);
}

TEST(PreviewEngine, ChooseEntryByPosition)
{
    Dialogue d;
    TDialogueNode* n = d.Add(ntNPCDialogue, "x");
    // An option missing its item, so its entry is greyed.
    TPlayerOption* locked = d.Option(n, "Locked", n);
    locked->ItemRequired = QStringLiteral("Key");
    d.Option(n, "Open", n);
    d.engine.Start(QString());
    ASSERT_EQ(d.Captions().size(), 3);
    const int logSize = d.engine.Log().size();
    // A greyed entry is refused with false.
    EXPECT_FALSE(d.engine.ChooseEntry(0));   // disabled: Enter does nothing
    EXPECT_FALSE(d.engine.ChooseEntry(3));   // digit 4: no such button
    EXPECT_FALSE(d.engine.ChooseEntry(-1));
    // None of the refused choices logged anything.
    EXPECT_EQ(d.engine.Log().size(), logSize);
    // Entry 2 is Goodbye after two options; choosing it asks to close the preview.
    EXPECT_TRUE(d.engine.ChooseEntry(2));    // digit 3 with two options: Goodbye
    EXPECT_TRUE(d.engine.CloseRequested());
}

TEST(PreviewEngine, ColorRolesMapToTheTheme)
{
    // Each colour role must map to the theme field of the same name, checked on the green theme.
    const TTLWTheme t = TThemeManager::ThemeFor(tsGreen);
    EXPECT_EQ(PreviewColor(t, pcAccentPrimary), t.AccentPrimary);
    EXPECT_EQ(PreviewColor(t, pcAccentSecondary), t.AccentSecondary);
    EXPECT_EQ(PreviewColor(t, pcColorSuccess), t.ColorSuccess);
    EXPECT_EQ(PreviewColor(t, pcColorWarning), t.ColorWarning);
    EXPECT_EQ(PreviewColor(t, pcColorError), t.ColorError);
    EXPECT_EQ(PreviewColor(t, pcColorInfo), t.ColorInfo);
    EXPECT_EQ(PreviewColor(t, pcTextPrimary), t.TextPrimary);
    EXPECT_EQ(PreviewColor(t, pcTextSecondary), t.TextSecondary);
    EXPECT_EQ(PreviewColor(t, pcTextDim), t.TextDim);
    EXPECT_EQ(PreviewColor(t, pcTextDisabled), t.TextDisabled);
}
