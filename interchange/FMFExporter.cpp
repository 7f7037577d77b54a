/*
 * Writes a project as FMF dialogue script text. The output is a header, the variables, the start
 * conditions, the description, the float messages and then one NODE block per node, with every
 * line ending in CRLF. Each ExportToText resets the shared state: the FLines buffer, the error
 * list, the warning count and the ID-to-name maps. NameNodes runs before any writer, so NameOf can
 * turn node IDs into the position names that links and skill checks use. ExportToFile encodes the
 * text with ToAnsi and writes it through an atomic file writer.
 */
#include "interchange/FMFExporter.h"

#include "interchange/FMFText.h"
#include "model/AtomicFileWriter.h"
#include "model/TextEncoding.h"


using FMFText::EscapeFMFText;

namespace {

// The quote character that opens and closes every quoted value.
const QLatin1Char Q('"');

QString Quoted(QStringView value)
{
    return Q + EscapeFMFText(value) + Q;
}

// Condition values use their own escaping, not the one for ordinary text.
QString QuotedConditionValue(QStringView value)
{
    return Q + FMFText::EscapeConditionValue(value) + Q;
}

// Any operator not listed here, equality included, writes "==".
const char* OperatorText(TConditionOperator op)
{
    switch (op) {
    case coNEQ: return "!=";
    case coLT: return "<";
    case coGT: return ">";
    case coLTE: return "<=";
    case coGTE: return ">=";
    default: return "==";
    }
}

}

TFMFExporter::TFMFExporter() = default;

// The text is thrown away here but still comes back in result.Text.
TFMFExportResult TFMFExporter::ExportToText(const TDialogueProject* AProject)
{
    QString text;
    return ExportToText(AProject, text);
}

// All members are cleared first, so one exporter can run many exports without carrying names or
// errors across them.
TFMFExportResult TFMFExporter::ExportToText(const TDialogueProject* AProject, QString& AText)
{
    AText.clear();
    FErrors.clear();
    FLines.clear();
    FNameMap.clear();
    FReverseMap.clear();
    FWarnings = 0;
    FProject = AProject;

    TFMFExportResult result;
    if (!FProject) {
        FErrors << QStringLiteral("No project assigned");
        result.Errors = FErrors;
        return result;
    }

    NameNodes();
    WriteHeader();
    WriteVariables();
    WriteStartConditions();
    WriteDescription();
    WriteFloatMessages();
    // Counting the same way as NameNodes makes each NODE name match the name that links to it use.
    int position = 0;
    for (const auto& node : FProject->Nodes())
        WriteNode(*node, FMFText::NodeName(++position));

    AText = FLines;
    FLines.clear();
    result.Success = true;
    result.WarningCount = FWarnings;
    result.NodeCount = FProject->NodeCount();
    result.Text = AText;
    return result;
}

TFMFExportResult TFMFExporter::ExportToFile(const TDialogueProject* AProject, const QString& AFilePath)
{
    TFMFExportResult result = ExportToText(AProject);
    if (!result.Success)
        return result;

    // The text is encoded with ToAnsi, whatever encoding other exports use.
    const QByteArray bytes = TextEncoding::ToAnsi(result.Text);
    TAtomicFileWriter file(AFilePath);
    // The checks short-circuit, so Commit runs only after Open and Write succeed; any failure
    // reports the writer's Reason.
    if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
        FErrors << QStringLiteral("Failed to write file: ") + file.Reason();
        result.Errors = FErrors;
        result.Success = false;
    }
    return result;
}

void TFMFExporter::NameNodes()
{
    int position = 0;
    FNameMap.reserve(FProject->NodeCount());
    FReverseMap.reserve(FProject->NodeCount());
    for (const auto& node : FProject->Nodes()) {
        const QString name = FMFText::NodeName(++position);
        // With two nodes of one ID, references go to the first, as FindNode
        // does; each node still gets a name of its own.
        if (!FNameMap.contains(node->ID()))
            FNameMap.insert(node->ID(), name);
        // Each position name maps back to its own node's ID, duplicates included.
        FReverseMap.insert(name, node->ID());
    }
}

QString TFMFExporter::NameOf(const QString& nodeID) const
{
    // An empty ID stays empty, and an ID with no node passes through unchanged, so a link to a
    // missing node keeps its raw ID.
    if (nodeID.isEmpty())
        return nodeID;
    return FNameMap.value(nodeID, nodeID);
}

// An empty project gives an empty name. A start node that is set and found gives its own name;
// otherwise the first node's name is used.
QString TFMFExporter::StartTargetName() const
{
    if (FProject->NodeCount() == 0)
        return QString();
    const QString& start = FProject->StartNodeID();
    if (!start.isEmpty() && FProject->FindNode(start))
        return NameOf(start);
    return FMFText::NodeName(1);
}

void TFMFExporter::Line(QStringView text)
{
    FLines += text;
    FLines += QLatin1String("\r\n");
}

void TFMFExporter::EmptyLine()
{
    FLines += QLatin1String("\r\n");
}

void TFMFExporter::WriteHeader()
{
    Line(u"/*");
    Line(u"    Fan Made Fallout Dialogue Tool");
    Line(u"         dialogue script file");
    EmptyLine();
    Line(u" -- hand editing this file is not recommended");
    EmptyLine();
    Line(u" Created with version 1.0.7");
    Line(u"*/");
    EmptyLine();
}

void TFMFExporter::WriteVariables()
{
    Line(u"VARS {");
    const auto& vars = FProject->GlobalVars();
    for (auto it = vars.cbegin(); it != vars.cend(); ++it)
        Line(QStringLiteral("  LOCAL VAR ") + it.key() + QStringLiteral(" NOTES ") + Quoted(it.value())
             + QLatin1Char(';'));
    Line(u"}");
    EmptyLine();
}

void TFMFExporter::WriteStartConditions()
{
    // The target is empty when there are no nodes, and then the whole section is left out.
    const QString target = StartTargetName();
    if (FProject->NodeCount() == 0)
        return;
    Line(u"/* Dialogue starting conditions */");
    EmptyLine();
    Line(u"START_CONDITIONS");
    Line(u"DEFAULT_CONDITION -1");
    Line(u"{");
    Line(QStringLiteral("  COND TARGET_NODE ") + Quoted(target));
    Line(u"  {");
    // A fixed default condition line under the start target.
    Line(u"    SSL \"default\" VAR_PARAM \"\" EVAL -1 VALUE_TO_CHECK \"\" INI_INDEX 0 LINK 0");
    Line(u"  }");
    Line(u"};");
    EmptyLine();
}

void TFMFExporter::WriteDescription()
{
    // The NPC name, the script name and float IDs are escaped like every
    // other quoted value: a quote in a nickname would otherwise end the
    // value early and lose the rest of it.
    Line(QStringLiteral("NPCNAME ") + Quoted(FProject->NPCName()));
    Line(QStringLiteral("LOCATION ") + Quoted(FProject->NPCScript()));
    Line(QStringLiteral("DESCRIPTION ") + Quoted(FProject->Description()));
    // The three descriptions are always written empty.
    Line(u"UNKNOWN_DESC \"\"");
    Line(u"KNOWN_DESC \"\"");
    Line(u"DETAILED_DESC \"\"");
    EmptyLine();
}

void TFMFExporter::WriteFloatMessages()
{
    for (const auto& message : FProject->FloatMessages()) {
        // The quoted text is used twice, as the notes and as the body.
        const QString text = Quoted(message->Text);
        Line(QStringLiteral("FLOATNODE ") + Quoted(message->ID));
        Line(QStringLiteral("  NOTES ") + text);
        Line(u"  {");
        Line(QStringLiteral("    ") + text);
        Line(u"  }");
        EmptyLine();
    }
}

// Inside a node the order is notes, NPC text, scripts, skill check definitions and then options.
void TFMFExporter::WriteNode(const TDialogueNode& node, const QString& name)
{
    Line(QStringLiteral("NODE ") + Q + name + Q);
    Line(QStringLiteral("  NOTES ") + Quoted(node.Notes()));
    Line(u"  IS_WTG = false");
    Line(u"{");
    Line(QStringLiteral("  NPCTEXT ") + Quoted(node.Text()));
    WriteScripts(node);
    WriteSkillChecks(node, name);
    WriteOptions(node, name);
    Line(u"}");
    EmptyLine();
}

void TFMFExporter::WriteScripts(const TDialogueNode& node)
{
    for (const auto& script : node.Scripts()) {
        if (script->ScriptCode.trimmed().isEmpty())
            continue;
        // Only CRLF splits the code and empty pieces are dropped. "a\r\n\r\nb" gives two quoted
        // lines, and only the first has a trailing comma.
        QStringList pieces = script->ScriptCode.split(QLatin1String("\r\n"), Qt::SkipEmptyParts);
        Line(u"  INSERT_CUSTOM_CODE {");
        for (qsizetype i = 0; i < pieces.size(); ++i)
            Line(QStringLiteral("    ") + Quoted(pieces[i]) + (i + 1 < pieces.size() ? QStringLiteral(",") : QString()));
        Line(u"  }");
    }
}

void TFMFExporter::WriteSkillChecks(const TDialogueNode& node, const QString& name)
{
    bool first = true;
    int index = 0;
    for (const auto& option : node.PlayerOptions()) {
        // The index counts every option, not just those with skill checks, so
        // SkillCheck_<i>_<name> matches the i that WriteOptions uses.
        const int i = index++;
        if (!option->HasSkillCheck)
            continue;
        // The heading comment is written once, before the first skill check of the node.
        if (first)
            Line(QStringLiteral("  /* Skill checks for node ") + name + QStringLiteral(" */"));
        first = false;
        const TSkillCheck& check = option->SkillCheck;
        Line(QStringLiteral("  DEFINE_SKILL_CHECK SkillCheck_%1_%2 {").arg(i).arg(name));
        // The skill is written as its numeric value.
        Line(QStringLiteral("    SKILL_NUM = %1;").arg(int(check.Skill)));
        Line(QStringLiteral("    DIFFICULTY_MODIFIER = %1;").arg(check.Difficulty));
        if (!check.SuccessNodeID.isEmpty())
            Line(QStringLiteral("    ONSUCCESS => ") + NameOf(check.SuccessNodeID) + QLatin1Char(';'));
        if (!check.FailureNodeID.isEmpty())
            Line(QStringLiteral("    ONFAILURE => ") + NameOf(check.FailureNodeID) + QLatin1Char(';'));
        Line(u"  }");
        EmptyLine();
    }
}

void TFMFExporter::WriteOptions(const TDialogueNode& node, const QString& name)
{
    Line(u"  OPTIONS {");
    int index = 0;
    for (const auto& option : node.PlayerOptions()) {
        const int i = index++;
        // INT counts options from 1, while skill check names use the zero-based index.
        QString line = QStringLiteral("    INT=") + QString::number(i + 1);
        if (option->HasSkillCheck)
            line += QLatin1String(" LINKFLAGS SKILL_CHECK");
        // A hidden option is written with REACTION_BAD and any other with REACTION_NEUTRAL.
        line += option->IsHidden ? QLatin1String(" REACTION=REACTION_BAD") : QLatin1String(" REACTION=REACTION_NEUTRAL");
        line += QLatin1String(" PLAYERTEXT ") + Quoted(option->Text);
        // An option with a skill check links to its check block, which holds the success and
        // failure targets.
        const QString target = option->HasSkillCheck ? QStringLiteral("SkillCheck_%1_%2").arg(i).arg(name)
                                                     : NameOf(option->TargetNodeID);
        line += QLatin1String(" LINKTO ") + Quoted(target);
        if (!option->Conditions.isEmpty()) {
            line += QLatin1String(" CONDITIONS {");
            for (qsizetype c = 0; c < option->Conditions.size(); ++c) {
                if (c > 0)
                    line += QLatin1String(", ");
                // Clauses are joined by ", ", and only the last one ends with LINK_NEXT NONE.
                line += ConditionClause(option->Conditions[c], c + 1 == option->Conditions.size());
            }
            line += QLatin1String(" }");
        }
        line += QLatin1String(" NOTES \"\"");
        Line(line);
    }
    Line(u"  }");
}

QString TFMFExporter::ConditionClause(const TCondition& condition, bool last) const
{
    const QLatin1String word(FMFText::ConditionTypeWord(condition.CondType));
    // A value that passes IsBareConditionValue is written bare, and any other value is quoted with
    // condition escaping.
    const QString value = FMFText::IsBareConditionValue(condition.Value) ? condition.Value
                                                                          : QuotedConditionValue(condition.Value);
    QString clause = word;
    // A random condition writes only its value after the word, with no variable or operator;
    // without a variable, only the operator and the value follow.
    if (condition.CondType == ctRandom)
        clause += QLatin1Char(' ') + QuotedConditionValue(value);
    else if (!condition.Variable.isEmpty())
        clause += QLatin1Char(' ') + condition.Variable + QLatin1Char(' ') + QLatin1String(OperatorText(condition.Operator))
            + QLatin1Char(' ') + value;
    else
        clause += QLatin1Char(' ') + QLatin1String(OperatorText(condition.Operator)) + QLatin1Char(' ') + value;
    // Every clause but the last chains to the next with AND.
    clause += last ? QLatin1String(" LINK_NEXT NONE") : QLatin1String(" LINK_NEXT AND");
    return clause;
}
