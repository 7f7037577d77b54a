// The voice script: which lines, in which order, and a CSV that a standard
// reader (Python's csv module) reads back exactly, through the format
// registry and through tallowin-cli.

#include "export/ExportLog.h"
#include "export/VoiceScript.h"
#include "interchange/FormatRegistry.h"
#include "model/DialogueTypes.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Start -> Zed (by option "Who are you?") -> Abe (by next link); Abe also
// speaks an unreachable line. Texts hold quotes, commas, line breaks and
// non-ASCII letters.
void BuildProject(TDialogueProject& p)
{
    p.SetNPCName(QStringLiteral("Abe"));
    p.SetNPCScript(QStringLiteral("ncAbe"));
    TDialogueNode* start = p.AddNode(ntNPCDialogue);                        // Node001, message 1 (+1 option)
    start->SetText(QStringLiteral("Hello, \"stranger\".\r\nWelcome to Café Ünter."));
    start->SetIsStartNode(true);
    p.SetStartNodeID(start->ID());
    TDialogueNode* zed = p.AddNode(ntNPCDialogue);                          // Node002, message 3
    zed->SetSpeaker(QStringLiteral("Zed"));
    zed->SetText(QStringLiteral("I'm Zed, the trader"));
    zed->SetVoiceFile(QStringLiteral("zed_intro.wav"));
    zed->SetMsgNumber(240);
    TPlayerOption* ask = start->AddOption();
    ask->Text = QStringLiteral("Who are you, \"friend\"?");
    ask->TargetNodeID = zed->ID();
    TDialogueNode* reply = p.AddNode(ntPlayerReply);                        // Node003: not spoken
    reply->SetText(QStringLiteral("Bye"));
    TDialogueNode* lonely = p.AddNode(ntNPCDialogue);                       // Node004, message 5, unreachable
    lonely->SetText(QStringLiteral("Nobody hears this."));
    TDialogueNode* abe = p.AddNode(ntEndDialogue);                          // Node005, message 6
    abe->SetText(QStringLiteral("Farewell."));
    zed->SetNextNodeID(abe->ID());
    p.AddNode(ntComment)->SetText(QStringLiteral("writer's note"));        // not spoken
}

// The CSV as Python's csv module reads it: a list of records.
QJsonArray ReadWithPython(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 { QStringLiteral("-c"),
                   QStringLiteral("import csv, json, sys\n"
                                  "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                  "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                   path });
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

QStringList Record(const QJsonArray& records, int i)
{
    QStringList fields;
    for (const QJsonValue& v : records.at(i).toArray())
        fields << v.toString();
    return fields;
}

}

TEST(VoiceScript, SpokenLinesBySpeakerThenFlowOrder)
{
    TDialogueProject p;
    BuildProject(p);
    const QVector<TVoiceLine> lines = VoiceScript::Lines(p);
    QStringList order;
    for (const TVoiceLine& v : lines)
        order << v.Speaker + "/" + v.NodeID;
    // Abe's lines: the start, the end reached through Zed, then the
    // unreachable one; Zed after Abe.
    EXPECT_EQ(order, QStringList({ "Abe/Node001", "Abe/Node005", "Abe/Node004", "Zed/Node002" }));
    EXPECT_EQ(lines[0].MessageNumber, 1);
    EXPECT_EQ(lines[1].MessageNumber, 6);
    EXPECT_EQ(lines[2].MessageNumber, 5);
    EXPECT_EQ(lines[3].MessageNumber, 240);   // the number the game export gave it
    EXPECT_EQ(lines[0].VoiceFile, "ncabe_0001.wav");
    EXPECT_EQ(lines[3].VoiceFile, "zed_intro.wav");
    EXPECT_EQ(lines[3].LeadingOption, "Who are you, \"friend\"?");
    EXPECT_EQ(lines[1].LeadingOption, "");    // reached by a next link
    EXPECT_EQ(lines[0].WordCount, 6);
    EXPECT_EQ(lines[3].WordCount, 4);          // "I'm" is one word
    EXPECT_EQ(lines[1].NodeType, "End Dialogue");

    TDialogueProject unnamed;
    EXPECT_EQ(VoiceScript::ProposedFileName(unnamed, 12345), "dialogue_12345.wav");
    unnamed.SetNPCScript(QStringLiteral("scripts/Gate Guard.ssl"));
    EXPECT_EQ(VoiceScript::ProposedFileName(unnamed, 7), "gate_guard_0007.wav");
}

TEST(VoiceScript, CsvReadsBackExactlyWithPythonThroughTheRegistryAndTheCli)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDialogueProject p;
    BuildProject(p);
    const TDialogueFormat* format = TFormatRegistry::Instance().Writer(QStringLiteral("voice"));
    ASSERT_NE(format, nullptr);
    TExportLog log;
    TFormatContext context{ TExportOptions(), log };
    context.Options.OutputPath = dir.filePath("voice.csv");
    context.Options.Encoding = QStringLiteral("ANSI");   // ignored: always UTF-8
    const TFormatResult result = format->Write(&p, context);
    ASSERT_TRUE(result.Success) << result.Errors.join("; ").toStdString();

    const QByteArray bytes = TestSupport::ReadFile(context.Options.OutputPath);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    const QJsonArray records = ReadWithPython(context.Options.OutputPath);
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(Record(records, 0), QStringList({ "Message", "Speaker", "Node ID", "Node Type", "Line", "Player Option",
                                                "Voice File", "Words" }));
    EXPECT_EQ(Record(records, 1), QStringList({ "1", "Abe", "Node001", "NPC Dialogue",
                                                "Hello, \"stranger\".\r\nWelcome to Café Ünter.", "",
                                                "ncabe_0001.wav", "6" }));
    EXPECT_EQ(Record(records, 4), QStringList({ "240", "Zed", "Node002", "NPC Dialogue", "I'm Zed, the trader",
                                                "Who are you, \"friend\"?", "zed_intro.wav", "4" }));

    // The command line writes the same file.
    const QString program =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../cli/tallowin-cli"));
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "tallowin-cli not built";
    ASSERT_TRUE(p.SaveToFile(dir.filePath("abe.tlw")));
    QProcess cli;
    cli.start(program, { "export", "--format", "voice", dir.filePath("abe.tlw"), "-o", dir.filePath("cli.csv") });
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(TestSupport::ReadFile(dir.filePath("cli.csv")), bytes);
}
