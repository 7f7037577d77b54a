/*
 * Builds synthetic dialogue projects for benchmarks. NameProject gives each project the same name,
 * tags and locales, and FillNode gives every node the same text, options, conditions and script.
 * The two generators differ only in which nodes the links point at and where the nodes are placed.
 */
#include "bench/ProjectGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

void NameProject(TDialogueProject& project)
{
    project.SetName(QStringLiteral("Benchmark"));
    project.SetNPCName(QStringLiteral("Generated Größe"));
    project.Tags() << QStringLiteral("bench") << QStringLiteral("two words");
    project.Locales() << QStringLiteral("en") << QStringLiteral("de");
}

// Text, speaker, three options (the second with a skill check), conditions
// and a script; `targets` names the nodes the next link and the options go to.
void FillNode(TDialogueNode& n, int i, const int (&targets)[4])
{
    // Turns a zero-based index into a padded one-based ID: 0 gives Node001, and 1233 gives
    // Node1234, since the width of 3 is only a minimum.
    auto id = [](int index) { return QStringLiteral("Node%1").arg(index + 1, 3, 10, QLatin1Char('0')); };
    n.SetText(QStringLiteral("Node %1 says: «Grüß dich», \"friend\" — ŝtranĝa teksto\nline two").arg(i));
    n.SetSpeaker(QStringLiteral("Speaker %1").arg(i % 7));
    n.SetNextNodeID(id(targets[0]));
    for (int k = 0; k < 3; ++k) {
        TPlayerOption* o = n.AddOption();
        o->Text = QStringLiteral("Option %1 — «réponse» %2").arg(k).arg(i);
        o->TargetNodeID = id(targets[k + 1]);
        o->HasSkillCheck = (k == 1);
        o->SkillCheck.Skill = TSkillType(i % SkillTypeCount);
        o->SkillCheck.Difficulty = 40 + k;
    }
    TCondition c;
    c.CondType = ctGlobalVar;
    c.Variable = QStringLiteral("GVAR_%1").arg(i % 50);
    c.Value = QStringLiteral("%1").arg(i);
    // The same condition is appended twice, so each node carries two.
    n.Conditions() << c << c;
    TNodeScript* s = n.AddScript();
    s->ScriptCode = QStringLiteral("set_global_var(%1, 1);\n\tdisplay_msg(\"ok\");").arg(i);
}

}

void GenerateProject(TDialogueProject& project, int nodeCount)
{
    NameProject(project);
    // With nodeCount 0 the loop never runs, so the modulo below never divides by zero, yet the
    // start ID is still set.
    for (int i = 0; i < nodeCount; ++i) {
        TDialogueNode* n = project.AddNode(TNodeType(i % NodeTypeCount));
        // For i = 5 and 100 nodes this gives {6, 5, 22, 39}: the next link goes on, option 0 loops
        // back to the node itself, and the others jump ahead 17 and 34.
        const int targets[4] = {(i + 1) % nodeCount, i % nodeCount, (i + 17) % nodeCount, (i + 34) % nodeCount};
        FillNode(*n, i, targets);
        n->SetX(i * 37 % 5000);
        n->SetY(i * 53 % 5000);
    }
    project.SetStartNodeID(QStringLiteral("Node001"));
}

void GenerateWriterProject(TDialogueProject& project, int nodeCount)
{
    NameProject(project);
    // Somewhat wider than high, as a screen is.
    const int columns = std::max(1, int(std::lround(std::sqrt(nodeCount * 1.6))));
    for (int i = 0; i < nodeCount; ++i) {
        TDialogueNode* n = project.AddNode(TNodeType(i % NodeTypeCount));
        const int below = (i + columns) % nodeCount;
        // Computed in long long so that i * 7919 cannot overflow int for large counts.
        const int far = int((i * 7919LL + 104729) % nodeCount);
        // At the end of a row the conversation goes on below, not back at
        // the far side of the canvas.
        const bool rowEnd = i % columns == columns - 1;
        const int next = rowEnd ? below : (i + 1) % nodeCount;
        // With 126 columns and 10 000 nodes, i = 8 gives {9, 134, 10, 8081}.
        const int targets[4] = {next, below, rowEnd ? below : (i + 2) % nodeCount, i % 8 == 0 ? far : below};
        FillNode(*n, i, targets);
        TPlayerOption& check = *n->PlayerOptions()[1];
        // Success leads where option 0 goes, and failure leads along the node's next link.
        check.SkillCheck.SuccessNodeID = n->PlayerOptions()[0]->TargetNodeID;
        check.SkillCheck.FailureNodeID = n->NextNodeID();
        // i = 8 gives x = 2560 + 24 and y = 0 + 26, an offset smaller than the column and row
        // pitch.
        n->SetX((i % columns) * 320 + (i * 13) % 40);
        n->SetY((i / columns) * 200 + (i * 7) % 30);
    }
    // Guards NodeAt(0), which has no node to return when the project is empty.
    if (nodeCount > 0) {
        project.NodeAt(0)->SetIsStartNode(true);
        project.SetStartNodeID(project.NodeAt(0)->ID());
    }
}
