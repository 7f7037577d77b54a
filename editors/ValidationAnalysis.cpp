/*
 * Turns validation message lines into table rows with error and warning counts, writes a text
 * report of the dialogue's flow, clears links to missing nodes, and searches nodes by field. The
 * flow report walks breadth-first from the start node over GetConnectedNodes; its visited set then
 * decides which nodes count as orphans and how many are reachable. The search trims the text,
 * matches case-insensitively, and reports the first matching field of each node.
 */
#include "editors/ValidationAnalysis.h"

#include <QQueue>
#include <QSet>

namespace {

QString TypeName(TNodeType type)
{
    // A type outside the name table is named as an NPC dialogue node.
    return QString::fromLatin1(NodeTypeNames[type < NodeTypeCount ? type : ntNPCDialogue]);
}

QString Count(qsizetype n) { return QString::number(n); }

}

// Example: 0 errors and 3 warnings give "No errors, 3 warning(s)"; 0 and 0 give "All checks
// passed!"; warnings are listed with errors whenever there are errors.
QString TValidationIssueTable::CountText() const
{
    if (ErrorCount > 0)
        return Count(ErrorCount) + QStringLiteral(" error(s), ") + Count(WarningCount) + QStringLiteral(" warning(s)");
    if (WarningCount == 0)
        return QStringLiteral("All checks passed!");
    return QStringLiteral("No errors, ") + Count(WarningCount) + QStringLiteral(" warning(s)");
}

namespace ValidationAnalysis {

TValidationIssueRow ParseIssueLine(const QString& line)
{
    TValidationIssueRow row;
    if (line.startsWith(QLatin1String("ERROR:"))) {
        row.Severity = QStringLiteral("ERROR");
        // mid(7) and mid(9) start one character past the prefix, normally the space after the
        // colon; trimming removes further spaces.
        row.Issue = line.mid(7).trimmed();
    } else if (line.startsWith(QLatin1String("WARNING:"))) {
        row.Severity = QStringLiteral("WARN");
        row.Issue = line.mid(9).trimmed();
    } else {
        row.Severity = QStringLiteral("INFO");
        row.Issue = line.trimmed();
    }
    // The lower-cased copy has the same length for the messages the model
    // writes; the ID itself is taken from the unchanged line.
    const QString marker = QStringLiteral("node: ");
    // The marker is found in any case. For "ERROR: Missing link in node: n42" the ID is "n42"; at
    // most 20 characters after the marker are taken.
    const qsizetype at = line.toLower().indexOf(marker);
    if (at >= 0)
        row.NodeID = line.mid(at + marker.size(), 20);
    return row;
}

TValidationIssueTable BuildIssueTable(const QStringList& validationLines)
{
    TValidationIssueTable table;
    // INFO lines become rows but are counted in neither total.
    table.Rows.reserve(validationLines.size());
    for (const QString& line : validationLines) {
        table.Rows.append(ParseIssueLine(line));
        const QString& severity = table.Rows.last().Severity;
        if (severity == QLatin1String("ERROR"))
            ++table.ErrorCount;
        else if (severity == QLatin1String("WARN"))
            ++table.WarningCount;
    }
    return table;
}

namespace {

// Visited holds the start node and each node reached from it. Loops counts every link to an
// already visited node, so merging branches also count: with A to B, A to C and B to C, reaching C
// again from B counts one though there is no cycle.
struct TFlowWalk {
    QSet<QString> Visited;
    int EndNodes = 0;
    int Loops = 0;
};

QString WalkLine(const TDialogueNode& node)
{
    // The ID is cut to 14 characters.
    QString line = QStringLiteral("  [") + TypeName(node.NodeType()) + QStringLiteral("] ") + node.ID().left(14);
    if (!node.Speaker().isEmpty())
        line += QStringLiteral(" (") + node.Speaker() + QLatin1Char(')');
    return line;
}

void WalkFromStart(const TDialogueProject& project, TDialogueNode* start, TFlowWalk& walk, QStringList& lines)
{
    lines << QStringLiteral("=== Reachability from Start Node ===");
    QQueue<TDialogueNode*> queue;
    // Nodes are marked when queued, not when dequeued, so each is queued and listed only once.
    walk.Visited.insert(start->ID());
    queue.enqueue(start);
    while (!queue.isEmpty()) {
        const TDialogueNode* node = queue.dequeue();
        lines << WalkLine(*node);
        if (node->NodeType() == ntEndDialogue)
            ++walk.EndNodes;
        for (TDialogueNode* next : project.GetConnectedNodes(node->ID())) {
            if (walk.Visited.contains(next->ID())) {
                ++walk.Loops;
                continue;
            }
            walk.Visited.insert(next->ID());
            queue.enqueue(next);
        }
    }
}

bool IsOrphan(const TDialogueNode& node, const TFlowWalk& walk)
{
    // A node marked as the start is never an orphan, even when the walk did not run.
    return !walk.Visited.contains(node.ID()) && !node.IsStartNode();
}

void AppendTypeBreakdown(const TDialogueProject& project, QStringList& lines)
{
    // Types outside the table are skipped. Only four types are printed; end nodes are counted by
    // the walk above.
    int perType[NodeTypeCount] = {};
    int options = 0;
    int skillChecks = 0;
    for (const auto& node : project.Nodes()) {
        if (node->NodeType() < NodeTypeCount)
            ++perType[node->NodeType()];
        options += int(node->PlayerOptions().size());
        for (const auto& option : node->PlayerOptions())
            skillChecks += option->HasSkillCheck ? 1 : 0;
    }
    lines << QStringLiteral("=== NODE TYPE BREAKDOWN ===")
          << QStringLiteral("  NPC Dialogue nodes:  ") + Count(perType[ntNPCDialogue])
          << QStringLiteral("  Player Reply nodes:  ") + Count(perType[ntPlayerReply])
          << QStringLiteral("  Conditional nodes:   ") + Count(perType[ntConditional])
          << QStringLiteral("  Script nodes:        ") + Count(perType[ntScript])
          << QStringLiteral("  Total player options: ") + Count(options)
          << QStringLiteral("  Skill checks:        ") + Count(skillChecks);
}

QString OrphanLine(const TDialogueNode& node)
{
    QString line = QStringLiteral("  ") + node.ID() + QStringLiteral("  [") + TypeName(node.NodeType()) + QLatin1Char(']');
    if (!node.Text().trimmed().isEmpty())
        line += QStringLiteral("  \"") + node.Text().left(40) + QLatin1Char('"');
    return line;
}

}

QStringList BuildFlowReport(const TDialogueProject& project)
{
    QStringList lines;
    // Room for up to two lines per node plus the fixed headers, to limit regrowth.
    lines.reserve(2 * qsizetype(project.NodeCount()) + 32);
    lines << QStringLiteral("=== DIALOGUE FLOW ANALYSIS ===")
          << QStringLiteral("Project: ") + project.Name()
          << QStringLiteral("Total nodes: ") + Count(project.NodeCount())
          << QStringLiteral("Float messages: ") + Count(qsizetype(project.FloatMessages().size()))
          << QString();

    TFlowWalk walk;
    walk.Visited.reserve(project.NodeCount());
    // With no start ID, or one that names no node, there is no walk section and Visited stays
    // empty: every node not marked as start counts as orphaned, and reachable shows 0.
    if (!project.StartNodeID().isEmpty())
        if (TDialogueNode* start = project.FindNode(project.StartNodeID()))
            WalkFromStart(project, start, walk, lines);

    int orphans = 0;
    for (const auto& node : project.Nodes())
        orphans += IsOrphan(*node, walk) ? 1 : 0;

    lines << QString()
          << QStringLiteral("Reachable nodes: ") + Count(walk.Visited.size()) + QStringLiteral(" / ") + Count(project.NodeCount())
          << QStringLiteral("Orphaned (unreachable) nodes: ") + Count(orphans)
          << QStringLiteral("End dialogue nodes: ") + Count(walk.EndNodes)
          << QStringLiteral("Potential loops detected: ") + Count(walk.Loops)
          << QString();
    AppendTypeBreakdown(project, lines);
    lines << QString();

    if (orphans > 0) {
        lines << QStringLiteral("=== ORPHANED NODES ===");
        for (const auto& node : project.Nodes())
            if (IsOrphan(*node, walk))
                lines << OrphanLine(*node);
    }
    return lines;
}

// Clears each non-empty node, option and skill-check link that names no node; skill-check links
// are checked only when the option has a skill check. beforeFirstFix runs once, just before the
// first change, so the caller's undo point is recorded only when something is fixed. NextNodeID is
// cleared on a copy and set back through SetNextNodeID; option links are cleared in place. Returns
// the number of links cleared.
int AutoFixBrokenLinks(TDialogueProject& project, const std::function<void()>& beforeFirstFix)
{
    int fixes = 0;
    const auto clearIfMissing = [&](QString& id) {
        if (id.isEmpty() || project.FindNode(id))
            return false;
        if (fixes == 0 && beforeFirstFix)
            beforeFirstFix();
        id.clear();
        ++fixes;
        return true;
    };
    for (const auto& node : project.Nodes()) {
        QString next = node->NextNodeID();
        if (clearIfMissing(next))
            node->SetNextNodeID(next);
        for (const auto& option : node->PlayerOptions()) {
            clearIfMissing(option->TargetNodeID);
            if (!option->HasSkillCheck)
                continue;
            clearIfMissing(option->SkillCheck.SuccessNodeID);
            clearIfMissing(option->SkillCheck.FailureNodeID);
        }
    }
    // The project is marked modified only when at least one link was cleared.
    if (fixes > 0)
        project.SetModified(true);
    return fixes;
}

QString AutoFixMessage(int fixCount)
{
    if (fixCount == 0)
        return QStringLiteral("No auto-fixable issues found.");
    return QStringLiteral("Auto-fixed ") + Count(fixCount) + QStringLiteral(" broken link(s).");
}

}

namespace NodeSearch {

namespace {

struct TFieldMatch {
    QString Label;
    QString Text;
};

bool Contains(const QString& value, const QString& text)
{
    return value.contains(text, Qt::CaseInsensitive);
}

bool MatchScripts(const TDialogueNode& node, const QString& text, int length, TFieldMatch& match)
{
    for (const auto& script : node.Scripts()) {
        if (Contains(script->ScriptCode, text)) {
            match = { QStringLiteral("Script"), script->ScriptCode.left(length) };
            return true;
        }
    }
    return false;
}

bool MatchAllFields(const TDialogueNode& node, const QString& text, TFieldMatch& match)
{
    // Fields are tried in this order, then option texts, then scripts; the first match gives the
    // label shown. The quest field is searched only here, and script text is cut to 60 characters
    // here against 80 in the script-only search.
    const std::pair<const char*, const QString*> fields[] = {
        { "Text", &node.Text() }, { "Speaker", &node.Speaker() }, { "ID", &node.ID() },
        { "Tag", &node.Tag() }, { "Quest", &node.QuestID() },
    };
    for (const auto& field : fields) {
        if (Contains(*field.second, text)) {
            match = { QString::fromLatin1(field.first), *field.second };
            return true;
        }
    }
    for (const auto& option : node.PlayerOptions()) {
        if (Contains(option->Text, text)) {
            match = { QStringLiteral("Option"), option->Text };
            return true;
        }
    }
    return MatchScripts(node, text, 60, match);
}

bool MatchOne(const char* label, const QString& value, const QString& text, TFieldMatch& match)
{
    if (!Contains(value, text))
        return false;
    match = { QString::fromLatin1(label), value };
    return true;
}

bool MatchNode(const TDialogueNode& node, const QString& text, TNodeSearchField field, TFieldMatch& match)
{
    switch (field) {
    case nsfAllFields: return MatchAllFields(node, text, match);
    case nsfNodeText: return MatchOne("Text", node.Text(), text, match);
    case nsfSpeaker: return MatchOne("Speaker", node.Speaker(), text, match);
    case nsfNodeID: return MatchOne("ID", node.ID(), text, match);
    case nsfTag: return MatchOne("Tag", node.Tag(), text, match);
    case nsfScriptCode: return MatchScripts(node, text, 80, match);
    // No field selected matches nothing.
    case nsfNone: break;
    }
    return false;
}

}

QStringList FieldCaptions()
{
    return { QStringLiteral("All Fields"), QStringLiteral("Node Text"), QStringLiteral("Speaker"),
             QStringLiteral("Node ID"), QStringLiteral("Tag"), QStringLiteral("Script Code") };
}

QVector<TNodeSearchRow> Search(const TDialogueProject& project, const QString& text, TNodeSearchField field)
{
    QVector<TNodeSearchRow> rows;
    // Whitespace-only text returns no rows without looking at any node.
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return rows;
    for (const auto& node : project.Nodes()) {
        TFieldMatch match;
        if (!MatchNode(*node, needle, field, match))
            continue;
        // Each row holds the ID cut to 16 characters, the type name, the speaker, the labelled
        // match cut to 80 characters, and the full ID; a speaker match "Guard" shows as "[Speaker]
        // Guard".
        rows.append({ node->ID().left(16), TypeName(node->NodeType()), node->Speaker(),
                      QStringLiteral("[") + match.Label + QStringLiteral("] ") + match.Text.left(80), node->ID() });
    }
    return rows;
}

QString ResultCountText(int rows)
{
    return QStringLiteral("Found: ") + Count(rows) + QStringLiteral(" result(s)");
}

}
