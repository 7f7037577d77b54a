// The FMF reader: what it takes from files of the outside tool and from the
// writer, the encodings it reads, and the forgiving rules for odd lines.

#include "interchange/FMFExporter.h"
#include "interchange/FMFImporter.h"
#include "model/TextEncoding.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads text and checks that the read went through cleanly: success, no errors, no warnings, the
// result pointing at the returned project and NodeCount matching it. If no project came back,
// NodeCount is compared against -1 so that case fails too. Each test below gets these checks on
// every import.
std::unique_ptr<TDialogueProject> Import(const QString& text)
{
    TFMFImporter importer;
    std::unique_ptr<TDialogueProject> project;
    const TFMFImportResult result = importer.ImportFromText(text, project);
    EXPECT_TRUE(result.Success);
    EXPECT_TRUE(result.Errors.isEmpty());
    EXPECT_EQ(result.WarningCount, 0);
    EXPECT_EQ(result.Project, project.get());
    EXPECT_EQ(result.NodeCount, project ? project->NodeCount() : -1);
    return project;
}

// One node holding the given body lines.
std::unique_ptr<TDialogueProject> ImportNode(const QString& body)
{
    // Wraps body in the block of node "A", so each body line is read as a node line.
    return Import(QStringLiteral("NODE \"A\"\n{\n") + body + QStringLiteral("\n}\n"));
}

const TPlayerOption& OnlyOption(const TDialogueProject& project)
{
    // Option 0 of node 0; ImportOptionLine has already checked that the node holds one option.
    return *project.NodeAt(0)->PlayerOptions().at(0);
}

std::unique_ptr<TDialogueProject> ImportOptionLine(const QString& optionLine)
{
    // The line sits in an OPTIONS block of a one-node project; exactly one option must come out.
    auto project = ImportNode(QStringLiteral("OPTIONS {\n") + optionLine + QStringLiteral("\n}"));
    EXPECT_EQ(project->NodeAt(0)->PlayerOptions().size(), 1u);
    return project;
}

}

TEST(FMFImporter, OutsideToolFile)
{
    TFMFImporter importer;
    std::unique_ptr<TDialogueProject> project;
    const TFMFImportResult result =
        importer.ImportFromFile(TestSupport::DataPath(QStringLiteral("fmf/outside_tool.fmf")), project);
    ASSERT_TRUE(result.Success);
    ASSERT_TRUE(project);
    EXPECT_EQ(result.NodeCount, 2);
    const TDialogueProject& p = *project;
    // The data file is outside_tool.fmf; the project name is that file name without its extension.
    EXPECT_EQ(p.Name(), QStringLiteral("outside_tool"));
    EXPECT_EQ(p.NPCName(), QStringLiteral("Marcus"));
    EXPECT_EQ(p.NPCScript(), QStringLiteral("mcmarcus"));
    // The backslashes in the path come back as they are, since "\G" and "\s" are no escapes.
    EXPECT_EQ(p.Description(), QStringLiteral("A big mutant with C:\\Games\\stuff"));
    const QMap<QString, QString> vars{{QStringLiteral("GVAR_TALKED"), QStringLiteral("0")},
                                      {QStringLiteral("GVAR_PLAIN"), QStringLiteral("12")},
                                      {QStringLiteral("GVAR_EMPTY"), QString()}};
    // A variable with no value is read as an empty string, not dropped.
    EXPECT_EQ(p.GlobalVars(), vars);

    ASSERT_EQ(p.FloatMessages().size(), 1u);
    const TFloatMessage& f = *p.FloatMessages()[0];
    EXPECT_EQ(f.ID, QStringLiteral("F1"));
    EXPECT_EQ(f.Text, QStringLiteral("First float | Second float"));
    EXPECT_EQ(f.Category, QStringLiteral("FloatHostile"));
    EXPECT_EQ(f.Priority, 5);
    EXPECT_EQ(f.Weight, 1);
    EXPECT_FLOAT_EQ(f.TimedDuration, 3.0f);
    EXPECT_FALSE(f.IsAmbient);
    EXPECT_TRUE(f.IsCombatTaunt);

    // Greeting is the second node yet is the start node, so the start did not fall back to the
    // first node.
    EXPECT_EQ(p.StartNodeID(), QStringLiteral("Greeting"));
    const TDialogueNode* intro = p.NodeAt(0);
    const TDialogueNode* greeting = p.NodeAt(1);
    EXPECT_EQ(intro->ID(), QStringLiteral("Intro"));
    EXPECT_EQ(intro->NodeType(), ntNPCDialogue);
    EXPECT_EQ(intro->Speaker(), QStringLiteral("Marcus"));
    EXPECT_EQ(intro->Notes(), QStringLiteral("intro notes"));
    EXPECT_EQ(intro->Text(), QStringLiteral("Who are you?"));
    EXPECT_TRUE(greeting->IsStartNode());
    EXPECT_EQ(greeting->Text(), QStringLiteral("Hello there.\r\nSecond line."));
    EXPECT_EQ(greeting->Notes(), QStringLiteral("gate\r\n[Female]: Hello, lady."));
    ASSERT_EQ(greeting->Scripts().size(), 1u);
    EXPECT_EQ(greeting->Scripts()[0]->EventType, seOnNodeEnter);
    EXPECT_TRUE(greeting->Scripts()[0]->IsEnabled);
    EXPECT_EQ(greeting->Scripts()[0]->ScriptCode, QStringLiteral("set_local_var(1, 1);\r\ndisplay_msg(\"hi\");"));

    // Start node first at (40,40); the other nodes from there in four columns.
    EXPECT_EQ(greeting->X(), 40);
    EXPECT_EQ(greeting->Y(), 40);
    // Intro is the first of the other nodes, so it takes the first column at (40,40) as well and
    // lies on top of the start node.
    EXPECT_EQ(intro->X(), 40);
    EXPECT_EQ(intro->Y(), 40);

    ASSERT_EQ(intro->PlayerOptions().size(), 1u);
    const TPlayerOption& nobody = *intro->PlayerOptions()[0];
    EXPECT_EQ(nobody.Text, QStringLiteral("Nobody."));
    EXPECT_EQ(nobody.TargetNodeID, QStringLiteral("Greeting"));
    EXPECT_TRUE(nobody.IsHidden);   // REACTION=-1
    // "Check_0_Intro" names no node and has no SkillCheck_ prefix: the node
    // whose name occurs in it takes it, at option 0.
    EXPECT_TRUE(nobody.HasSkillCheck);
    EXPECT_EQ(nobody.SkillCheck.Skill, skSpeech);
    EXPECT_EQ(nobody.SkillCheck.Difficulty, -10);
    EXPECT_EQ(nobody.SkillCheck.SuccessNodeID, QStringLiteral("Intro"));

    ASSERT_EQ(greeting->PlayerOptions().size(), 3u);
    const TPlayerOption& ladies = *greeting->PlayerOptions()[0];
    EXPECT_TRUE(ladies.IsHidden);   // GENDER=FEMALE
    EXPECT_EQ(ladies.Text, QStringLiteral("For the ladies."));
    EXPECT_FALSE(ladies.HasSkillCheck);
    const TPlayerOption& tryIt = *greeting->PlayerOptions()[1];
    EXPECT_FALSE(tryIt.IsHidden);
    // The option's target stays the check's name; the check itself fills SkillCheck.
    EXPECT_EQ(tryIt.TargetNodeID, QStringLiteral("SkillCheck_1_Greeting"));
    EXPECT_TRUE(tryIt.HasSkillCheck);
    EXPECT_EQ(tryIt.SkillCheck.Skill, skSpeech);      // 99 is no skill
    EXPECT_EQ(tryIt.SkillCheck.Difficulty, 50);       // "hard" is no number
    EXPECT_EQ(tryIt.SkillCheck.FailureNodeID, QStringLiteral("Intro"));
    // Only a failure outcome was given; the success outcome stays empty.
    EXPECT_TRUE(tryIt.SkillCheck.SuccessNodeID.isEmpty());
    const QVector<TCondition> expected{(TCondition{ ctReputation, QString(), coGTE, QStringLiteral("10") }),
                                       (TCondition{ ctKarma, QString(), coLT, QStringLiteral("-5") }),
                                       (TCondition{ ctQuestFlag, QStringLiteral("q1"), coEQ, QStringLiteral("2") })};
    // Read from this file, reputation, karma and quest flag conditions keep their own types; the
    // property tests show them coming back as global variables once the writer has written them.
    EXPECT_EQ(tryIt.Conditions, expected);
    const TPlayerOption& none = *greeting->PlayerOptions()[2];
    EXPECT_FALSE(none.IsHidden);
    EXPECT_EQ(none.TargetNodeID, QStringLiteral("Nowhere"));
    EXPECT_EQ(none.Conditions,
              QVector<TCondition>{(TCondition{ ctGlobalVar, QStringLiteral("x"), coNEQ, QStringLiteral("5") })});
}

TEST(FMFImporter, WriterFileReadsBack)
{
    TDialogueProject source;
    source.SetNPCName(QStringLiteral("Sulik"));
    TDialogueNode* a = source.AddNode(ntNPCDialogue);
    TDialogueNode* b = source.AddNode(ntTrade);
    TDialogueNode* c = source.AddNode(ntEndDialogue);
    source.SetStartNodeID(b->ID());
    a->SetText(QStringLiteral("Line\r\nwith \"quotes\"\tand tab"));
    TPlayerOption* o1 = b->AddOption();
    o1->Text = QStringLiteral("Go");
    o1->TargetNodeID = c->ID();
    o1->Conditions << (TCondition{ ctGlobalVar, QStringLiteral("x"), coNEQ, QStringLiteral("5") })
                   << (TCondition{ ctRandom, QString(), coEQ, QStringLiteral("50") })
                   << (TCondition{ ctLocalVar, QStringLiteral("s"), coEQ, QStringLiteral("a, b } c") });
    TPlayerOption* o2 = b->AddOption();
    o2->HasSkillCheck = true;
    o2->SkillCheck.Skill = skBigGuns;
    o2->SkillCheck.Difficulty = 75;
    o2->SkillCheck.SuccessNodeID = a->ID();
    o2->SkillCheck.FailureNodeID = c->ID();

    TFMFExporter exporter;
    auto project = Import(exporter.ExportToText(&source).Text);
    ASSERT_EQ(project->NodeCount(), 3);
    // The writer names nodes Node001, Node002 and so on by position, whatever their IDs were, and
    // links follow the renaming.
    EXPECT_EQ(project->NodeAt(0)->ID(), QStringLiteral("Node001"));
    EXPECT_EQ(project->NodeAt(2)->ID(), QStringLiteral("Node003"));
    EXPECT_EQ(project->StartNodeID(), QStringLiteral("Node002"));
    // Node 0 comes back with the NPC name as its speaker.
    EXPECT_EQ(project->NodeAt(0)->Speaker(), QStringLiteral("Sulik"));
    // Escapes come back as the characters they stand for (line breaks as LF).
    EXPECT_EQ(project->NodeAt(0)->Text(), QStringLiteral("Line\nwith \"quotes\"\tand tab"));
    const auto& options = project->NodeAt(1)->PlayerOptions();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0]->TargetNodeID, QStringLiteral("Node003"));
    const QVector<TCondition> expected{(TCondition{ ctGlobalVar, QStringLiteral("x"), coNEQ, QStringLiteral("5") }),
                                       (TCondition{ ctRandom, QString(), coEQ, QStringLiteral("50") }),
                                       (TCondition{ ctLocalVar, QStringLiteral("s"), coEQ, QStringLiteral("a, b } c") })};
    // The comma and closing brace inside the last value do not cut the condition list short.
    EXPECT_EQ(options[0]->Conditions, expected);
    EXPECT_TRUE(options[1]->HasSkillCheck);
    EXPECT_EQ(options[1]->SkillCheck.Skill, skBigGuns);
    EXPECT_EQ(options[1]->SkillCheck.Difficulty, 75);
    EXPECT_EQ(options[1]->SkillCheck.SuccessNodeID, QStringLiteral("Node001"));
    EXPECT_EQ(options[1]->SkillCheck.FailureNodeID, QStringLiteral("Node003"));
    // An option with a skill check links to SkillCheck_<option index>_<node name>, here option 1
    // of Node002.
    EXPECT_EQ(options[1]->TargetNodeID, QStringLiteral("SkillCheck_1_Node002"));
}

TEST(FMFImporter, KeywordsInAnyLetterCase)
{
    // Keyword matching ignores letter case; streaming intWord labels a failure with the spelling
    // used.
    for (const char* intWord : {"INT=", "int=", "iNt="}) {
        auto project = ImportOptionLine(QString::fromLatin1(intWord) + QStringLiteral("1 PlayerText \"x\" LinkTo \"y\""));
        EXPECT_EQ(OnlyOption(*project).Text, QStringLiteral("x")) << intWord;
        EXPECT_EQ(OnlyOption(*project).TargetNodeID, QStringLiteral("y")) << intWord;
    }
}

TEST(FMFImporter, ReactionAndGenderDecideHidden)
{
    struct Case {
        const char* Items;
        bool Hidden;
    };
    // Any negative REACTION number hides the option, even one too large for an int; minus zero,
    // "-00" and a bare "-" do not. Of the named reactions only REACTION_BAD hides. Any GENDER item
    // hides the option, whatever its value and even beside a positive REACTION.
    const Case cases[] = {
        {"", false},
        {"REACTION=4", false},
        {"REACTION=0", false},
        {"REACTION= -3", true},
        {"REACTION=-1", true},
        {"REACTION=-0", false},   // minus zero is no negative number
        {"REACTION=-00 ", false},
        {"REACTION=-", false},
        {"REACTION=-99999999999999999999", true},
        {"REACTION=REACTION_NEUTRAL", false},
        {"REACTION=REACTION_GOOD", false},
        {"REACTION=REACTION_BAD", true},   // the writer's mark for a hidden option
        {"GENDER=MALE", true},
        {"REACTION=2 gender=female", true},
    };
    for (const Case& c : cases) {
        // Items go between INT and PLAYERTEXT; the empty case is an option line with neither item.
        auto project = ImportOptionLine(QStringLiteral("INT=1 ") + QString::fromLatin1(c.Items)
                                        + QStringLiteral(" PLAYERTEXT \"t\" LINKTO \"n\""));
        EXPECT_EQ(OnlyOption(*project).IsHidden, c.Hidden) << c.Items;
    }
}

TEST(FMFImporter, OptionKeywordsInsideTheTextAreText)
{
    auto project = ImportOptionLine(QStringLiteral(
        "INT=1 REACTION=4 PLAYERTEXT \"Under what conditions {do you} linkto \\\"gender=male\\\"?\" LINKTO \"B\""));
    const TPlayerOption& option = OnlyOption(*project);
    EXPECT_EQ(option.Text, QStringLiteral("Under what conditions {do you} linkto \"gender=male\"?"));
    EXPECT_EQ(option.TargetNodeID, QStringLiteral("B"));
    EXPECT_TRUE(option.Conditions.isEmpty());
    EXPECT_FALSE(option.IsHidden);
}

TEST(FMFImporter, ConditionClauses)
{
    struct Case {
        const char* Clauses;
        TCondition Expected;
    };
    // LINK_NEXT and the word after it end a clause and are not part of the value, but only as a
    // word of their own: MY_LINK_NEXT_FLAG stays whole. An operator may touch the value, as in
    // ">3"; with no operator, coEQ is used and the word after the variable is the value.
    // CHECK_CUSTOM_CODE reads as ctRandom, its quoted value losing the outer quotes and decoding
    // its escapes. A missing variable or a bare type word leaves those fields empty.
    const Case cases[] = {
        {"GLOBAL_VARIABLE x != 5 LINK_NEXT AND", (TCondition{ ctGlobalVar, "x", coNEQ, "5" })},
        {"local_variable lv <= -2", (TCondition{ ctLocalVar, "lv", coLTE, "-2" })},
        {"CHECK_STAT ST >3 LINK_NEXT NONE", (TCondition{ ctStatCheck, "ST", coGT, "3" })},
        {"CHECK_SKILL SPEECH 40 LINK_NEXT NONE", (TCondition{ ctSkillCheck, "SPEECH", coEQ, "40" })},
        {"PLAYER_HAS_ITEM PID == MY_LINK_NEXT_FLAG LINK_NEXT NONE", (TCondition{ ctInventory, "PID", coEQ, "MY_LINK_NEXT_FLAG" })},
        {"CHECK_CUSTOM_CODE \"50\" LINK_NEXT NONE", (TCondition{ ctRandom, "", coEQ, "50" })},
        {"CHECK_CUSTOM_CODE \"\\\"a b\\\"\" LINK_NEXT NONE", (TCondition{ ctRandom, "", coEQ, "a b" })},
        {"GLOBAL_VARIABLE g == \"two, words }\" LINK_NEXT NONE", (TCondition{ ctGlobalVar, "g", coEQ, "two, words }" })},
        {"GLOBAL_VARIABLE == 7 LINK_NEXT NONE", (TCondition{ ctGlobalVar, "", coEQ, "7" })},
        {"KARMA", (TCondition{ ctKarma, "", coEQ, "" })},
    };
    for (const Case& c : cases) {
        auto project = ImportOptionLine(QStringLiteral("INT=1 PLAYERTEXT \"t\" LINKTO \"n\" CONDITIONS {")
                                        + QString::fromUtf8(c.Clauses) + QStringLiteral(" } NOTES \"\""));
        ASSERT_EQ(OnlyOption(*project).Conditions.size(), 1) << c.Clauses;
        const TCondition& got = OnlyOption(*project).Conditions[0];
        // On failure this prints the fields read, with the operator as its enum number.
        EXPECT_EQ(got, c.Expected) << c.Clauses << " -> var [" << qPrintable(got.Variable) << "] op " << int(got.Operator)
                                   << " value [" << qPrintable(got.Value) << "]";
    }
    // Unknown type words are dropped; a clause list without braces gives none.
    auto project = ImportOptionLine(QStringLiteral("INT=1 LINKTO \"n\" CONDITIONS {FOO x == 1, BAR}"));
    EXPECT_TRUE(OnlyOption(*project).Conditions.isEmpty());
    project = ImportOptionLine(QStringLiteral("INT=1 LINKTO \"n\" CONDITIONS GLOBAL_VARIABLE x == 1"));
    EXPECT_TRUE(OnlyOption(*project).Conditions.isEmpty());
}

TEST(FMFImporter, EscapesAreDecodedOtherBackslashesKept)
{
    struct Case {
        const char* Written;
        const char* Read;
    };
    // Only \n, \t and \" are escapes; every other backslash stays, so a written pair of
    // backslashes is read as two backslashes, not one.
    const Case cases[] = {
        {"a\\nb", "a\nb"},
        {"a\\tb", "a\tb"},
        {"say \\\"hi\\\"", "say \"hi\""},
        {"C:\\Games\\x", "C:\\Games\\x"},
        {"\\\\", "\\\\"},
        {"unterminated", "unterminated"},
    };
    for (const Case& c : cases) {
        const QString written = QString::fromLatin1(c.Written);
        // The unterminated case has no closing quote; its text runs to the end of the line.
        const QString closing = written == QLatin1String("unterminated") ? QString() : QStringLiteral("\"");
        auto project = ImportNode(QStringLiteral("NPCTEXT \"") + written + closing);
        EXPECT_EQ(project->NodeAt(0)->Text(), QString::fromLatin1(c.Read)) << c.Written;
    }
}

TEST(FMFImporter, SkillCheckLines)
{
    // Each check's index picks the option it belongs to: 0 and 1 here, while 5 matches no option.
    // SKILL_NUM 11 reads as skBigGuns; -1 is no skill and gives skSpeech, and a missing
    // DIFFICULTY_MODIFIER gives 50. Option 2 links elsewhere and no check has its index.
    auto project = Import(QStringLiteral("NODE \"Node001\"\n{\n"
                                         "DEFINE_SKILL_CHECK SkillCheck_0_Node001 {\n"
                                         "SKILL_NUM = 11;\nDIFFICULTY_MODIFIER = 20;\nONSUCCESS => Node002;\n}\n"
                                         "DEFINE_SKILL_CHECK SkillCheck_1_Node001 {\nSKILL_NUM = -1;\n}\n"
                                         "DEFINE_SKILL_CHECK SkillCheck_5_Node001 {\nONSUCCESS => Node002;\n}\n"
                                         "OPTIONS {\n"
                                         "INT=1 LINKTO \"SkillCheck_0_Node001\"\n"
                                         "INT=2 LINKTO \"SkillCheck_1_Node001\"\n"
                                         "INT=3 LINKTO \"Elsewhere\"\n"
                                         "}\n}\n"));
    const auto& options = project->NodeAt(0)->PlayerOptions();
    ASSERT_EQ(options.size(), 3u);
    EXPECT_TRUE(options[0]->HasSkillCheck);
    EXPECT_EQ(options[0]->SkillCheck.Skill, skBigGuns);
    EXPECT_EQ(options[0]->SkillCheck.Difficulty, 20);
    EXPECT_EQ(options[0]->SkillCheck.SuccessNodeID, QStringLiteral("Node002"));
    // No outcome, but the option links to the check: skill and difficulty stay.
    EXPECT_TRUE(options[1]->HasSkillCheck);
    EXPECT_EQ(options[1]->SkillCheck.Skill, skSpeech);
    EXPECT_EQ(options[1]->SkillCheck.Difficulty, 50);
    // Index 5 is past the options: dropped.
    EXPECT_FALSE(options[2]->HasSkillCheck);
}

TEST(FMFImporter, VarsEntries)
{
    // LOCAL VAR entries of the VARS block go into GlobalVars. A later entry with the same name
    // replaces the earlier one, a NOTES quote that never closes gives an empty value, an unquoted
    // value loses its ";", and no NOTES gives an empty value. GLOBAL VAR lines and lines after the
    // closing brace are not read.
    auto project = Import(QStringLiteral("VARS {\n"
                                         "LOCAL VAR A NOTES \"ends;\";\n"
                                         "LOCAL VAR B NOTES \"no close;\n"
                                         "LOCAL VAR C NOTES bare;\n"
                                         "LOCAL VAR D\n"
                                         "LOCAL VAR A NOTES \"again\";\n"
                                         "GLOBAL VAR X NOTES \"skipped\";\n"
                                         "LOCAL VAR E NOTES \"q \\\"x\\\"\";\n"
                                         "}\n"
                                         "LOCAL VAR F NOTES \"after the block\";\n"));
    const QMap<QString, QString> expected{{QStringLiteral("A"), QStringLiteral("again")},
                                          {QStringLiteral("B"), QString()},
                                          {QStringLiteral("C"), QStringLiteral("bare")},
                                          {QStringLiteral("D"), QString()},
                                          {QStringLiteral("E"), QStringLiteral("q \"x\"")}};
    EXPECT_EQ(project->GlobalVars(), expected);
}

TEST(FMFImporter, StartNodeRules)
{
    // Without nodes there is no start node.
    auto none = Import(QStringLiteral("NPCNAME \"x\"\nVARS {\n}\n"));
    EXPECT_EQ(none->NodeCount(), 0);
    EXPECT_TRUE(none->StartNodeID().isEmpty());

    // With no START_CONDITIONS the first node becomes the start and is marked as such.
    auto first = Import(QStringLiteral("NODE \"B\"\n{\n}\nNODE \"C\"\n{\n}\n"));
    EXPECT_EQ(first->StartNodeID(), QStringLiteral("B"));
    EXPECT_TRUE(first->NodeAt(0)->IsStartNode());

    // Only the first COND TARGET_NODE counts, and "Z" is kept even though no node has that name;
    // node C, named by the second COND, is not marked as the start.
    auto dangling = Import(QStringLiteral("START_CONDITIONS\n COND TARGET_NODE \"Z\"\n COND TARGET_NODE \"C\"\n};\n"
                                          "NODE \"B\"\n{\n}\nNODE \"C\"\n{\n}\n"));
    EXPECT_EQ(dangling->StartNodeID(), QStringLiteral("Z"));
    EXPECT_FALSE(dangling->NodeAt(1)->IsStartNode());
}

TEST(FMFImporter, LayoutInFourColumnsAfterTheStartNode)
{
    QString text = QStringLiteral("START_CONDITIONS\nCOND TARGET_NODE \"S\"\n};\n");
    for (const char* name : {"A", "S", "B", "C", "D", "E"})
        text += QStringLiteral("NODE \"%1\"\n{\n}\n").arg(QLatin1String(name));
    auto project = Import(text);
    // Nodes come in file order A, S, B, C, D, E. S, the start node, is placed first at (40,40);
    // the others fill four columns 320 apart from the same corner, rows 200 apart, so A lands on S
    // and E starts the second row at (40,240).
    const QVector<QPair<int, int>> expected{{40, 40}, {40, 40}, {360, 40}, {680, 40}, {1000, 40}, {40, 240}};
    for (int i = 0; i < project->NodeCount(); ++i)
        EXPECT_EQ(qMakePair(project->NodeAt(i)->X(), project->NodeAt(i)->Y()), expected[i]) << i;
}

TEST(FMFImporter, RepeatedNodeNameContinuesThatNode)
{
    // The second block for "A" adds to the first node, and the two texts join with CRLF.
    auto project = Import(QStringLiteral("NODE \"A\"\n{\nNPCTEXT \"one\"\n}\nNODE \"A\"\n{\nNPCTEXT \"two\"\n}\n"));
    ASSERT_EQ(project->NodeCount(), 1);
    EXPECT_EQ(project->NodeAt(0)->Text(), QStringLiteral("one\r\ntwo"));
}

TEST(FMFImporter, LinesWithoutQuotesNameNothing)
{
    // A name without quotes names nothing: NPCNAME leaves the NPC name empty, the NODE X and
    // FLOATNODE x blocks are dropped with their contents, and COND TARGET_NODE none sets no start,
    // so the start falls to Y, the only node read.
    auto project = Import(QStringLiteral("NPCNAME\nNODE X\n{\nNPCTEXT \"lost\"\n}\nFLOATNODE x\n{\n\"f\"\n}\n"
                                         "START_CONDITIONS\nCOND TARGET_NODE none\n};\nNODE \"Y\"\n{\n}\n"));
    ASSERT_EQ(project->NodeCount(), 1);
    EXPECT_EQ(project->NodeAt(0)->ID(), QStringLiteral("Y"));
    EXPECT_TRUE(project->FloatMessages().empty());
    EXPECT_EQ(project->StartNodeID(), QStringLiteral("Y"));
    EXPECT_TRUE(project->NPCName().isEmpty());
}

TEST(FMFImporter, LineEndsOfEveryKind)
{
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        // Each kind of line end is tried; spaces before and after a line are not kept in the text.
        QString text = QStringLiteral("NODE \"A\"|{|  NPCTEXT \"x\"   |}|");
        text.replace(QLatin1Char('|'), QString::fromLatin1(eol));
        auto project = Import(text);
        ASSERT_EQ(project->NodeCount(), 1) << eol;
        EXPECT_EQ(project->NodeAt(0)->Text(), QStringLiteral("x"));
    }
}

TEST(FMFImporter, FileEncodings)
{
    const QString body = QStringLiteral("NPCNAME \"Grüße €\"\n");
    struct Case {
        const char* Name;
        QByteArray Bytes;
    };
    // The same text as bytes in each encoding the reader must accept: UTF-8 with and without a
    // byte-order mark, and the ANSI code page through TextEncoding::ToAnsi.
    const Case cases[] = {
        {"utf-8 with byte-order mark", QByteArray("\xEF\xBB\xBF") + body.toUtf8()},
        {"utf-8 without byte-order mark", body.toUtf8()},
        {"windows-1252", TextEncoding::ToAnsi(body)},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("Some Name.v2.fmf"));
        TestSupport::WriteFile(path, c.Bytes);
        TFMFImporter importer;
        std::unique_ptr<TDialogueProject> project;
        ASSERT_TRUE(importer.ImportFromFile(path, project).Success);
        EXPECT_EQ(project->NPCName(), QStringLiteral("Grüße €")) << c.Name;
        // The project name is the file name less its last extension: "Some Name.v2.fmf" gives
        // "Some Name.v2".
        EXPECT_EQ(project->Name(), QStringLiteral("Some Name.v2"));
    }
}

TEST(FMFImporter, UnreadableFileRaises)
{
    QTemporaryDir dir;
    TFMFImporter importer;
    std::unique_ptr<TDialogueProject> project;
    // A missing file and a directory both raise EDialogueError, and the project stays null.
    EXPECT_THROW(importer.ImportFromFile(dir.filePath(QStringLiteral("missing.fmf")), project), EDialogueError);
    EXPECT_FALSE(project);
    EXPECT_THROW(importer.ImportFromFile(dir.path(), project), EDialogueError);
}

TEST(FMFImporter, LocationHoldingCodeReadsAsScriptCode)
{
    // Written from a project whose script name held the script editor's text.
    auto project = Import(QStringLiteral("LOCATION \"// Global script editor\\n\\nx := 1;\""));
    // A value holding code goes to NPCScriptCode with \n decoded and leaves NPCScript empty; a
    // plain word stays the script name.
    EXPECT_TRUE(project->NPCScript().isEmpty());
    EXPECT_EQ(project->NPCScriptCode(), QStringLiteral("// Global script editor\n\nx := 1;"));
    EXPECT_EQ(Import(QStringLiteral("LOCATION \"gcguard\""))->NPCScript(), QStringLiteral("gcguard"));
}
