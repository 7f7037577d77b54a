// The node properties editor: list captions and pickers, the start-mark and
// link rules, the list buttons, and the window loading a rich node, writing
// every field back on OK and leaving it alone on Cancel.

#include "editors/NodeProperties.h"
#include "tests/support/TestSupport.h"
#include "shell/ThemeManager.h"
#include "tests/gui/test_node_properties_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <limits>

using namespace EditorTest;

namespace {

// Tests the node properties editor at two levels: the window-free helpers that build captions,
// picker entries, list edits and option details, and the TNodePropertiesForm window driven through
// its named child widgets. Most tests share NodeFixture, whose project holds three nodes with the
// first one filled in, so every loaded field has a known non-default value to compare against.
// Modal runs use RunWhenModal, which queues edits and a button click before Execute blocks. Cancel
// tests compare the whole DocumentText before and after. Lines collects a list widget's row texts
// in order so whole caption lists can be compared in one check.
QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}


// Node001 (start) is edited; it links to Node003 and has two options, two
// conditions and a disabled script.
class NodeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The theme is applied before any form is built; the layout test at the end cycles through
        // every style and then applies amber again.
        TThemeManager::ApplyTheme(tsAmber);
        // N2 keeps its default fields, so tests only compare its picker entry by ID, never by
        // caption text.
        N1 = P.AddNode(ntNPCDialogue);
        N2 = P.AddNode(ntPlayerReply);
        N3 = P.AddNode(ntNPCDialogue);
        N3->SetSpeaker("Guard");
        N3->SetText("Halt!");
        // The node flag and the project's start ID are set together, so the start-mark tests begin
        // from a pair that agrees.
        N1->SetIsStartNode(true);
        P.SetStartNodeID(N1->ID());
        N1->SetSpeaker("Marla");
        N1->SetText("You look lost.");
        N1->SetNotes("first meeting");
        N1->SetPortraitFile("marla.png");
        N1->SetVoiceFile("marla_01.wav");
        N1->SetNextNodeID(N3->ID());
        N1->SetQuestID("Q_LOST");
        N1->SetQuestFlag("MET_MARLA");
        // -20 and 35 lie inside the ±1000 that OkWritesEveryChangedFieldBack uses as its extremes,
        // so loading shows them unchanged.
        N1->SetReputation(-20);
        N1->SetKarma(35);
        N1->SetTag("intro");
        N1->SetRandomWeight(4);
        N1->SetComment("keep short");
        N1->SetCombatScript("marla_fight.ssl");
        N1->SetMsgNumber(101);
        N1->SetProcedureName("MarlaHello");
        // The first option stores intelligence -3, which TIntelligenceChoice reads as "at most 3".
        // It has no skill check, so the skill panel is hidden while this option is shown.
        TPlayerOption* o1 = N1->AddOption();
        o1->Text = "Who are you?";
        o1->TargetNodeID = N2->ID();
        o1->ItemRequired = "map";
        o1->ReputationRequired = 10;
        o1->KarmaRequired = -50;
        o1->IntelligenceRequired = -3;
        o1->Reaction = rcBad;
        o1->MsgNumber = 105;
        o1->Guard = "global_var(GVAR_MET) == 1";
        // The second option is hidden and has a skill check, so its caption is "[H] [SKILL] Pick
        // the lock". Its CritSuccessBonus of 7 has no widget in the option page's tab order, and
        // the OK test checks that it survives.
        TPlayerOption* o2 = N1->AddOption();
        o2->Text = "Pick the lock";
        o2->IsHidden = true;
        o2->HasSkillCheck = true;
        o2->SkillCheck.Skill = skLockpick;
        o2->SkillCheck.Difficulty = 65;
        o2->SkillCheck.XPReward = 25;
        o2->SkillCheck.CritSuccessBonus = 7;
        o2->SkillCheck.SuccessNodeID = N3->ID();
        o2->SkillCheck.FailureNodeID = N2->ID();
        o2->SkillCheck.SuccessMessage = "Click.";
        o2->SkillCheck.FailureMessage = "It holds.";
        o2->IntelligenceRequired = 6;
        o2->Reaction = rcGood;
        // The conditions are appended straight to the node's vector. Their captions become
        // "ctGlobalVar GVAR_MET == 1" and "ctKarma KARMA < -100"; the bool operator does not
        // appear in either caption.
        N1->Conditions().append({ ctGlobalVar, "GVAR_MET", coEQ, "1", boAND });
        N1->Conditions().append({ ctKarma, "KARMA", coLT, "-100", boOR });
        // The script is disabled, so its list caption is "[OFF] seOnDialogueEnd".
        TNodeScript* s = N1->AddScript();
        s->EventType = seOnDialogueEnd;
        s->IsEnabled = false;
        s->ScriptCode = "end_code();";
    }
    // Looks up a child by objectName. EXPECT_NE records a non-fatal failure that names the missing
    // widget, and the pointer is returned either way.
    template <class T> static T* Find(QWidget& form, const char* name)
    {
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Returns the index of the picker entry whose item data equals the node's ID, or -1 when the
    // node is not listed, as with the edited node itself.
    static int EntryOf(QComboBox* picker, const TDialogueNode* node) { return picker->findData(node->ID()); }

    // The nodes are created through P with AddNode, and the N pointers are the values it returned.
    TDialogueProject P;
    TDialogueNode* N1 = nullptr;
    TDialogueNode* N2 = nullptr;
    TDialogueNode* N3 = nullptr;
};

// ---------------------------------------------------------------- captions and rules

TEST(NodePropertiesTextTest, FixedListsAreInEnumerationOrder)
{
    // Each list is indexed by its matching enumeration value. at(ctTimeOfDay) and
    // at(seOnCombatStart) therefore check that captions line up with the enum, not only that they
    // exist.
    EXPECT_EQ(NodePropertiesText::NodeTypeItems().size(), NodeTypeCount);
    EXPECT_EQ(NodePropertiesText::NodeTypeItems().front(), QStringLiteral("NPC Dialogue"));
    EXPECT_EQ(NodePropertiesText::NodeTypeItems().back(), QStringLiteral("Comment"));
    EXPECT_EQ(NodePropertiesText::SkillItems().back(), QStringLiteral("Big Guns"));
    EXPECT_EQ(NodePropertiesText::ConditionTypeItems().at(ctTimeOfDay), QStringLiteral("ctTimeOfDay"));
    // In this order coEQ is "==", coNEQ is "!=", coLT is "<" and coGTE is ">=", which matches the
    // condition captions checked further down.
    EXPECT_EQ(NodePropertiesText::OperatorItems(), QStringList({ "==", "!=", "<", ">", "<=", ">=" }));
    EXPECT_EQ(NodePropertiesText::BoolOpItems(), QStringList({ "AND", "OR", "NOT" }));
    EXPECT_EQ(NodePropertiesText::ScriptEventItems().at(seOnCombatStart), QStringLiteral("seOnCombatStart"));
}

TEST(NodePropertiesTextTest, NodeEntries)
{
    // The cases give the entry form: "[" plus at most 8 characters of the ID, then "] " and the
    // type caption. " - speaker" follows only for a non-empty speaker, and ": text" follows only
    // when the text is not blank after trimming. "NodeWithALongId" becomes "NodeWith". The Random
    // case shows 28 characters, which are the first 30 characters of the untrimmed text with its
    // two leading spaces dropped.
    const struct { const char* ID; TNodeType Type; const char* Speaker; const char* Text; QString Entry; } cases[] = {
        { "Node003", ntNPCDialogue, "Guard", "Halt!", "[Node003] NPC Dialogue - Guard: Halt!" },
        { "Node004", ntEndDialogue, "", "", "[Node004] End Dialogue" },
        { "Node005", ntTrade, "", "   ", "[Node005] Trade" },
        { "NodeWithALongId", ntComment, "Me", "", "[NodeWith] Comment - Me" },
        { "Node006", ntRandom, "", "  Thirty-one characters of text here.", "[Node006] Random: Thirty-one characters of tex" },
    };
    for (const auto& c : cases) {
        // Each node is built on its own, outside any project, so NodeEntryText depends only on the
        // node's ID, type, speaker and text.
        TDialogueNode node(c.ID, c.Type);
        node.SetSpeaker(c.Speaker);
        node.SetText(c.Text);
        EXPECT_EQ(NodePropertiesText::NodeEntryText(node), c.Entry);
    }
    // The title clips the ID at 16 characters, where entries clip at 8. "ABCDEFGHIJKLMNOPQRSTUV"
    // becomes "ABCDEFGHIJKLMNOP", followed by two spaces, " - " and the type caption.
    TDialogueNode long16("ABCDEFGHIJKLMNOPQRSTUV", ntScript);
    EXPECT_EQ(NodePropertiesText::Title(long16), QStringLiteral("Node Properties  [ABCDEFGHIJKLMNOP]  - Script"));
}

TEST(NodePropertiesTextTest, ListCaptions)
{
    // "[H] " always comes before "[SKILL] " when both flags are set. Empty text is shown as
    // "(empty)" when no flag is set.
    const struct { const char* Text; bool Skill, Hidden; QString Caption; } options[] = {
        { "Hello", false, false, "Hello" },
        { "", false, false, "(empty)" },
        { "Pick", true, false, "[SKILL] Pick" },
        { "Sneak", false, true, "[H] Sneak" },
        { "Both", true, true, "[H] [SKILL] Both" },
    };
    for (const auto& o : options) {
        TPlayerOption option;
        option.Text = o.Text;
        option.HasSkillCheck = o.Skill;
        option.IsHidden = o.Hidden;
        EXPECT_EQ(NodePropertiesText::OptionCaption(option), o.Caption);
    }
    // The caption joins the type caption, variable, operator and value with single spaces. An
    // empty variable and value leave a double space and a trailing space, as in "ctRandom  != ".
    EXPECT_EQ(NodePropertiesText::ConditionCaption({ ctSkillCheck, "SPEECH", coGTE, "50", boAND }),
              QStringLiteral("ctSkillCheck SPEECH >= 50"));
    EXPECT_EQ(NodePropertiesText::ConditionCaption({ ctRandom, "", coNEQ, "", boNOT }), QStringLiteral("ctRandom  != "));
    // A default-built script is enabled with seOnNodeEnter, so its caption is only the event name.
    // Disabling it adds the "[OFF] " prefix.
    TNodeScript script;
    EXPECT_EQ(NodePropertiesText::ScriptCaption(script), QStringLiteral("seOnNodeEnter"));
    script.IsEnabled = false;
    script.EventType = seOnQuestUpdate;
    EXPECT_EQ(NodePropertiesText::ScriptCaption(script), QStringLiteral("[OFF] seOnQuestUpdate"));
    // The template uses CR LF breaks. ConditionAndScriptButtonsInTheWindow shows that the code box
    // displays it with LF breaks and that StoreAll writes CR LF back.
    EXPECT_EQ(NodePropertiesText::NewScriptCode(),
              QStringLiteral("// Script code here\r\nprocedure OnNodeEnter(npc, player: TEntity; nodeID: string);\r\n"
                             "begin\r\n  // Your code\r\nend;"));
}

TEST_F(NodeFixture, PickerListsEveryOtherNodeAfterNone)
{
    // The picker is built for N1, so N1 is left out. The entries are "(none)", Node002 and
    // Node003, three in all. IndexOfNode gives -1 for the left-out node and for an empty ID, and 2
    // for Node003.
    const TNodePicker picker(P, N1);
    ASSERT_EQ(picker.Entries().size(), 3);
    EXPECT_EQ(picker.Entries()[0].Text, QStringLiteral("(none)"));
    EXPECT_EQ(picker.Entries()[1].NodeID, N2->ID());
    EXPECT_EQ(picker.Entries()[2].Text, QStringLiteral("[Node003] NPC Dialogue - Guard: Halt!"));
    EXPECT_EQ(picker.IndexOfNode(N1->ID()), -1);
    EXPECT_EQ(picker.IndexOfNode(QString()), -1);
    EXPECT_EQ(picker.IndexOfNode(N3->ID()), 2);

    const QString entry3 = picker.Entries()[2].Text;
    // From these cases, the shown text decides the link and the index is never trusted alone. Text
    // equal to an entry's caption yields that entry's ID, with "(none)" yielding empty. Any other
    // text is returned as typed, so a stale index 7 with "x" gives "x".
    const struct { int Index; QString Shown; QString Link; } cases[] = {
        { 0, "(none)", "" },                    // "(none)" chosen
        { 2, entry3, "Node003" },               // an entry chosen
        { -1, "", "" },                         // empty target
        { -1, "Node001", "Node001" },           // typed id of the edited node itself
        { -1, "Node999", "Node999" },           // typed id of no node: kept, the check reports it
        { 2, "typed over", "typed over" },      // text typed over a chosen entry wins
        { -1, entry3, "Node003" },              // an entry's text typed out in full
        { 7, "x", "x" },                        // stale index outside the list
    };
    // The shown text is streamed into the message so a failing case can be told apart from the
    // others.
    for (const auto& c : cases)
        EXPECT_EQ(picker.LinkFor(c.Index, c.Shown), c.Link) << c.Shown.toStdString();
}

TEST_F(NodeFixture, StartMarkMovesTheProjectStartOnlyWhenSet)
{
    // Setting the mark on N2 clears it on N1 and N3 and moves the project's start ID to N2.
    ApplyStartMark(*N2, &P, true);
    EXPECT_TRUE(N2->IsStartNode());
    EXPECT_FALSE(N1->IsStartNode());
    EXPECT_FALSE(N3->IsStartNode());
    EXPECT_EQ(P.StartNodeID(), N2->ID());

    // Clearing the mark only clears N2's own flag. The project's start ID still names N2, because
    // clearing never chooses another start.
    ApplyStartMark(*N2, &P, false);
    EXPECT_FALSE(N2->IsStartNode());
    EXPECT_EQ(P.StartNodeID(), N2->ID());

    // An unchanged tick touches nothing else.
    N3->SetIsStartNode(true);
    ApplyStartMark(*N3, &P, true);
    EXPECT_EQ(P.StartNodeID(), N2->ID());
}

TEST_F(NodeFixture, ListButtonsOnTheNode)
{
    TDialogueNode& n = *N1;
    // Reads the option texts in their current order, so each move can be checked as a whole
    // sequence.
    auto texts = [&n] {
        QStringList t;
        for (const auto& o : n.PlayerOptions())
            t << o->Text;
        return t;
    };
    // With two options already present, the new one lands at index 2. It gets the default text and
    // an ID starting with "N_".
    EXPECT_EQ(NodeListOps::AddOption(n), 2);
    EXPECT_EQ(n.PlayerOptions()[2]->Text, QStringLiteral("New response option"));
    EXPECT_TRUE(n.PlayerOptions()[2]->ID.startsWith("N_"));
    // MoveOption returns -1 when the move would leave the list: row 0 going up, or the last row,
    // 2, going down. Otherwise it returns the new index, so row 2 up gives 1.
    EXPECT_EQ(NodeListOps::MoveOption(n, 0, -1), -1);
    EXPECT_EQ(NodeListOps::MoveOption(n, 2, +1), -1);
    EXPECT_EQ(NodeListOps::MoveOption(n, 2, -1), 1);
    EXPECT_EQ(texts(), QStringList({ "Who are you?", "New response option", "Pick the lock" }));
    EXPECT_EQ(NodeListOps::MoveOption(n, 0, +1), 1);
    EXPECT_EQ(texts(), QStringList({ "New response option", "Who are you?", "Pick the lock" }));
    // Trace: three options, delete row 2 and two remain, returning 1. Delete row 0 and one
    // remains, returning 0. Row 5 is out of range and returns -1 with no change. Deleting row 0 of
    // one leaves none.
    EXPECT_EQ(NodeListOps::DeleteOption(n, 2), 1);   // the last one: select the new last
    EXPECT_EQ(NodeListOps::DeleteOption(n, 0), 0);   // same index
    EXPECT_EQ(NodeListOps::DeleteOption(n, 5), -1);
    EXPECT_EQ(NodeListOps::DeleteOption(n, 0), -1);  // the only one: nothing left to select
    EXPECT_TRUE(n.PlayerOptions().empty());

    // AddCondition appends ctSkillCheck SPEECH >= 50 AND and returns its index, 2. DeleteCondition
    // answers with a bool, false for row -1, so three conditions minus one leave two.
    EXPECT_EQ(NodeListOps::AddCondition(n), 2);
    EXPECT_EQ(n.Conditions()[2], (TCondition{ ctSkillCheck, "SPEECH", coGTE, "50", boAND }));
    EXPECT_TRUE(NodeListOps::DeleteCondition(n, 0));
    EXPECT_FALSE(NodeListOps::DeleteCondition(n, -1));
    EXPECT_EQ(n.Conditions().size(), 2);

    // The new script lands at index 1, enabled, with the template code. After row 0 is deleted
    // only one script is left, so row 1 is out of range and DeleteScript returns false.
    EXPECT_EQ(NodeListOps::AddScript(n), 1);
    EXPECT_EQ(n.Scripts()[1]->EventType, seOnNodeEnter);
    EXPECT_TRUE(n.Scripts()[1]->IsEnabled);
    EXPECT_EQ(n.Scripts()[1]->ScriptCode, NodePropertiesText::NewScriptCode());
    EXPECT_TRUE(NodeListOps::DeleteScript(n, 0));
    EXPECT_FALSE(NodeListOps::DeleteScript(n, 1));
}

TEST(NodeOptionDetailsTest, SkillFieldsAreStoredOnlyWithTheTickAndKeepTheBonus)
{
    TPlayerOption option;
    option.SkillCheck.CritSuccessBonus = 12;
    option.SkillCheck.Difficulty = 30;
    // From copies the option's fields into an editable detail record. The test then changes the
    // copy and writes it back with different ticks.
    TOptionDetails d = TOptionDetails::From(option);
    d.SkillCheck.Difficulty = 80;
    d.SkillCheck.CritSuccessBonus = 99;
    d.HasSkillCheck = false;
    // With the skill tick cleared, StoreInto leaves the stored skill fields alone, so Difficulty
    // stays 30 instead of becoming 80.
    d.StoreInto(option);
    EXPECT_EQ(option.SkillCheck.Difficulty, 30);
    d.HasSkillCheck = true;
    // With the tick set, Difficulty 80 is written. CritSuccessBonus stays 12 although the copy
    // holds 99, because StoreInto never writes the bonus back.
    d.StoreInto(option);
    EXPECT_EQ(option.SkillCheck.Difficulty, 80);
    EXPECT_EQ(option.SkillCheck.CritSuccessBonus, 12);
}

TEST(NodeOptionDetailsTest, IntelligenceRequirementAsKindAndAmount)
{
    constexpr qint32 lowest = std::numeric_limits<qint32>::min();
    constexpr qint32 highest = std::numeric_limits<qint32>::max();
    // Mapping: 0 is kind none, shown with the usual amount 4. A positive n is "at least n". A
    // negative -n is "at most n". Required() gives back n, -n, or 0 for none. The lowest qint32
    // has no positive twin, so it shows the highest value and is stored back as -highest, one
    // above lowest.
    const struct { qint32 Stored; int Kind; int Amount; qint32 StoredBack; } cases[] = {
        { 0, ikNone, 4, 0 },       { 4, ikAtLeast, 4, 4 },         { 1, ikAtLeast, 1, 1 },
        { 10, ikAtLeast, 10, 10 }, { 15, ikAtLeast, 15, 15 },      { -3, ikAtMost, 3, -3 },
        { -1, ikAtMost, 1, -1 },   { highest, ikAtLeast, highest, highest },
        { lowest, ikAtMost, highest, -highest },   // the one value with no positive twin
    };
    for (const auto& c : cases) {
        const TIntelligenceChoice choice = TIntelligenceChoice::From(c.Stored);
        EXPECT_EQ(choice.Kind, c.Kind) << c.Stored;
        EXPECT_EQ(choice.Amount, c.Amount) << c.Stored;
        EXPECT_EQ(choice.Required(), c.StoredBack) << c.Stored;
    }
    // Kind none stores 0 whatever amount is held, here 7.
    EXPECT_EQ((TIntelligenceChoice{ ikNone, 7 }.Required()), 0);
    // The usual amounts, 4 for at least and 3 for at most, are what the amount box shows when the
    // kind is switched from none. OkKeepsGameScriptFieldsItDoesNotTouch sees the 3.
    EXPECT_EQ(TIntelligenceChoice::UsualAmount(ikAtLeast), 4);
    EXPECT_EQ(TIntelligenceChoice::UsualAmount(ikAtMost), 3);
    EXPECT_EQ(NodePropertiesText::IntelligenceKindItems().size(), 3);
    EXPECT_EQ(NodePropertiesText::ReactionItems(), QStringList({ "Good", "Neutral", "Bad" }));
}

// ---------------------------------------------------------------- the window

TEST_F(NodeFixture, LoadsEveryFieldOfTheNode)
{
    // The form is built directly and never shown or run modally. Its window title stays fixed,
    // while lblTitle carries the same text as NodePropertiesText::Title.
    TNodePropertiesForm form(nullptr, N1, &P);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Node Properties"));
    EXPECT_EQ(form.size(), QSize(820, 680));
    EXPECT_EQ(Find<QLabel>(form, "lblTitle")->text(), QStringLiteral("Node Properties  [Node001]  - NPC Dialogue"));
    EXPECT_EQ(Find<QComboBox>(form, "cmbNodeType")->currentIndex(), int(ntNPCDialogue));
    EXPECT_EQ(Find<QLineEdit>(form, "edtSpeaker")->text(), QStringLiteral("Marla"));
    EXPECT_EQ(Find<QPlainTextEdit>(form, "memoText")->toPlainText(), QStringLiteral("You look lost."));
    EXPECT_EQ(Find<QPlainTextEdit>(form, "memoNotes")->toPlainText(), QStringLiteral("first meeting"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtPortrait")->text(), QStringLiteral("marla.png"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtVoice")->text(), QStringLiteral("marla_01.wav"));
    // The next-node picker holds three entries because N1 itself is left out. Its current entry is
    // the one whose data is Node003's ID.
    auto* next = Find<QComboBox>(form, "cmbNextNode");
    EXPECT_EQ(next->currentIndex(), EntryOf(next, N3));
    EXPECT_EQ(next->count(), 3);
    EXPECT_EQ(Find<QLineEdit>(form, "edtQuestID")->text(), QStringLiteral("Q_LOST"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtQuestFlag")->text(), QStringLiteral("MET_MARLA"));
    EXPECT_EQ(Find<QSpinBox>(form, "spnReputation")->value(), -20);
    EXPECT_EQ(Find<QSpinBox>(form, "spnKarma")->value(), 35);
    EXPECT_EQ(Find<QLineEdit>(form, "edtTag")->text(), QStringLiteral("intro"));
    EXPECT_EQ(Find<QSpinBox>(form, "spnWeight")->value(), 4);
    EXPECT_TRUE(Find<QCheckBox>(form, "chkStartNode")->isChecked());
    EXPECT_EQ(Find<QPlainTextEdit>(form, "memoComment")->toPlainText(), QStringLiteral("keep short"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtCombatScript")->text(), QStringLiteral("marla_fight.ssl"));
    EXPECT_EQ(Find<QSpinBox>(form, "spnMsgNumber")->value(), 101);
    EXPECT_EQ(Find<QLineEdit>(form, "edtProcedure")->text(), QStringLiteral("MarlaHello"));

    // The list rows use the same captions that OptionCaption, ConditionCaption and ScriptCaption
    // produce.
    EXPECT_EQ(Lines(Find<QListWidget>(form, "lstOptions")), QStringList({ "Who are you?", "[H] [SKILL] Pick the lock" }));
    EXPECT_EQ(Lines(Find<QListWidget>(form, "lstConditions")),
              QStringList({ "ctGlobalVar GVAR_MET == 1", "ctKarma KARMA < -100" }));
    EXPECT_EQ(Find<QLabel>(form, "lblCondSummary")->text(), QStringLiteral("Total conditions: 2"));
    EXPECT_EQ(Lines(Find<QListWidget>(form, "lstScripts")), QStringList{ "[OFF] seOnDialogueEnd" });
}

TEST_F(NodeFixture, SelectingShowsTheDetailsOfOptionConditionAndScript)
{
    TNodePropertiesForm form(nullptr, N1, &P);
    // Before any option is selected the difficulty label reads a bare "50". Once an option with a
    // skill check is shown it reads the value with "%", as in "65%".
    auto* panel = Find<QWidget>(form, "pnlSkillCheck");
    EXPECT_EQ(Find<QLabel>(form, "lblDifficulty")->text(), QStringLiteral("50"));
    // The first option's stored -3 shows as kind ikAtMost with amount 3. The amount box is enabled
    // because the kind is not none. No skill check means the panel stays hidden.
    form.SelectOption(0);
    EXPECT_EQ(Find<QLineEdit>(form, "edtOptionText")->text(), QStringLiteral("Who are you?"));
    auto* target = Find<QComboBox>(form, "cmbTargetNode");
    EXPECT_EQ(target->currentIndex(), EntryOf(target, N2));
    EXPECT_EQ(Find<QLineEdit>(form, "edtItemReq")->text(), QStringLiteral("map"));
    EXPECT_EQ(Find<QSpinBox>(form, "spnRepReq")->value(), 10);
    EXPECT_EQ(Find<QSpinBox>(form, "spnKarmaReq")->value(), -50);
    EXPECT_EQ(Find<QComboBox>(form, "cmbIntelligence")->currentIndex(), int(ikAtMost));
    EXPECT_EQ(Find<QSpinBox>(form, "spnIntelligence")->value(), 3);
    EXPECT_TRUE(Find<QSpinBox>(form, "spnIntelligence")->isEnabled());
    EXPECT_EQ(Find<QComboBox>(form, "cmbReaction")->currentText(), QStringLiteral("Bad"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtGuard")->text(), QStringLiteral("global_var(GVAR_MET) == 1"));
    EXPECT_EQ(Find<QSpinBox>(form, "spnOptionMsg")->value(), 105);
    EXPECT_TRUE(panel->isHidden());

    // The second option's 6 shows as ikAtLeast 6. Its empty guard gives an empty box. Its message
    // number 0 is displayed as "(none yet)".
    form.SelectOption(1);
    EXPECT_TRUE(Find<QCheckBox>(form, "chkHidden")->isChecked());
    EXPECT_EQ(Find<QComboBox>(form, "cmbIntelligence")->currentIndex(), int(ikAtLeast));
    EXPECT_EQ(Find<QSpinBox>(form, "spnIntelligence")->value(), 6);
    EXPECT_EQ(Find<QComboBox>(form, "cmbReaction")->currentText(), QStringLiteral("Good"));
    EXPECT_TRUE(Find<QLineEdit>(form, "edtGuard")->text().isEmpty());
    EXPECT_EQ(Find<QSpinBox>(form, "spnOptionMsg")->value(), 0);
    EXPECT_EQ(Find<QSpinBox>(form, "spnOptionMsg")->text(), QStringLiteral("(none yet)"));
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(Find<QComboBox>(form, "cmbSkill")->currentText(), QStringLiteral("Lockpick"));
    EXPECT_EQ(Find<QSlider>(form, "trkDifficulty")->value(), 65);
    EXPECT_EQ(Find<QLabel>(form, "lblDifficulty")->text(), QStringLiteral("65%"));
    EXPECT_EQ(Find<QSpinBox>(form, "spnXPReward")->value(), 25);
    auto* success = Find<QComboBox>(form, "cmbSuccessNode");
    auto* failure = Find<QComboBox>(form, "cmbFailureNode");
    EXPECT_EQ(success->currentIndex(), EntryOf(success, N3));
    EXPECT_EQ(failure->currentIndex(), EntryOf(failure, N2));
    EXPECT_EQ(Find<QLineEdit>(form, "edtSuccessMsg")->text(), QStringLiteral("Click."));
    EXPECT_EQ(Find<QLineEdit>(form, "edtFailureMsg")->text(), QStringLiteral("It holds."));

    // Toggling the skill tick shows or hides the panel at once, before anything is stored.
    Find<QCheckBox>(form, "chkSkillCheck")->setChecked(false);
    EXPECT_TRUE(panel->isHidden());
    Find<QCheckBox>(form, "chkSkillCheck")->setChecked(true);
    EXPECT_FALSE(panel->isHidden());

    // The condition fields show the entries of the caption lists that match the stored enum
    // values, such as coLT as "<".
    form.SelectCondition(1);
    EXPECT_EQ(Find<QComboBox>(form, "cmbCondType")->currentText(), QStringLiteral("ctKarma"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtCondVariable")->text(), QStringLiteral("KARMA"));
    EXPECT_EQ(Find<QComboBox>(form, "cmbCondOperator")->currentText(), QStringLiteral("<"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtCondValue")->text(), QStringLiteral("-100"));
    EXPECT_EQ(Find<QComboBox>(form, "cmbCondBoolOp")->currentText(), QStringLiteral("OR"));

    form.SelectScript(0);
    EXPECT_EQ(Find<QComboBox>(form, "cmbScriptEvent")->currentText(), QStringLiteral("seOnDialogueEnd"));
    EXPECT_FALSE(Find<QCheckBox>(form, "chkScriptEnabled")->isChecked());
    EXPECT_EQ(Find<QPlainTextEdit>(form, "memoScriptCode")->toPlainText(), QStringLiteral("end_code();"));
}

TEST_F(NodeFixture, OkWritesEveryChangedFieldBack)
{
    // The callback runs once the modal form appears. It edits every field, then clicks OK, so
    // Execute returns true and the node holds all the edits.
    RunWhenModal([this](QWidget* w) {
        auto& form = *static_cast<TNodePropertiesForm*>(w);
        Find<QComboBox>(form, "cmbNodeType")->setCurrentIndex(ntQuestUpdate);
        Find<QLineEdit>(form, "edtSpeaker")->setText("Marla the Trader");
        Find<QPlainTextEdit>(form, "memoText")->setPlainText("Line one\nLine two");
        Find<QPlainTextEdit>(form, "memoNotes")->setPlainText("n");
        Find<QLineEdit>(form, "edtPortrait")->setText("p.png");
        Find<QLineEdit>(form, "edtVoice")->setText("v.ogg");
        auto* next = Find<QComboBox>(form, "cmbNextNode");
        // The picker index is found by node data rather than a fixed row, so it does not depend on
        // entry order.
        next->setCurrentIndex(EntryOf(next, N2));
        Find<QLineEdit>(form, "edtQuestID")->setText("Q2");
        Find<QLineEdit>(form, "edtQuestFlag")->setText("F2");
        // These values are the extremes. TypedAndOutOfRangeInputs shows that larger loaded values
        // are clipped to them on store.
        Find<QSpinBox>(form, "spnReputation")->setValue(1000);
        Find<QSpinBox>(form, "spnKarma")->setValue(-1000);
        Find<QLineEdit>(form, "edtTag")->setText("t2");
        Find<QSpinBox>(form, "spnWeight")->setValue(100);
        Find<QPlainTextEdit>(form, "memoComment")->setPlainText("c2");
        Find<QLineEdit>(form, "edtCombatScript")->setText("cs2");
        Find<QSpinBox>(form, "spnMsgNumber")->setValue(250);
        Find<QLineEdit>(form, "edtProcedure")->setText("MarlaAgain");

        // Only the second option is shown and edited. The first is checked afterwards to prove
        // that an option never shown keeps its fields.
        form.SelectOption(1);
        Find<QLineEdit>(form, "edtOptionText")->setText("Force it");
        auto* target = Find<QComboBox>(form, "cmbTargetNode");
        target->setCurrentIndex(EntryOf(target, N3));
        Find<QCheckBox>(form, "chkHidden")->setChecked(false);
        Find<QLineEdit>(form, "edtItemReq")->setText("crowbar");
        Find<QSpinBox>(form, "spnRepReq")->setValue(-5);
        Find<QSpinBox>(form, "spnKarmaReq")->setValue(5);
        // ikAtMost with amount 2 is stored as intelligence -2.
        Find<QComboBox>(form, "cmbIntelligence")->setCurrentIndex(ikAtMost);
        Find<QSpinBox>(form, "spnIntelligence")->setValue(2);
        Find<QComboBox>(form, "cmbReaction")->setCurrentIndex(rcNeutral);
        Find<QLineEdit>(form, "edtGuard")->setText("dude_iq >= 7");
        Find<QSpinBox>(form, "spnOptionMsg")->setValue(120);
        Find<QComboBox>(form, "cmbSkill")->setCurrentIndex(skRepair);
        Find<QSlider>(form, "trkDifficulty")->setValue(90);
        Find<QSpinBox>(form, "spnXPReward")->setValue(300);
        // Entry 0 is "(none)", so the success link is stored as an empty ID.
        Find<QComboBox>(form, "cmbSuccessNode")->setCurrentIndex(0);
        Find<QLineEdit>(form, "edtSuccessMsg")->setText("Pop.");
        Find<QLineEdit>(form, "edtFailureMsg")->setText("Clang.");

        form.SelectCondition(0);
        Find<QComboBox>(form, "cmbCondType")->setCurrentIndex(ctQuestFlag);
        Find<QLineEdit>(form, "edtCondVariable")->setText("Q_LOST");
        Find<QComboBox>(form, "cmbCondOperator")->setCurrentIndex(coNEQ);
        Find<QLineEdit>(form, "edtCondValue")->setText("2");
        Find<QComboBox>(form, "cmbCondBoolOp")->setCurrentIndex(boNOT);

        form.SelectScript(0);
        Find<QComboBox>(form, "cmbScriptEvent")->setCurrentIndex(seOnSkillCheck);
        Find<QCheckBox>(form, "chkScriptEnabled")->setChecked(true);
        Find<QPlainTextEdit>(form, "memoScriptCode")->setPlainText("x := 1;");
        ClickButton(&form, "OK");
    });
    ASSERT_TRUE(TNodePropertiesForm::Execute(nullptr, N1, &P));

    EXPECT_EQ(N1->NodeType(), ntQuestUpdate);
    EXPECT_EQ(N1->Speaker(), QStringLiteral("Marla the Trader"));
    EXPECT_EQ(N1->Text(), QStringLiteral("Line one\nLine two"));
    EXPECT_EQ(N1->Notes(), QStringLiteral("n"));
    EXPECT_EQ(N1->PortraitFile(), QStringLiteral("p.png"));
    EXPECT_EQ(N1->VoiceFile(), QStringLiteral("v.ogg"));
    EXPECT_EQ(N1->NextNodeID(), N2->ID());
    EXPECT_EQ(N1->QuestID(), QStringLiteral("Q2"));
    EXPECT_EQ(N1->QuestFlag(), QStringLiteral("F2"));
    EXPECT_EQ(N1->Reputation(), 1000);
    EXPECT_EQ(N1->Karma(), -1000);
    EXPECT_EQ(N1->Tag(), QStringLiteral("t2"));
    EXPECT_EQ(N1->RandomWeight(), 100);
    EXPECT_EQ(N1->Comment(), QStringLiteral("c2"));
    EXPECT_EQ(N1->CombatScript(), QStringLiteral("cs2"));
    EXPECT_EQ(N1->MsgNumber(), 250);
    EXPECT_EQ(N1->ProcedureName(), QStringLiteral("MarlaAgain"));
    // The start tick was not touched, so N1 stays the start node.
    EXPECT_TRUE(N1->IsStartNode());

    const TPlayerOption& o = *N1->PlayerOptions()[1];
    EXPECT_EQ(o.Text, QStringLiteral("Force it"));
    EXPECT_EQ(o.TargetNodeID, N3->ID());
    EXPECT_FALSE(o.IsHidden);
    EXPECT_EQ(o.ItemRequired, QStringLiteral("crowbar"));
    EXPECT_EQ(o.ReputationRequired, -5);
    EXPECT_EQ(o.KarmaRequired, 5);
    EXPECT_EQ(o.IntelligenceRequired, -2);
    EXPECT_EQ(o.Reaction, rcNeutral);
    EXPECT_EQ(o.Guard, QStringLiteral("dude_iq >= 7"));
    EXPECT_EQ(o.MsgNumber, 120);
    EXPECT_TRUE(o.HasSkillCheck);
    EXPECT_EQ(o.SkillCheck.Skill, skRepair);
    EXPECT_EQ(o.SkillCheck.Difficulty, 90);
    EXPECT_EQ(o.SkillCheck.XPReward, 300);
    // No widget holds the bonus, so it keeps the 7 set in SetUp.
    EXPECT_EQ(o.SkillCheck.CritSuccessBonus, 7);
    EXPECT_TRUE(o.SkillCheck.SuccessNodeID.isEmpty());
    // The failure picker was not changed and still links to N2.
    EXPECT_EQ(o.SkillCheck.FailureNodeID, N2->ID());
    EXPECT_EQ(o.SkillCheck.SuccessMessage, QStringLiteral("Pop."));
    EXPECT_EQ(o.SkillCheck.FailureMessage, QStringLiteral("Clang."));
    const TPlayerOption& untouched = *N1->PlayerOptions()[0];   // not shown: its fields stay
    EXPECT_EQ(untouched.IntelligenceRequired, -3);
    EXPECT_EQ(untouched.Reaction, rcBad);
    EXPECT_EQ(untouched.MsgNumber, 105);
    EXPECT_EQ(untouched.Guard, QStringLiteral("global_var(GVAR_MET) == 1"));

    EXPECT_EQ(N1->Conditions()[0], (TCondition{ ctQuestFlag, "Q_LOST", coNEQ, "2", boNOT }));
    // The second condition was never shown, so it is stored exactly as loaded.
    EXPECT_EQ(N1->Conditions()[1], (TCondition{ ctKarma, "KARMA", coLT, "-100", boOR }));
    EXPECT_EQ(N1->Scripts()[0]->EventType, seOnSkillCheck);
    EXPECT_TRUE(N1->Scripts()[0]->IsEnabled);
    EXPECT_EQ(N1->Scripts()[0]->ScriptCode, QStringLiteral("x := 1;"));
}

TEST_F(NodeFixture, CancelChangesNothingButKeepsWhatTheListButtonsDid)
{
    // DocumentText renders the whole project. An identical string after Cancel shows that the node
    // fields, the start mark, condition edits and option details were all dropped.
    const QString before = TestSupport::DocumentText(P);
    RunWhenModal([this](QWidget* w) {
        auto& form = *static_cast<TNodePropertiesForm*>(w);
        Find<QLineEdit>(form, "edtSpeaker")->setText("changed");
        Find<QCheckBox>(form, "chkStartNode")->setChecked(false);
        form.SelectCondition(0);
        Find<QLineEdit>(form, "edtCondValue")->setText("9");
        Find<QSpinBox>(form, "spnMsgNumber")->setValue(999);
        Find<QLineEdit>(form, "edtProcedure")->setText("Other");
        form.SelectOption(0);
        Find<QComboBox>(form, "cmbIntelligence")->setCurrentIndex(ikNone);
        Find<QComboBox>(form, "cmbReaction")->setCurrentIndex(rcGood);
        Find<QLineEdit>(form, "edtGuard")->clear();
        Find<QSpinBox>(form, "spnOptionMsg")->setValue(0);
        ClickButton(&form, "Cancel");
    });
    EXPECT_FALSE(TNodePropertiesForm::Execute(nullptr, N1, &P));
    EXPECT_EQ(TestSupport::DocumentText(P), before);

    // List buttons act on the node as they are clicked. Cancel does not undo them, so the added
    // option is still there, making three options.
    RunWhenModal([](QWidget* form) {
        ClickButton(form, "+ Add Option");
        ClickButton(form, "Cancel");
    });
    EXPECT_FALSE(TNodePropertiesForm::Execute(nullptr, N1, &P));
    ASSERT_EQ(N1->PlayerOptions().size(), 3u);
    EXPECT_EQ(N1->PlayerOptions()[2]->Text, QStringLiteral("New response option"));
}

TEST_F(NodeFixture, ApplyStoresAndStaysOpen)
{
    // Apply writes the pending edits and refreshes the option caption to "[H] Who are you?". The
    // dialog stays open, and result() stays 0 because it was neither accepted nor rejected.
    TNodePropertiesForm form(nullptr, N1, &P);
    Find<QLineEdit>(form, "edtSpeaker")->setText("Applied");
    form.SelectOption(0);
    Find<QCheckBox>(form, "chkHidden")->setChecked(true);
    ClickButton(&form, "Apply");
    EXPECT_EQ(N1->Speaker(), QStringLiteral("Applied"));
    EXPECT_TRUE(N1->PlayerOptions()[0]->IsHidden);
    EXPECT_EQ(Find<QListWidget>(form, "lstOptions")->item(0)->text(), QStringLiteral("[H] Who are you?"));
    EXPECT_EQ(form.result(), 0);
}

TEST_F(NodeFixture, OptionTextIsWrittenThroughAtOnce)
{
    int repaints = 0;
    // The fourth argument is a callback the form calls when the node changes; the test counts the
    // calls.
    TNodePropertiesForm form(nullptr, N1, &P, [&repaints] { ++repaints; });
    form.SelectOption(1);
    // Unlike the other detail fields, option text goes into the node immediately. The row caption
    // is refreshed and the callback fires at least once.
    Find<QLineEdit>(form, "edtOptionText")->setText("Jimmy it");
    EXPECT_EQ(N1->PlayerOptions()[1]->Text, QStringLiteral("Jimmy it"));
    EXPECT_EQ(Find<QListWidget>(form, "lstOptions")->item(1)->text(), QStringLiteral("[H] [SKILL] Jimmy it"));
    EXPECT_GE(repaints, 1);
}

TEST_F(NodeFixture, DetailEditsOfEveryRowAreKeptUntilApply)
{
    TNodePropertiesForm form(nullptr, N1, &P);
    // A second script is added first so that pending edits can be held for two script rows.
    ClickButton(&form, "+ Add Script");
    // Each detail edit is kept for its own row when another row is selected. None of them reaches
    // the node before Apply.
    form.SelectOption(0);
    Find<QLineEdit>(form, "edtItemReq")->setText("pin");
    form.SelectOption(1);
    Find<QCheckBox>(form, "chkHidden")->setChecked(false);
    Find<QSlider>(form, "trkDifficulty")->setValue(80);
    form.SelectCondition(0);
    Find<QLineEdit>(form, "edtCondValue")->setText("9");
    form.SelectCondition(1);
    Find<QComboBox>(form, "cmbCondOperator")->setCurrentIndex(coGTE);
    form.SelectScript(0);
    Find<QPlainTextEdit>(form, "memoScriptCode")->setPlainText("first();");
    form.SelectScript(1);
    Find<QCheckBox>(form, "chkScriptEnabled")->setChecked(false);

    // Coming back shows what was typed; the node is not touched yet.
    form.SelectOption(0);
    EXPECT_EQ(Find<QLineEdit>(form, "edtItemReq")->text(), QStringLiteral("pin"));
    form.SelectOption(1);
    EXPECT_FALSE(Find<QCheckBox>(form, "chkHidden")->isChecked());
    EXPECT_EQ(Find<QSlider>(form, "trkDifficulty")->value(), 80);
    form.SelectCondition(0);
    EXPECT_EQ(Find<QLineEdit>(form, "edtCondValue")->text(), QStringLiteral("9"));
    form.SelectScript(0);
    EXPECT_EQ(Find<QPlainTextEdit>(form, "memoScriptCode")->toPlainText(), QStringLiteral("first();"));
    // The node still holds the loaded values, which proves that switching rows stored nothing.
    EXPECT_EQ(N1->PlayerOptions()[0]->ItemRequired, QStringLiteral("map"));
    EXPECT_EQ(N1->Conditions()[0].Value, QStringLiteral("1"));
    EXPECT_EQ(N1->Scripts()[0]->ScriptCode, QStringLiteral("end_code();"));

    // Apply writes the kept edits of every row, not only those of the row currently shown.
    ClickButton(&form, "Apply");
    EXPECT_EQ(N1->PlayerOptions()[0]->ItemRequired, QStringLiteral("pin"));
    EXPECT_FALSE(N1->PlayerOptions()[1]->IsHidden);
    EXPECT_EQ(N1->PlayerOptions()[1]->SkillCheck.Difficulty, 80);
    EXPECT_EQ(N1->Conditions()[0], (TCondition{ ctGlobalVar, "GVAR_MET", coEQ, "9", boAND }));
    EXPECT_EQ(N1->Conditions()[1], (TCondition{ ctKarma, "KARMA", coGTE, "-100", boOR }));
    EXPECT_EQ(N1->Scripts()[0]->ScriptCode, QStringLiteral("first();"));
    EXPECT_FALSE(N1->Scripts()[1]->IsEnabled);
    // The second option's caption loses "[H]" because its hidden tick was cleared.
    EXPECT_EQ(Lines(Find<QListWidget>(form, "lstOptions")), QStringList({ "Who are you?", "[SKILL] Pick the lock" }));
}

TEST_F(NodeFixture, CancelDropsTheKeptEditsOfEveryRow)
{
    const QString before = TestSupport::DocumentText(P);
    RunWhenModal([this](QWidget* w) {
        auto& form = *static_cast<TNodePropertiesForm*>(w);
        // Edits are left on rows that are no longer shown, so the Cancel check covers kept edits
        // and not only the visible fields.
        form.SelectOption(0);
        Find<QLineEdit>(form, "edtItemReq")->setText("pin");
        form.SelectOption(1);
        form.SelectCondition(0);
        Find<QLineEdit>(form, "edtCondValue")->setText("9");
        form.SelectCondition(1);
        ClickButton(&form, "Cancel");
    });
    EXPECT_FALSE(TNodePropertiesForm::Execute(nullptr, N1, &P));
    EXPECT_EQ(TestSupport::DocumentText(P), before);
}

TEST_F(NodeFixture, KeptEditsFollowTheirRowWhenAnotherIsDeleted)
{
    TNodePropertiesForm form(nullptr, N1, &P);
    // Kept edits belong to their row. Deleting condition 0 discards its edit, and condition 1's
    // "7" moves with its row to index 0.
    form.SelectCondition(1);
    Find<QLineEdit>(form, "edtCondValue")->setText("7");
    form.SelectCondition(0);
    Find<QLineEdit>(form, "edtCondValue")->setText("dropped with its row");
    Find<QPushButton>(form, "btnDeleteCondition")->click();
    form.SelectCondition(0);
    EXPECT_EQ(Find<QLineEdit>(form, "edtCondVariable")->text(), QStringLiteral("KARMA"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtCondValue")->text(), QStringLiteral("7"));

    form.SelectOption(0);
    Find<QLineEdit>(form, "edtItemReq")->setText("dropped with its row");
    // The first option's edit is deleted with it. The remaining option had no item requirement, so
    // the box is empty. A newly added option also starts with an empty box.
    Find<QPushButton>(form, "btnDeleteOption")->click();   // the second option is shown now
    EXPECT_TRUE(Find<QLineEdit>(form, "edtItemReq")->text().isEmpty());
    ClickButton(&form, "+ Add Option");
    EXPECT_TRUE(Find<QLineEdit>(form, "edtItemReq")->text().isEmpty());
    // accept() stores like OK. A single condition is left, carrying the kept value 7, and neither
    // option has an item requirement.
    form.accept();
    EXPECT_EQ(N1->Conditions(), (QVector<TCondition>{ { ctKarma, "KARMA", coLT, "7", boOR } }));
    ASSERT_EQ(N1->PlayerOptions().size(), 2u);
    EXPECT_TRUE(N1->PlayerOptions()[0]->ItemRequired.isEmpty());
    EXPECT_TRUE(N1->PlayerOptions()[1]->ItemRequired.isEmpty());
}

TEST_F(NodeFixture, DetailFieldsAreDisabledWithNoRowSelected)
{
    TNodePropertiesForm form(nullptr, N1, &P);
    // Samples six inputs, two from each detail area, to tell whether each area is active.
    const auto enabled = [&] {
        return QVector<bool>{ Find<QLineEdit>(form, "edtOptionText")->isEnabled(),
                              Find<QCheckBox>(form, "chkSkillCheck")->isEnabled(),
                              Find<QLineEdit>(form, "edtCondValue")->isEnabled(),
                              Find<QComboBox>(form, "cmbCondType")->isEnabled(),
                              Find<QPlainTextEdit>(form, "memoScriptCode")->isEnabled(),
                              Find<QCheckBox>(form, "chkScriptEnabled")->isEnabled() };
    };
    // A freshly built form has no selected row, so every detail input starts disabled.
    EXPECT_EQ(enabled(), QVector<bool>(6, false));
    EXPECT_TRUE(Find<QLabel>(form, "lblCondSummary")->isEnabled());   // a count, not an input
    form.SelectOption(0);
    form.SelectCondition(0);
    form.SelectScript(0);
    EXPECT_EQ(enabled(), QVector<bool>(6, true));
    // Whether the amount applies still follows the intelligence kind.
    form.SelectOption(1);
    EXPECT_TRUE(Find<QSpinBox>(form, "spnIntelligence")->isEnabled());
    Find<QComboBox>(form, "cmbIntelligence")->setCurrentIndex(ikNone);
    EXPECT_FALSE(Find<QSpinBox>(form, "spnIntelligence")->isEnabled());

    // Trace: deleting condition 0 clears the selection; deleting the only script leaves none. The
    // second option is deleted, which selects row 0, and that is deleted too, leaving no rows. The
    // detail boxes are cleared as well as disabled.
    Find<QPushButton>(form, "btnDeleteCondition")->click();
    Find<QPushButton>(form, "btnDeleteScript")->click();
    Find<QPushButton>(form, "btnDeleteOption")->click();
    Find<QPushButton>(form, "btnDeleteOption")->click();
    EXPECT_EQ(enabled(), QVector<bool>(6, false));
    EXPECT_TRUE(Find<QLineEdit>(form, "edtOptionText")->text().isEmpty());
    EXPECT_TRUE(Find<QPlainTextEdit>(form, "memoScriptCode")->toPlainText().isEmpty());
    form.accept();
    EXPECT_TRUE(N1->PlayerOptions().empty());
    // Only one of the two conditions was deleted, so one remains.
    EXPECT_EQ(N1->Conditions().size(), 1);
    EXPECT_TRUE(N1->Scripts().empty());
}

TEST_F(NodeFixture, OptionListButtonsInTheWindow)
{
    TNodePropertiesForm form(nullptr, N1, &P);
    auto* list = Find<QListWidget>(form, "lstOptions");
    // With no option row selected, Delete and Up change nothing, and both options remain.
    Find<QPushButton>(form, "btnDeleteOption")->click();   // nothing selected
    ClickButton(&form, "Up");
    EXPECT_EQ(N1->PlayerOptions().size(), 2u);

    // Adding selects the new row, 2, and shows its default text in the detail box.
    ClickButton(&form, "+ Add Option");
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(Find<QLineEdit>(form, "edtOptionText")->text(), QStringLiteral("New response option"));
    // The selection follows the moved row, so after Up the current row is 1.
    ClickButton(&form, "Down");     // already last
    EXPECT_EQ(list->currentRow(), 2);
    ClickButton(&form, "Up");
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(Lines(list), QStringList({ "Who are you?", "New response option", "[H] [SKILL] Pick the lock" }));
    form.SelectOption(0);
    ClickButton(&form, "Up");       // already first
    EXPECT_EQ(Lines(list).front(), QStringLiteral("Who are you?"));

    // Deleting row 2 of 3 selects row 1. Two more deletes empty the list, and the current row
    // becomes -1.
    form.SelectOption(2);
    Find<QPushButton>(form, "btnDeleteOption")->click();
    EXPECT_EQ(list->currentRow(), 1);
    Find<QPushButton>(form, "btnDeleteOption")->click();
    Find<QPushButton>(form, "btnDeleteOption")->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(N1->PlayerOptions().empty());
}

TEST_F(NodeFixture, ConditionAndScriptButtonsInTheWindow)
{
    TNodePropertiesForm form(nullptr, N1, &P);
    // The new condition is selected as row 2, its fields are shown, and the summary count rises to
    // 3.
    ClickButton(&form, "+ Add Condition");
    EXPECT_EQ(Lines(Find<QListWidget>(form, "lstConditions")).back(), QStringLiteral("ctSkillCheck SPEECH >= 50"));
    EXPECT_EQ(Find<QLabel>(form, "lblCondSummary")->text(), QStringLiteral("Total conditions: 3"));
    EXPECT_EQ(Find<QListWidget>(form, "lstConditions")->currentRow(), 2);
    EXPECT_EQ(Find<QLineEdit>(form, "edtCondVariable")->text(), QStringLiteral("SPEECH"));
    form.SelectCondition(0);
    // Deleting a condition leaves no row selected, unlike options, where a neighbour is selected.
    // So the second click has nothing to delete and the count stays 2.
    Find<QPushButton>(form, "btnDeleteCondition")->click();
    EXPECT_EQ(N1->Conditions().size(), 2);
    EXPECT_EQ(N1->Conditions()[0].Variable, QStringLiteral("KARMA"));
    EXPECT_EQ(Find<QListWidget>(form, "lstConditions")->currentRow(), -1);
    Find<QPushButton>(form, "btnDeleteCondition")->click();   // nothing selected
    EXPECT_EQ(N1->Conditions().size(), 2);
    EXPECT_EQ(Find<QLabel>(form, "lblCondSummary")->text(), QStringLiteral("Total conditions: 2"));

    ClickButton(&form, "+ Add Script");
    // The new script is enabled, so its caption has no "[OFF]" prefix.
    EXPECT_EQ(Lines(Find<QListWidget>(form, "lstScripts")), QStringList({ "[OFF] seOnDialogueEnd", "seOnNodeEnter" }));
    EXPECT_EQ(Find<QPlainTextEdit>(form, "memoScriptCode")->toPlainText(),
              NodePropertiesText::NewScriptCode().replace("\r\n", "\n"));
    form.StoreAll();   // the box shows LF breaks; the stored code keeps its CR LF
    EXPECT_EQ(N1->Scripts()[1]->ScriptCode, NodePropertiesText::NewScriptCode());
    // The selected new script, row 1, is removed, and the original script is left at row 0.
    Find<QPushButton>(form, "btnDeleteScript")->click();
    EXPECT_EQ(N1->Scripts().size(), 1u);
    EXPECT_EQ(N1->Scripts()[0]->ScriptCode, QStringLiteral("end_code();"));
}

TEST_F(NodeFixture, LinksToTheEditedNodeItselfSurviveOk)
{
    // A node linking to itself is not among the picker entries. Each picker therefore shows index
    // -1 with the ID as edit text, and by the LinkFor rule that text is stored back unchanged.
    N1->SetNextNodeID(N1->ID());
    N1->PlayerOptions()[0]->TargetNodeID = N1->ID();
    TNodePropertiesForm form(nullptr, N1, &P);
    auto* next = Find<QComboBox>(form, "cmbNextNode");
    EXPECT_EQ(next->currentIndex(), -1);
    EXPECT_EQ(next->currentText(), N1->ID());
    form.SelectOption(0);
    auto* target = Find<QComboBox>(form, "cmbTargetNode");
    EXPECT_EQ(target->currentIndex(), -1);
    EXPECT_EQ(target->currentText(), N1->ID());
    form.accept();
    EXPECT_EQ(N1->NextNodeID(), N1->ID());
    EXPECT_EQ(N1->PlayerOptions()[0]->TargetNodeID, N1->ID());
}

TEST_F(NodeFixture, TypedAndOutOfRangeInputs)
{
    // Values outside the widget ranges are loaded here. After StoreAll they come back as 1000, 1
    // and -1000, so the widget ranges bound what is stored.
    N1->SetReputation(5000);
    N1->SetRandomWeight(0);
    N1->PlayerOptions()[0]->KarmaRequired = -7000;
    TNodePropertiesForm form(nullptr, N1, &P);
    form.SelectOption(0);
    const struct { const char* Picker; QString Typed; QString Stored; } cases[] = {
        { "cmbNextNode", "", "" },
        { "cmbNextNode", "Node404", "Node404" },
        { "cmbNextNode", "(none)", "" },
        { "cmbTargetNode", "", "" },
        { "cmbTargetNode", "Node404", "Node404" },
        { "cmbTargetNode", " Node002 ", " Node002 " },
    };
    for (const auto& c : cases) {
        auto* picker = Find<QComboBox>(form, c.Picker);
        // The selection is cleared before the text is set, so only the typed text counts, as in
        // LinkFor's index -1 cases.
        picker->setCurrentIndex(-1);
        picker->setEditText(c.Typed);
        form.StoreAll();
        // Reads whichever link the case's picker controls.
        const QString stored = QString::fromLatin1(c.Picker) == "cmbNextNode" ? N1->NextNodeID()
                                                                             : N1->PlayerOptions()[0]->TargetNodeID;
        EXPECT_EQ(stored, c.Stored) << c.Picker << " '" << c.Typed.toStdString() << "'";
    }
    EXPECT_EQ(N1->Reputation(), 1000);
    EXPECT_EQ(N1->RandomWeight(), 1);
    EXPECT_EQ(N1->PlayerOptions()[0]->KarmaRequired, -1000);
}

TEST_F(NodeFixture, OkKeepsGameScriptFieldsItDoesNotTouch)
{
    // Out-of-range intelligence and a guard of two lines from a hand-edited
    // file, confirmed unchanged: nothing is clipped or reset.
    N1->PlayerOptions()[0]->IntelligenceRequired = 15;
    // MsgNumber holds the largest int. The document comparison below shows that confirming the
    // form leaves it as loaded.
    N1->PlayerOptions()[0]->MsgNumber = std::numeric_limits<int>::max();
    N1->PlayerOptions()[0]->Guard = "global_var(GVAR_A) == 1\r\n  and dude_iq > 3";
    const QString before = TestSupport::DocumentText(P);
    {
        TNodePropertiesForm form(nullptr, N1, &P);
        form.SelectOption(0);
        // The amount box shows 15, so its range reaches at least 15.
        EXPECT_EQ(Find<QSpinBox>(form, "spnIntelligence")->value(), 15);
        form.SelectOption(1);
        // Showing another option and coming back loads the first option's details into the widgets
        // again before accept.
        form.SelectOption(0);
        form.accept();
    }
    EXPECT_EQ(TestSupport::DocumentText(P), before);

    TNodePropertiesForm form(nullptr, N1, &P);
    form.SelectOption(1);
    auto* kind = Find<QComboBox>(form, "cmbIntelligence");
    auto* amount = Find<QSpinBox>(form, "spnIntelligence");
    // Kind none disables the amount box. Switching from none to at most shows the usual amount, 3.
    // Switching between the two kinds keeps the typed 2. Ending on none stores 0.
    kind->setCurrentIndex(ikNone);
    EXPECT_FALSE(amount->isEnabled());
    kind->setCurrentIndex(ikAtMost);   // from none: the games' low-intelligence mark
    EXPECT_TRUE(amount->isEnabled());
    EXPECT_EQ(amount->value(), 3);
    amount->setValue(2);
    kind->setCurrentIndex(ikAtLeast);   // between kinds the amount stays
    EXPECT_EQ(amount->value(), 2);
    kind->setCurrentIndex(ikNone);
    form.StoreAll();
    EXPECT_EQ(N1->PlayerOptions()[1]->IntelligenceRequired, 0);
}

TEST_F(NodeFixture, ConfirmingKeepsTheLineEndsOfMultiLineTexts)
{
    // The Text holds CR LF breaks and the Notes a bare LF. Neither is edited in the first run, and
    // both come back exactly as loaded.
    N1->SetText("one\r\ntwo");
    N1->SetNotes("a\nb");
    {
        TNodePropertiesForm form(nullptr, N1, &P);
        form.accept();
    }
    EXPECT_EQ(N1->Text(), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(N1->Notes(), QStringLiteral("a\nb"));
    TNodePropertiesForm form(nullptr, N1, &P);
    // Text typed into the box with LF breaks is stored with CR LF, so "one\ntwo\nthree" becomes
    // "one\r\ntwo\r\nthree".
    Find<QPlainTextEdit>(form, "memoText")->setPlainText("one\ntwo\nthree");
    form.accept();
    EXPECT_EQ(N1->Text(), QStringLiteral("one\r\ntwo\r\nthree"));
}

TEST_F(NodeFixture, StartMarkThroughTheWindow)
{
    {
        // Accepting the window applies the same start-mark rule as ApplyStartMark. Ticking N3
        // clears N1 and moves the project start to N3.
        TNodePropertiesForm form(nullptr, N3, &P);
        Find<QCheckBox>(form, "chkStartNode")->setChecked(true);
        form.accept();
    }
    EXPECT_TRUE(N3->IsStartNode());
    EXPECT_FALSE(N1->IsStartNode());
    EXPECT_EQ(P.StartNodeID(), N3->ID());
    {
        TNodePropertiesForm form(nullptr, N3, &P);
        // Unticking clears N3's flag, but the project start still names N3.
        Find<QCheckBox>(form, "chkStartNode")->setChecked(false);
        form.accept();
    }
    EXPECT_FALSE(N3->IsStartNode());
    EXPECT_EQ(P.StartNodeID(), N3->ID());
}

TEST_F(NodeFixture, FileButtonsPutTheChosenPathInTheBox)
{
    TNodePropertiesForm form(nullptr, N1, &P);
    QStringList asked;
    // The chooser callback replaces the file dialog and receives the dialog's title and filter. An
    // empty result counts as cancelled and leaves the box unchanged.
    form.SetFileChooser([&asked](const QString& title, const QString& filter) {
        asked << title + " | " + filter;
        return title.contains("Portrait") ? QStringLiteral("/art/marla.png") : QString();
    });
    form.findChild<QPushButton*>("btnPortrait")->click();
    form.findChild<QPushButton*>("btnVoice")->click();
    EXPECT_EQ(Find<QLineEdit>(form, "edtPortrait")->text(), QStringLiteral("/art/marla.png"));
    EXPECT_EQ(Find<QLineEdit>(form, "edtVoice")->text(), QStringLiteral("marla_01.wav"));   // dialog cancelled
    EXPECT_EQ(asked, QStringList({ "Select Portrait Image | Image Files (*.png *.jpg *.bmp *.gif);;All Files (*.*)",
                                   "Select Voice Audio | Audio Files (*.wav *.ogg *.mp3);;All Files (*.*)" }));
}

TEST_F(NodeFixture, EveryPageInEveryThemeFitsWithTabsInLayoutOrderAndAccessKeys)
{
    // The form is shown so that the layout computes real geometry. Rows are selected so that the
    // detail areas, including the second option's skill panel, are filled and visible on every
    // page.
    for (int style = 0; style < ThemeStyleCount; ++style) {
        TThemeManager::ApplyTheme(TThemeStyle(style));
        TNodePropertiesForm form(nullptr, N1, &P);
        form.show();
        form.SelectOption(1);
        form.SelectCondition(0);
        form.SelectScript(0);
        auto* pages = Find<QTabWidget>(form, "tabPages");
        // Fixed-width drop-downs show their longest entry whole.
        for (const char* name : { "cmbIntelligence", "cmbReaction" }) {
            auto* combo = Find<QComboBox>(form, name);
            // Each fixed-width box must be at least as wide as its size hint.
            EXPECT_GE(combo->width(), combo->sizeHint().width()) << name;
        }
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // Every page of every style is checked for clipped widgets, and a grab named after the
            // style and page index is saved.
            ExpectNothingCutOff(form);
            SaveGrab(form, QStringLiteral("node_properties_%1_page%2.png").arg(style).arg(page));
        }
        // Tab order and access keys are checked only for the first style. Page 0 runs through the
        // fields and ends with OK, Apply and Cancel. Page 1 starts with the list buttons and ends
        // with the skill-check fields.
        if (style == 0) {
            pages->setCurrentIndex(0);
            ExpectTabOrder(form, { "cmbNodeType", "edtSpeaker", "memoText", "memoNotes", "edtPortrait", "btnPortrait",
                                   "edtVoice", "btnVoice", "cmbNextNode", "edtQuestID", "edtQuestFlag",
                                   "spnReputation", "spnKarma", "edtTag", "spnWeight", "chkStartNode", "memoComment",
                                   "edtCombatScript", "spnMsgNumber", "edtProcedure", "btnOK", "btnApply",
                                   "btnCancel" });
            // Each key, pressed as an access key, must move focus to the named widget.
            ExpectAccessKeyFocuses(form, Qt::Key_S, "edtSpeaker");
            ExpectAccessKeyFocuses(form, Qt::Key_X, "cmbNextNode");
            pages->setCurrentIndex(1);
            ExpectTabOrder(form, { "btnAddOption", "btnDeleteOption", "btnOptionUp", "btnOptionDown", "lstOptions",
                                   "edtOptionText", "cmbTargetNode", "chkHidden", "edtItemReq", "spnRepReq",
                                   "spnKarmaReq", "cmbIntelligence", "spnIntelligence", "cmbReaction",
                                   "edtGuard", "spnOptionMsg", "chkSkillCheck", "cmbSkill", "trkDifficulty", "spnXPReward",
                                   "cmbSuccessNode", "cmbFailureNode", "edtSuccessMsg", "edtFailureMsg" });
            ExpectAccessKeyFocuses(form, Qt::Key_T, "cmbTargetNode");
            ExpectAccessKeyFocuses(form, Qt::Key_V, "cmbIntelligence");
            ExpectAccessKeyFocuses(form, Qt::Key_B, "spnOptionMsg");
        }
    }
    // Amber, the theme SetUp applies, is restored so that nothing run afterwards sees the last
    // style of the loop.
    TThemeManager::ApplyTheme(tsAmber);
}

}
