// The validation window: problem table, flow report, node search and
// Auto-Fix, first as plain functions, then driven through the window.

#include "editors/ValidationAnalysis.h"
#include "editors/ValidationTools.h"
#include "model/JsonText.h"
#include "tests/support/TestSupport.h"
#include "shell/ThemeManager.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

// Readable failure output for texts and lists of texts.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Creates a node of the given type through the project and sets its text and speaker. Omitted
// arguments set both to an empty string. The returned pointer is the one the project hands back,
// so later edits reach the project's own node.
TDialogueNode* AddNode(TDialogueProject& project, TNodeType type, const QString& text = QString(),
                       const QString& speaker = QString())
{
    TDialogueNode* node = project.AddNode(type);
    node->SetText(text);
    node->SetSpeaker(speaker);
    return node;
}

// Appends a player option to `from` that names `to` only by its ID. Removing `to` afterwards
// leaves the option pointing at an ID no node carries, which is how the Auto-Fix window test
// builds a broken link.
void Link(TDialogueNode* from, const TDialogueNode* to, const QString& text = QStringLiteral("Go"))
{
    TPlayerOption* option = from->AddOption();
    option->Text = text;
    option->TargetNodeID = to->ID();
}


// A diamond: Node001 offers Node002 and Node003, both lead on to Node004.
struct DiamondProject {
    // Each test builds its own diamond, so a test may change the project freely.
    TDialogueProject Project;
    // Node001 is marked as start twice: by the project's start ID and by its own flag. Node002 and
    // Node003 reach Node004 through their next-node link, not an option, so the project holds two
    // player options in all.
    DiamondProject()
    {
        Project.SetName(QStringLiteral("Diamond"));
        TDialogueNode* a = AddNode(Project, ntNPCDialogue, QStringLiteral("Halt!"), QStringLiteral("Guard"));
        TDialogueNode* b = AddNode(Project, ntPlayerReply, QStringLiteral("Hi"));
        TDialogueNode* c = AddNode(Project, ntPlayerReply, QStringLiteral("Bye"));
        TDialogueNode* d = AddNode(Project, ntEndDialogue);
        Link(a, b);
        Link(a, c);
        // These are two ways into Node004. As the expected counts show, the flow report counts an
        // arrival at an already reached node as a potential loop, so the diamond reports one loop
        // although it has no cycle.
        b->SetNextNodeID(d->ID());
        c->SetNextNodeID(d->ID());
        Project.SetStartNodeID(a->ID());
        a->SetIsStartNode(true);
    }
};

}

// Only the exact upper-case prefixes "ERROR:" and "WARNING:" give ERROR and WARN. Anything else is
// INFO, with the whole trimmed line kept as the issue. A node ID comes after "node:" in either
// case, as in "missing node: X9". "next node missing: B" has no such marker, so its ID stays
// empty.
TEST(ValidationIssueTable, SplitsLinesIntoSeverityIssueAndNodeID)
{
    struct Case { QString line, severity, issue, nodeID; };
    const Case cases[] = {
        { "ERROR: Node N1 option links to missing node: X9", "ERROR", "Node N1 option links to missing node: X9", "X9" },
        { "WARNING: No start node defined", "WARN", "No start node defined", "" },
        { "ERROR: Start node ID refers to missing node: Gone", "ERROR", "Start node ID refers to missing node: Gone", "Gone" },
        // The ID is cut at 20 characters and taken from the line as written.
        { "ERROR: x NODE: AbcdefghijKlmnopqrstUVW", "ERROR", "x NODE: AbcdefghijKlmnopqrstUVW", "AbcdefghijKlmnopqrst" },
        { "ERROR: Node A next node missing: B", "ERROR", "Node A next node missing: B", "" },
        { "  plain note  ", "INFO", "plain note", "" },
        { "error: lower case is not an error", "INFO", "error: lower case is not an error", "" },
        { "ERROR:", "ERROR", "", "" },
    };
    // The raw line is streamed after each failed check, so a failure names the case it came from.
    for (const Case& c : cases) {
        const TValidationIssueRow row = ValidationAnalysis::ParseIssueLine(c.line);
        EXPECT_EQ(row.Severity, c.severity) << c.line.toStdString();
        EXPECT_EQ(row.Issue, c.issue) << c.line.toStdString();
        EXPECT_EQ(row.NodeID, c.nodeID) << c.line.toStdString();
    }
}

// Only ERROR and WARN rows count toward the label. A list with nothing but INFO lines reads as
// passed, warnings alone drop the error count, and any error shows both counts, zero warnings
// included.
TEST(ValidationIssueTable, CountTextByErrorsAndWarnings)
{
    struct Case { QStringList lines; QString text; };
    const Case cases[] = {
        { {}, "All checks passed!" },
        { { "note only" }, "All checks passed!" },
        { { "WARNING: a", "WARNING: b" }, "No errors, 2 warning(s)" },
        { { "ERROR: a", "WARNING: b", "x" }, "1 error(s), 1 warning(s)" },
        { { "ERROR: a" }, "1 error(s), 0 warning(s)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidationAnalysis::BuildIssueTable(c.lines).CountText(), c.text);
}

// Pins the whole report line for line. The walk lists nodes in the order they are reached from the
// start, each with its type label, its ID and, when set, its speaker in parentheses. The breakdown
// counts types and options, and the trailing empty string is a closing blank line.
TEST(FlowReport, DiamondCountsFourReachableAndOneLoop)
{
    DiamondProject diamond;
    const QStringList expected = {
        "=== DIALOGUE FLOW ANALYSIS ===",
        "Project: Diamond",
        "Total nodes: 4",
        "Float messages: 0",
        "",
        "=== Reachability from Start Node ===",
        "  [NPC Dialogue] Node001 (Guard)",
        "  [Player Reply] Node002",
        "  [Player Reply] Node003",
        "  [End Dialogue] Node004",
        "",
        "Reachable nodes: 4 / 4",
        "Orphaned (unreachable) nodes: 0",
        "End dialogue nodes: 1",
        "Potential loops detected: 1",
        "",
        "=== NODE TYPE BREAKDOWN ===",
        "  NPC Dialogue nodes:  1",
        "  Player Reply nodes:  2",
        "  Conditional nodes:   0",
        "  Script nodes:        0",
        "  Total player options: 2",
        "  Skill checks:        0",
        "",
    };
    EXPECT_EQ(ValidationAnalysis::BuildFlowReport(diamond.Project), expected);
}

// With no start ID the walk section is left out but its blank line stays, hence two empty lines in
// a row. A node whose own start flag is set is not counted as an orphan, so three nodes give two.
// Orphans are listed with their type and with their text cut to forty characters in quotes; text
// that is only spaces gets no quoted part.
TEST(FlowReport, WithoutStartNodeEveryUnmarkedNodeIsAnOrphan)
{
    TDialogueProject project;
    project.SetName(QString());
    AddNode(project, ntNPCDialogue, QStringLiteral("A very long line of dialogue that goes past forty characters"));
    AddNode(project, ntScript, QStringLiteral("   "));
    AddNode(project, ntComment, QStringLiteral("note"))->SetIsStartNode(true);
    // Only the comment node should carry the start flag, so the first node's flag is cleared
    // explicitly.
    project.NodeAt(0)->SetIsStartNode(false);
    // An empty float message is enough to raise the count on the "Float messages" line.
    project.FloatMessages().push_back(std::make_unique<TFloatMessage>());

    const QStringList report = ValidationAnalysis::BuildFlowReport(project);
    const QStringList expected = {
        "=== DIALOGUE FLOW ANALYSIS ===",
        "Project: ",
        "Total nodes: 3",
        "Float messages: 1",
        "",
        "",
        "Reachable nodes: 0 / 3",
        "Orphaned (unreachable) nodes: 2",
        "End dialogue nodes: 0",
        "Potential loops detected: 0",
        "",
        "=== NODE TYPE BREAKDOWN ===",
        "  NPC Dialogue nodes:  1",
        "  Player Reply nodes:  0",
        "  Conditional nodes:   0",
        "  Script nodes:        1",
        "  Total player options: 0",
        "  Skill checks:        0",
        "",
        "=== ORPHANED NODES ===",
        "  Node001  [NPC Dialogue]  \"A very long line of dialogue that goes p\"",
        "  Node002  [Script]",
    };
    EXPECT_EQ(report, expected);
}

// A start ID that names no node counts like no start at all: the walk section is dropped and the
// one node is an orphan.
TEST(FlowReport, StartIDNamingNoNodeLeavesTheWalkOut)
{
    TDialogueProject project;
    AddNode(project, ntNPCDialogue, QStringLiteral("x"))->SetIsStartNode(false);
    project.SetStartNodeID(QStringLiteral("Missing"));
    const QStringList report = ValidationAnalysis::BuildFlowReport(project);
    EXPECT_FALSE(report.contains(QStringLiteral("=== Reachability from Start Node ===")));
    EXPECT_TRUE(report.contains(QStringLiteral("Reachable nodes: 0 / 1")));
    EXPECT_TRUE(report.contains(QStringLiteral("Orphaned (unreachable) nodes: 1")));
}

TEST(FlowReport, CyclesSkillChecksAndUnreachableNodes)
{
    TDialogueProject project;
    TDialogueNode* a = AddNode(project, ntNPCDialogue, QStringLiteral("a"));
    TDialogueNode* b = AddNode(project, ntNPCDialogue, QStringLiteral("b"));
    TDialogueNode* win = AddNode(project, ntEndDialogue);
    TDialogueNode* lose = AddNode(project, ntCombatTrigger);
    TDialogueNode* island = AddNode(project, ntConditional, QStringLiteral("alone"));
    Link(a, b);
    b->SetNextNodeID(a->ID());                     // back edge: one loop
    // This skill-check option has no target of its own. The walk follows its success and failure
    // IDs, so the end node and the combat node are reached, and it still counts among the three
    // player options.
    TPlayerOption* check = b->AddOption();
    check->HasSkillCheck = true;
    check->SkillCheck.SuccessNodeID = win->ID();
    check->SkillCheck.FailureNodeID = lose->ID();
    Link(win, island, QString());                  // reaches the "island" after all
    island->SetNextNodeID(island->ID());           // self loop: another loop
    // Added last and linked from nowhere, so it is the only orphan and the final line of the
    // report.
    TDialogueNode* orphan = AddNode(project, ntNPCDialogue, QStringLiteral("lost"));
    project.SetStartNodeID(a->ID());

    const QStringList report = ValidationAnalysis::BuildFlowReport(project);
    EXPECT_TRUE(report.contains(QStringLiteral("Reachable nodes: 5 / 6")));
    EXPECT_TRUE(report.contains(QStringLiteral("Orphaned (unreachable) nodes: 1")));
    EXPECT_TRUE(report.contains(QStringLiteral("End dialogue nodes: 1")));
    EXPECT_TRUE(report.contains(QStringLiteral("Potential loops detected: 2")));
    EXPECT_TRUE(report.contains(QStringLiteral("  Total player options: 3")));
    EXPECT_TRUE(report.contains(QStringLiteral("  Skill checks:        1")));
    EXPECT_EQ(report.last(), QStringLiteral("  ") + orphan->ID() + QStringLiteral("  [NPC Dialogue]  \"lost\""));
    // Breadth-first: a, then b, then b's next (a, visited), win, lose, then island.
    const qsizetype walk = report.indexOf(QStringLiteral("=== Reachability from Start Node ==="));
    // The five lines after the walk header are the reached nodes in visiting order. Node006 is
    // absent because it is the orphan.
    EXPECT_EQ(report.mid(walk + 1, 5), QStringList({ "  [NPC Dialogue] Node001", "  [NPC Dialogue] Node002",
                                                     "  [End Dialogue] Node003", "  [Combat Trigger] Node004",
                                                     "  [Conditional] Node005" }));
}

// A seventeen-character ID shows in the walk as its first fourteen characters, ABCDEFGHIJKLMN.
TEST(FlowReport, LongIDsAreCutToFourteenInTheWalk)
{
    TDialogueProject project;
    TDialogueNode* node = AddNode(project, ntNPCDialogue, QStringLiteral("x"));
    node->SetID(QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    project.SetStartNodeID(node->ID());
    EXPECT_TRUE(ValidationAnalysis::BuildFlowReport(project).contains(QStringLiteral("  [NPC Dialogue] ABCDEFGHIJKLMN")));
}

// Each node gives at most one row, showing the first field that matches as "[Field] value".
// Matching ignores case and surrounding spaces, and blank text or nsfNone finds nothing. Node b's
// long ID checks how the ID column is cut.
TEST(NodeSearch, FieldsLabelsAndFirstMatch)
{
    TDialogueProject project;
    TDialogueNode* a = AddNode(project, ntNPCDialogue, QStringLiteral("Welcome to the vault"), QStringLiteral("Overseer"));
    a->SetTag(QStringLiteral("intro"));
    a->SetQuestID(QStringLiteral("Q_WATER"));
    TPlayerOption* option = a->AddOption();
    option->Text = QStringLiteral("Where is the overseer?");
    // The match sits past the hundredth character, so the shown excerpt holds only leading s
    // characters: sixty of them under All Fields and eighty under Script Code.
    a->AddScript()->ScriptCode = QString(100, QLatin1Char('s')) + QStringLiteral("RADIO");
    TDialogueNode* b = AddNode(project, ntScript, QString(), QStringLiteral("Radio"));
    b->SetID(QStringLiteral("ScriptNodeWithAVeryLongID"));
    b->AddScript()->ScriptCode = QStringLiteral("call radio()");

    // Under All Fields node b shows its speaker "Radio" rather than its script "call radio()", so
    // the speaker is also tried before script code.
    struct Case { QString text; TNodeSearchField field; QStringList matches; };
    const Case cases[] = {
        // The speaker comes before the option in "All Fields".
        { "OVERSEER", nsfAllFields, { "[Speaker] Overseer" } },
        { "water", nsfAllFields, { "[Quest] Q_WATER" } },
        { "where", nsfAllFields, { "[Option] Where is the overseer?" } },
        { "radio", nsfAllFields, { "[Script] " + QString(60, QLatin1Char('s')), "[Speaker] Radio" } },
        { "radio", nsfScriptCode, { "[Script] " + QString(80, QLatin1Char('s')), "[Script] call radio()" } },
        { "vault", nsfNodeText, { "[Text] Welcome to the vault" } },
        { "vault", nsfSpeaker, {} },
        { "node001", nsfNodeID, { "[ID] Node001" } },
        { "INTRO", nsfTag, { "[Tag] intro" } },
        { "  vault  ", nsfNodeText, { "[Text] Welcome to the vault" } },
        { "vault", nsfNone, {} },
        { "   ", nsfAllFields, {} },
    };
    // Only the Match column is compared here; the other columns are checked on one row below.
    for (const Case& c : cases) {
        QStringList matches;
        for (const TNodeSearchRow& row : NodeSearch::Search(project, c.text, c.field))
            matches << row.Match;
        EXPECT_EQ(matches, c.matches) << c.text.toStdString() << " in " << int(c.field);
    }
    // Only node b's script contains "call". Its row's ID column cuts the 25-character ID to its
    // first sixteen characters.
    const auto rows = NodeSearch::Search(project, QStringLiteral("call"), nsfScriptCode);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].NodeID, QStringLiteral("ScriptNodeWithAV"));
    EXPECT_EQ(rows[0].TypeName, QStringLiteral("Script"));
    EXPECT_EQ(rows[0].Speaker, QStringLiteral("Radio"));
    // The count text keeps the "(s)" form even for zero.
    EXPECT_EQ(NodeSearch::ResultCountText(0), QStringLiteral("Found: 0 result(s)"));
}

// Three links are broken: the second option's target, that option's skill-check success, and b's
// next node. The failure ID names b and stays. An option without a skill check keeps its success
// ID as it is, even though no node carries it.
TEST(AutoFix, ClearsEveryBrokenLinkAndNothingElse)
{
    TDialogueProject project;
    TDialogueNode* a = AddNode(project, ntNPCDialogue, QStringLiteral("a"));
    TDialogueNode* b = AddNode(project, ntPlayerReply, QStringLiteral("b"));
    project.SetStartNodeID(a->ID());
    Link(a, b);
    TPlayerOption* broken = a->AddOption();
    broken->Text = QStringLiteral("gone");
    broken->TargetNodeID = QStringLiteral("Deleted");
    broken->HasSkillCheck = true;
    broken->SkillCheck.SuccessNodeID = QStringLiteral("NoWin");
    broken->SkillCheck.FailureNodeID = b->ID();
    TPlayerOption* unchecked = b->AddOption();
    unchecked->SkillCheck.SuccessNodeID = QStringLiteral("IgnoredWithoutCheck");
    b->SetNextNodeID(QStringLiteral("Nowhere"));

    TDialogueProject expected;
    // A deep copy made by writing the project to compact JSON and reading it back. The expected
    // state is built before Auto-Fix runs and shares no nodes with the project.
    expected.FromJSON(QJsonDocument::fromJson(JsonText::Compact(project.ToJSON()).toUtf8()).object());
    expected.NodeAt(0)->PlayerOptions()[1]->TargetNodeID.clear();
    expected.NodeAt(0)->PlayerOptions()[1]->SkillCheck.SuccessNodeID.clear();
    expected.NodeAt(1)->SetNextNodeID(QString());

    // The return value is the number of links cleared. The run also marks the project modified and
    // leaves nothing for validation to report.
    EXPECT_EQ(ValidationAnalysis::AutoFixBrokenLinks(project), 3);
    EXPECT_TRUE(project.Modified());
    EXPECT_TRUE(project.ValidateProject().isEmpty()) << project.ValidateProject().join('\n').toStdString();
    EXPECT_EQ(TestSupport::DocumentText(project), TestSupport::DocumentText(expected));

    // Clearing the flag first shows that a run with nothing to fix leaves the project unmodified.
    project.SetModified(false);
    EXPECT_EQ(ValidationAnalysis::AutoFixBrokenLinks(project), 0);
    EXPECT_FALSE(project.Modified());
    EXPECT_EQ(ValidationAnalysis::AutoFixMessage(0), QStringLiteral("No auto-fixable issues found."));
    EXPECT_EQ(ValidationAnalysis::AutoFixMessage(3), QStringLiteral("Auto-fixed 3 broken link(s)."));
}

// The optional callback serves as an undo point. It runs once, before the first change, while the
// document is still as it was, and it does not run at all when there is nothing to fix.
TEST(AutoFix, AsksForAnUndoPointOnceBeforeTheFirstChange)
{
    TDialogueProject project;
    TDialogueNode* a = AddNode(project, ntNPCDialogue, QStringLiteral("a"));
    a->SetNextNodeID(QStringLiteral("Gone"));
    a->AddOption()->TargetNodeID = QStringLiteral("AlsoGone");
    const QString before = TestSupport::DocumentText(project);
    QStringList seen;
    const auto record = [&] { seen << TestSupport::DocumentText(project); };
    EXPECT_EQ(ValidationAnalysis::AutoFixBrokenLinks(project, record), 2);
    EXPECT_EQ(seen, QStringList { before });
    EXPECT_EQ(ValidationAnalysis::AutoFixBrokenLinks(project, record), 0);
    EXPECT_EQ(seen.size(), 1);
}

// A missing start ID and blank node text are reported by validation but are not broken links.
// Auto-Fix therefore returns zero and the validation lines stay exactly the same.
TEST(AutoFix, LeavesProblemsItDoesNotRepair)
{
    TDialogueProject project;
    AddNode(project, ntNPCDialogue, QStringLiteral(" "));
    project.SetStartNodeID(QStringLiteral("Missing"));
    const QStringList before = project.ValidateProject();
    EXPECT_EQ(ValidationAnalysis::AutoFixBrokenLinks(project), 0);
    EXPECT_EQ(project.ValidateProject(), before);
}

// Builds the window on a project the test owns and routes every message the window would show into
// Messages, so no dialog blocks the run.
class ValidationFormTest : public ::testing::Test {
protected:
    void Open(TDialogueProject& project)
    {
        // Assigning a new window destroys any earlier one first.
        Form = std::make_unique<TValidationForm>(nullptr, &project);
        Form->SetMessageSink([this](QWidget*, const QString& text) { Messages << text; });
        Form->show();
    }
    std::unique_ptr<TValidationForm> Form;
    QStringList Messages;
};

// The issue table is filled when the window is shown. Rows keep the order validation gives, here
// the missing-start warning before the broken option. A row's node column is empty when the line
// names no node.
TEST_F(ValidationFormTest, ShowsIssuesAndFlowReportWhenShown)
{
    TDialogueProject project;
    TDialogueNode* a = AddNode(project, ntNPCDialogue, QStringLiteral("a"));
    TPlayerOption* option = a->AddOption();
    option->TargetNodeID = QStringLiteral("X9");
    Open(project);

    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Validation & Analysis Tools"));
    EXPECT_EQ(Form->size(), QSize(760, 560));
    ASSERT_EQ(Form->IssueList()->rowCount(), 2);
    EXPECT_EQ(FormKit::ReportRow(Form->IssueList(), 0), QStringList({ "WARN", "No start node defined", "" }));
    EXPECT_EQ(FormKit::ReportRow(Form->IssueList(), 1),
              QStringList({ "ERROR", "Node Node001 option links to missing node: X9", "X9" }));
    EXPECT_EQ(Form->CountLabel()->text(), QStringLiteral("1 error(s), 1 warning(s)"));
    EXPECT_TRUE(Form->FlowReport()->toPlainText().startsWith(QStringLiteral("=== DIALOGUE FLOW ANALYSIS ===\nProject: ")));
    EXPECT_TRUE(Form->FlowReport()->isReadOnly());
    QStringList tabs;
    for (int i = 0; i < Form->Tabs()->count(); ++i)
        tabs << Form->Tabs()->tabText(i);
    EXPECT_EQ(tabs, QStringList({ "Validation Issues", "Flow Analysis", "Search Nodes" }));
}

// Removing b after linking to it leaves a's option pointing at a gone ID: one error. The first
// click fixes it and the second finds nothing. The table and label are refilled after each click.
TEST_F(ValidationFormTest, AutoFixButtonRepairsThenFindsNothing)
{
    TDialogueProject project;
    TDialogueNode* a = AddNode(project, ntNPCDialogue, QStringLiteral("a"));
    TDialogueNode* b = AddNode(project, ntNPCDialogue, QStringLiteral("b"));
    project.SetStartNodeID(a->ID());
    Link(a, b);
    project.RemoveNode(b->ID());
    Open(project);
    EXPECT_EQ(Form->CountLabel()->text(), QStringLiteral("1 error(s), 0 warning(s)"));

    Form->AutoFixButton()->click();
    Form->AutoFixButton()->click();
    EXPECT_EQ(Messages, QStringList({ "Auto-fixed 1 broken link(s).", "No auto-fixable issues found." }));
    EXPECT_TRUE(project.Modified());
    EXPECT_EQ(Form->IssueList()->rowCount(), 0);
    EXPECT_EQ(Form->CountLabel()->text(), QStringLiteral("All checks passed!"));
}

// The field box starts with nothing chosen, and then a search finds nothing even for a speaker
// that is present. Setting the index to nsfAllFields relies on the box listing fields in the
// enum's order. Search results share the count label with the issue table.
TEST_F(ValidationFormTest, SearchFillsResultsAndCount)
{
    DiamondProject diamond;
    Open(diamond.Project);
    EXPECT_EQ(Form->SearchIn()->currentIndex(), -1);
    Form->SearchEdit()->setText(QStringLiteral("guard"));
    Form->SearchButton()->click();
    EXPECT_EQ(Form->SearchResults()->rowCount(), 0);
    EXPECT_EQ(Form->CountLabel()->text(), QStringLiteral("Found: 0 result(s)"));

    Form->SearchIn()->setCurrentIndex(nsfAllFields);
    Form->SearchButton()->click();
    ASSERT_EQ(Form->SearchResults()->rowCount(), 1);
    EXPECT_EQ(FormKit::ReportRow(Form->SearchResults(), 0),
              QStringList({ "Node001", "NPC Dialogue", "Guard", "[Speaker] Guard" }));
    EXPECT_EQ(Form->CountLabel()->text(), QStringLiteral("Found: 1 result(s)"));

    // A blank search keeps the previous results.
    Form->SearchEdit()->setText(QStringLiteral("  "));
    Form->SearchButton()->click();
    EXPECT_EQ(Form->SearchResults()->rowCount(), 1);
}

// Double-clicking a row passes its node ID to the callback. The only issue with an ID here names
// the start node "Lost". Rows without an ID, a row number past the end and a click before any
// callback is set pass nothing on.
TEST_F(ValidationFormTest, DoubleClickReportsTheNamedNode)
{
    TDialogueProject project;
    project.SetStartNodeID(QStringLiteral("Lost"));
    Open(project);
    QStringList selected;
    Form->IssueDoubleClicked(1);   // no callback yet: nothing happens
    Form->SetOnNodeSelected([&](const QString& id) { selected << id; });
    for (int row = 0; row < Form->IssueList()->rowCount(); ++row)
        Form->IssueDoubleClicked(row);
    Form->IssueDoubleClicked(99);
    EXPECT_EQ(selected, QStringList({ "Lost" }));
}

// Themes are global, so the loop applies each in turn, reopens the window under it and finally
// restores amber for later tests. When TLW_GRAB_DIR is set, each theme keeps one picture of the
// search tab and one of the flow tab.
TEST_F(ValidationFormTest, RendersInEveryTheme)
{
    DiamondProject diamond;
    for (int style = 0; style < ThemeStyleCount; ++style) {
        TThemeManager::ApplyTheme(TThemeStyle(style));
        Open(diamond.Project);
        Form->SearchIn()->setCurrentIndex(0);
        Form->SearchEdit()->setText(QStringLiteral("o"));
        Form->SearchButton()->click();
        const QImage image = Form->grab().toImage();
        EXPECT_EQ(image.size(), QSize(760, 560));
        const QString dir = qEnvironmentVariable("TLW_GRAB_DIR");
        if (!dir.isEmpty()) {
            image.save(dir + QStringLiteral("/validation_%1.png").arg(style));
            Form->Tabs()->setCurrentIndex(1);
            Form->grab().save(dir + QStringLiteral("/validation_flow_%1.png").arg(style));
        }
    }
    TThemeManager::ApplyTheme(tsAmber);
}
