// The project file: exact saved bytes, round trips, lenient reading and
// the errors of bad files.

#include "model/DateTimeText.h"
#include "model/DialogueTypes.h"
#include "model/JsonText.h"
#include "model/ProjectFileReader.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace TestSupport;

namespace {

// Finds the first `"modifiedDate": "` (with the space after the colon that the indented writer
// emits) and overwrites the 19 characters after it with a fixed stamp. This lets files saved at
// different moments be compared byte for byte. Bytes without the key come back unchanged, and so
// does compact JSON, because it has no space after the colon.
QByteArray WithFixedModifiedDate(QByteArray bytes)
{
    const QByteArray key("\"modifiedDate\": \"");
    const int at = bytes.indexOf(key);
    // The offset starts just past the opening quote. For `"modifiedDate": "2024-06-02 10:11:12"`
    // the replaced span is exactly the 19 characters from '2' to the last '2'.
    if (at >= 0)
        bytes.replace(at + key.size(), 19, "2000-01-01 00:00:00");
    return bytes;
}

// Parses a "yyyy-MM-dd hh:mm:ss" text into a TDateTime. A failed parse records a non-fatal test
// failure and returns 0, so the calling test keeps running.
TDateTime ParsedDate(const char* text)
{
    TDateTime d = 0;
    EXPECT_TRUE(DateTimeText::Parse(QString::fromLatin1(text), d));
    return d;
}

// Each test gets a fresh QTemporaryDir. Every file a test saves or writes is named relative to it,
// so tests never see each other's files.
class ProjectFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return FDir.filePath(name); }
    // Saves the project under the given name and returns the bytes on disk. The default name
    // "p.tlw" is the one later LoadFromFile(PathOf("p.tlw")) calls read back. A save that throws
    // propagates out and fails the test.
    QByteArray SaveAndRead(TDialogueProject& p, const QString& name = "p.tlw")
    {
        EXPECT_TRUE(p.SaveToFile(PathOf(name)));
        return ReadFile(PathOf(name));
    }
    QTemporaryDir FDir;
};

// Every field set to something other than its default, with text that
// needs escaping.
void FillRichProject(TDialogueProject& p)
{
    // Holds every character JSON must escape (quote, backslash, CR, LF, tab, backspace, form
    // feed), a slash, which may be left unescaped, and non-ASCII text. It also holds an emoji
    // outside the BMP, which takes a surrogate pair in QString, and the control characters 0x01
    // and 0x1F, which have no short escape.
    const QString tricky = QString::fromUtf8("Quote \" back\\slash /slash\r\nline\ttab\b\f é ü — 日本 \U0001F600")
        + QChar(0x01) + QChar(0x1F);
    p.SetName(tricky);
    p.SetNPCName("Harold");
    p.SetNPCScript("harold");
    p.SetDescription("A \"ghoul\"\nwith a tree");
    p.SetVersion("2.1");
    p.SetAuthor("Writer");
    p.SetStartNodeID("Node001");
    p.SetActiveLocale("de");
    p.SetCreatedDate(ParsedDate("2024-05-01 13:45:00"));
    // Locales and tags are assigned through the returned references. The tags hold a space, a
    // quote and a comma to exercise the quoting of the comma text checked in
    // SavedFileIsStrictJson.
    p.Locales() = QStringList { "en-US", "de" };
    p.Tags() = QStringList { "a", "two words", "quote\"d", "comma,d" };
    p.GlobalVars()["GVAR_ONE"] = "1";
    // A non-ASCII key and an escape-heavy value test both sides of a global variable.
    p.GlobalVars()["Ärger"] = tricky;
    // One node per type value, added in order, so node t has type TNodeType(t). The text gets t
    // appended so that no two nodes are alike.
    for (int t = 0; t < NodeTypeCount; ++t) {
        TDialogueNode* n = p.AddNode(TNodeType(t));
        n->SetText(tricky + QString::number(t));
        n->SetSpeaker("Speaker");
        n->SetPortraitFile("p.png");
        n->SetVoiceFile("v.acm");
        // Negative X values and sizes that grow with t keep the integer fields distinct from their
        // defaults and from each other.
        n->SetX(-t * 10);
        n->SetY(t * 7);
        n->SetWidth(200 + t);
        n->SetHeight(100 + t);
        n->SetColor(0xABCDEF);
        n->SetComment("c");
        n->SetQuestID("q");
        n->SetQuestFlag("f");
        n->SetScriptFile("s.ssl");
        n->SetReputation(-5);
        n->SetKarma(300);
        n->SetTag("tag");
        n->SetNotes("notes\n2");
        n->SetNextNodeID("Node002");
        n->SetRandomWeight(3);
        n->SetCombatScript("cs");
        n->SetTradeInventory("ti");
        TPlayerOption* o = n->AddOption();
        o->Text = tricky;
        o->TargetNodeID = "Node003";
        o->IsHidden = true;
        o->HasSkillCheck = true;
        // Positional aggregate initialisation. The whole TSkillCheck is later compared with
        // operator== after the round trip.
        o->SkillCheck = { skBigGuns, 75, 10, 50, "yes", "no", "Node004", "Node005" };
        o->ScriptOnSelect = "x := 1;";
        o->ReputationRequired = 4;
        o->KarmaRequired = -50;
        o->ItemRequired = "PID_KEY";
        // IntelligenceRequired runs from 6 downwards and goes negative for later nodes. Reaction
        // cycles through t % ReactionCount.
        o->IntelligenceRequired = 6 - t;
        o->Reaction = TReaction(t % ReactionCount);
        o->MsgNumber = 200 + t;
        o->Guard = "global_var(GVAR_ONE) == 1";
        // The message number and procedure name are among the game-script fields that are written
        // only when set, so setting them here puts them in the file.
        n->SetMsgNumber(100 + t);
        n->SetProcedureName(QString("Node%1b").arg(t));
        // A second, plain option means each node carries more than one option.
        n->AddOption()->Text = "plain";
        // The condition uses non-default type, operator and boolean operator values.
        n->Conditions() << TCondition { ctRandom, "v", coGTE, "5", boNOT };
        TNodeScript* s = n->AddScript();
        s->EventType = seOnDialogueEnd;
        s->ScriptCode = "display_msg(\"bye\");\n";
        s->IsEnabled = false;
    }
    // TimedDuration 2.5 is exactly representable as a float, so its written text reads back to the
    // same value.
    auto fm = std::make_unique<TFloatMessage>();
    fm->Category = "Ambient";
    fm->Text = tricky;
    fm->Priority = 9;
    fm->Weight = 2;
    fm->Condition = "night";
    fm->TimedDuration = 2.5f;
    fm->IsAmbient = false;
    fm->IsCombatTaunt = true;
    fm->IsContextSensitive = true;
    fm->LocaleKey = "FM_1";
    fm->MsgNumber = 300;
    p.FloatMessages().push_back(std::move(fm));
}

// Compares the two projects through the trees ToJSON builds. Tags and global variables are also
// compared as containers, because the file flattens tags into one comma text, so list equality
// checks the splitting as well.
void ExpectSameDocument(const TDialogueProject& a, const TDialogueProject& b)
{
    // Everything the file carries, compared through the written tree; the
    // writing time is the one value allowed to differ.
    QJsonObject ja = a.ToJSON().ToQJsonValue().toObject();
    QJsonObject jb = b.ToJSON().ToQJsonValue().toObject();
    ja.remove("modifiedDate");
    jb.remove("modifiedDate");
    EXPECT_EQ(ja, jb);
    EXPECT_EQ(a.Tags(), b.Tags());
    EXPECT_EQ(a.GlobalVars(), b.GlobalVars());
}

}

// The creation date is fixed and the modified date is masked, so an empty project must match the
// stored golden file byte for byte.
TEST_F(ProjectFileTest, EmptyProjectMatchesGoldenBytes)
{
    TDialogueProject p;
    p.SetCreatedDate(ParsedDate("2024-05-01 13:45:00"));
    EXPECT_EQ(WithFixedModifiedDate(SaveAndRead(p)), ReadFile(DataPath("project/empty.tlw")));
}

// Covers each kind of sub-object once: an option with a skill check, a condition, a script, a
// float message, a global variable and tags. The text mixes a quote, a newline, a backslash, a
// non-ASCII letter and 0x01.
TEST_F(ProjectFileTest, OneNodeProjectMatchesGoldenBytes)
{
    TDialogueProject p;
    p.SetCreatedDate(ParsedDate("2024-05-01 13:45:00"));
    TDialogueNode* n = p.AddNode(ntTrade);
    n->SetText(QString::fromUtf8("Line \"one\"\nzwei \\ é\x01"));
    TPlayerOption* o = n->AddOption();
    o->ID = "N_ABC";
    o->Text = "Buy";
    o->TargetNodeID = "Node001";
    o->HasSkillCheck = true;
    o->SkillCheck.Difficulty = 50;
    TCondition c;
    c.Variable = "GVAR_X";
    c.Value = "1";
    n->Conditions() << c;
    n->AddScript()->ScriptCode = "x";
    auto fm = std::make_unique<TFloatMessage>();
    fm->ID = "N_F";
    fm->TimedDuration = 2.5f;
    p.FloatMessages().push_back(std::move(fm));
    p.GlobalVars()["GVAR_X"] = "0";
    p.Tags() << "a" << "two words";
    EXPECT_EQ(WithFixedModifiedDate(SaveAndRead(p)), ReadFile(DataPath("project/one.tlw")));
}

// Saving must clear Modified and record the path. Loading must also clear Modified and record the
// path. A second save of the loaded project must produce the same bytes apart from the modified
// date.
TEST_F(ProjectFileTest, RichProjectRoundTripsUnchanged)
{
    TDialogueProject original;
    FillRichProject(original);
    const QByteArray first = SaveAndRead(original, "a.tlw");
    EXPECT_FALSE(original.Modified());
    EXPECT_EQ(original.FilePath(), PathOf("a.tlw"));

    TDialogueProject loaded;
    // Set beforehand so the test can see that LoadFromFile itself resets the flag.
    loaded.SetModified(true);
    ASSERT_TRUE(loaded.LoadFromFile(PathOf("a.tlw")));
    EXPECT_FALSE(loaded.Modified());
    EXPECT_EQ(loaded.FilePath(), PathOf("a.tlw"));
    ExpectSameDocument(original, loaded);
    // Compares the stored date value directly, in addition to its text in the tree.
    EXPECT_DOUBLE_EQ(loaded.CreatedDate(), original.CreatedDate());
    // Node 7 was added as TNodeType(7), which the test expects to be ntTrade. This matches the
    // `"type": "7"` checked in SavedFileIsStrictJson.
    EXPECT_EQ(loaded.NodeAt(7)->NodeType(), ntTrade);
    EXPECT_EQ(loaded.NodeAt(0)->PlayerOptions()[0]->SkillCheck, original.NodeAt(0)->PlayerOptions()[0]->SkillCheck);

    const QByteArray second = SaveAndRead(loaded, "b.tlw");
    EXPECT_EQ(WithFixedModifiedDate(first), WithFixedModifiedDate(second));
}

// The file must start with a UTF-8 BOM and end with "}" plus CRLF. Once the BOM is removed, CR and
// LF must be the only bytes below 0x20.
TEST_F(ProjectFileTest, SavedFileIsStrictJson)
{
    // Control characters are escaped, so strict readers accept the file.
    TDialogueProject p;
    FillRichProject(p);
    QByteArray bytes = SaveAndRead(p);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith("}\r\n"));
    // Strips the BOM so that its bytes are not scanned as text.
    bytes.remove(0, 3);
    for (char ch : bytes)
        if (uchar(ch) < 0x20)
            ASSERT_TRUE(ch == '\r' || ch == '\n') << "raw control character " << int(ch);
    // replace edits bytes in place. The later searches run on the joined text, which still
    // contains each single-line pattern.
    EXPECT_FALSE(bytes.replace("\r\n", "").contains('\n'));
    EXPECT_TRUE(bytes.contains("\\u0001\\u001F"));
    EXPECT_TRUE(bytes.contains(u8"é ü — 日本"));
    // Tags form one comma text. "a" is plain, while items holding a space, a quote or a comma are
    // quoted with their inner quotes doubled. For example, quote"d becomes "quote""d", and JSON
    // escaping then turns that into \"quote\"\"d\".
    EXPECT_TRUE(bytes.contains("\"tags\": \"a,\\\"two words\\\",\\\"quote\\\"\\\"d\\\",\\\"comma,d\\\"\""));
    EXPECT_TRUE(bytes.contains("\"locales\": \"en-US,de\""));
    // The node type is written as a string, so the eighth node gives "7".
    EXPECT_TRUE(bytes.contains("\"type\": \"7\""));
    EXPECT_TRUE(bytes.contains("/slash"));
}

// A fresh option gets no "skillCheck" key at all, rather than an empty or default object.
TEST_F(ProjectFileTest, OptionWithoutCheckHasNoSkillCheckKey)
{
    TDialogueProject p;
    p.AddNode(ntNPCDialogue)->AddOption();
    EXPECT_FALSE(SaveAndRead(p).contains("skillCheck"));
}

TEST_F(ProjectFileTest, SavingTwiceDiffersOnlyInModifiedDate)
{
    TDialogueProject p;
    FillRichProject(p);
    // Two saves of the same project to different files must agree byte for byte once the date is
    // masked.
    EXPECT_EQ(WithFixedModifiedDate(SaveAndRead(p, "1.tlw")), WithFixedModifiedDate(SaveAndRead(p, "2.tlw")));
}

// A save into a missing folder must raise EDialogueError rather than return false. Modified must
// stay true and FilePath must stay empty.
TEST_F(ProjectFileTest, SaveFailureRaisesAndKeepsState)
{
    TDialogueProject p;
    p.AddNode(ntNPCDialogue);
    const QString bad = PathOf("no/such/folder/p.tlw");
    EXPECT_THROW(p.SaveToFile(bad), EDialogueError);
    EXPECT_TRUE(p.Modified());
    EXPECT_TRUE(p.FilePath().isEmpty());
}

TEST_F(ProjectFileTest, FailedSaveKeepsPreviousFile)
{
    TDialogueProject p;
    SaveAndRead(p, "keep.tlw");
    const QByteArray before = ReadFile(PathOf("keep.tlw"));
    // Creates a directory at the target path, so replacing it with a file must fail.
    QDir(FDir.path()).mkdir("keep.tlw.dir");
    // A directory where the file should be cannot be replaced.
    EXPECT_THROW(p.SaveToFile(PathOf("keep.tlw.dir")), EDialogueError);
    EXPECT_EQ(ReadFile(PathOf("keep.tlw")), before);
}

// With 300 nodes of 10000 characters each, the text alone is 3,000,000 bytes, which explains the
// 3000000 lower bound. The size limit of 1,500,000 bytes cuts the second save partway through.
TEST_F(ProjectFileTest, FullDiskFailsTheSaveAndKeepsThePreviousFile)
{
    // Several megabytes, so the text goes out in more than one piece.
    TDialogueProject p;
    for (int i = 0; i < 300; ++i)
        p.AddNode(ntNPCDialogue)->SetText(QString(10000, QLatin1Char('a' + i % 26)));
    const QByteArray before = SaveAndRead(p, "big.tlw");
    ASSERT_GT(before.size(), 3000000);
    p.NodeAt(0)->SetText(QStringLiteral("changed"));
    p.SetModified(true);
    {
        // The braces end the limit object's lifetime before the file is read back and listed.
        TestSupport::TFileSizeLimit full(1500000);
        EXPECT_THROW(p.SaveToFile(PathOf("big.tlw")), EDialogueError);
    }
    EXPECT_EQ(ReadFile(PathOf("big.tlw")), before);
    EXPECT_TRUE(p.Modified());
    // QDir::Files lists only files. Exactly "big.tlw" means no temporary or partly written file
    // was left beside it.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.tlw")});   // no leftovers
}

TEST_F(ProjectFileTest, FullDiskFailsSmallAndLargeSavesWithTheReason)
{
    // Runs the same check with both sizes provided by TestSupport. SCOPED_TRACE tags any failure
    // with the size in use.
    for (const int size : {FullDiskSmallBytes, FullDiskLargeBytes}) {
        SCOPED_TRACE(size);
        TDialogueProject p;
        p.AddNode(ntNPCDialogue)->SetText(QString(size, QLatin1Char('o')));
        const QByteArray before = SaveAndRead(p, "sized.tlw");
        // Different content of the same length, so that a partial overwrite would show as changed
        // bytes.
        p.NodeAt(0)->SetText(QString(size, QLatin1Char('n')));
        p.SetModified(true);
        // The helper receives the path, the previous bytes and their size, and a callable. The
        // callable runs the save and returns what RaisedError captured from it.
        ExpectFullDiskKeepsTheFile(PathOf("sized.tlw"), before, before.size(),
                                   [&] { return RaisedError([&] { p.SaveToFile(PathOf("sized.tlw")); }); });
        EXPECT_TRUE(p.Modified());
    }
}

namespace {

// A minimal valid project object; tests patch it.
QJsonObject MinimalProject()
{
    // A node of type 0 holding every key MinimalProject supplies, with strings and numbers of the
    // kinds the writer emits. The project has no date keys, so reading it falls back to the
    // current time for the dates.
    QJsonObject node {
        { "id", "Node001" }, { "type", "0" }, { "text", "t" }, { "speaker", "s" }, { "portrait", "" },
        { "voice", "" }, { "x", 1 }, { "y", 2 }, { "width", 3 }, { "height", 4 }, { "color", 5 },
        { "comment", "" }, { "questId", "" }, { "questFlag", "" }, { "scriptFile", "" },
        { "reputation", 0 }, { "karma", 0 }, { "tag", "" }, { "notes", "" }, { "nextNodeId", "" },
        { "isStartNode", true }, { "randomWeight", 1 }, { "combatScript", "" }, { "tradeInventory", "" },
    };
    return QJsonObject {
        { "name", "n" }, { "npcName", "" }, { "npcScript", "" }, { "description", "" }, { "version", "1" },
        { "author", "" }, { "startNodeId", "Node001" }, { "activeLocale", "en" }, { "locales", "en" },
        { "tags", "" }, { "nodes", QJsonArray { node } },
    };
}

// toArray() and toObject() return copies. The edited node must therefore be stored back into the
// array, and the array back into the project. The project must have at least one node.
QJsonObject WithNode(QJsonObject project, const std::function<void(QJsonObject&)>& change)
{
    QJsonArray nodes = project["nodes"].toArray();
    QJsonObject n = nodes[0].toObject();
    change(n);
    nodes[0] = n;
    project["nodes"] = nodes;
    return project;
}

}

// The test expects a number 7 for "type" to read as ntTrade and the string "-12" for "x" to read
// as -12. It also expects the number 42 to become the speaker text "42", a non-array "conditions"
// to give no conditions, and an unknown key to be ignored.
TEST_F(ProjectFileTest, LenientReadingOfValues)
{
    TDialogueProject p;
    p.FromJSON(WithNode(MinimalProject(), [](QJsonObject& n) {
        n["type"] = 7;
        n["x"] = "-12";
        n["speaker"] = 42;
        // hasSkillCheck is true but no "skillCheck" object is present, so the option must get a
        // default TSkillCheck.
        n["options"] = QJsonArray { QJsonObject { { "id", "O1" }, { "text", "t" }, { "targetNodeId", "" },
            { "isHidden", false }, { "hasSkillCheck", true }, { "scriptOnSelect", "" },
            { "reputationRequired", 0 }, { "karmaRequired", 0 }, { "itemRequired", "" } } };
        n["conditions"] = "not an array";
        n["unknownKey"] = "ignored";
    }));
    ASSERT_EQ(p.NodeCount(), 1);
    const TDialogueNode* n = p.NodeAt(0);
    EXPECT_EQ(n->NodeType(), ntTrade);
    EXPECT_EQ(n->X(), -12);
    EXPECT_EQ(n->Speaker(), "42");
    EXPECT_TRUE(n->Conditions().isEmpty());
    ASSERT_EQ(n->PlayerOptions().size(), 1u);
    EXPECT_EQ(n->PlayerOptions()[0]->ID, "O1");
    EXPECT_EQ(n->PlayerOptions()[0]->SkillCheck, TSkillCheck {});
    // Missing dates read as the time of loading.
    EXPECT_NEAR(p.CreatedDate(), DateTimeText::Now(), 1.0 / 24);
}

// A fresh option, node and float message must write none of the five keys. Setting some of them
// then shows where each appears.
TEST_F(ProjectFileTest, GameScriptFieldsAreWrittenOnlyWhenSet)
{
    TDialogueProject p;
    TDialogueNode* n = p.AddNode(ntNPCDialogue);
    TPlayerOption* o = n->AddOption();
    p.FloatMessages().push_back(std::make_unique<TFloatMessage>());
    for (const char* key : { "intelligenceRequired", "reaction", "msgNumber", "guard", "procedureName" })
        EXPECT_FALSE(SaveAndRead(p).contains(key)) << key;

    o->IntelligenceRequired = -3;
    o->Reaction = rcGood;
    o->Guard = "dude_iq >= 6";
    n->SetProcedureName("Node001b");
    const QByteArray bytes = SaveAndRead(p);
    // Option members are indented by 10 spaces. The expected order is itemRequired, then
    // intelligenceRequired, reaction and guard. rcGood is written as 0.
    EXPECT_TRUE(bytes.contains("          \"itemRequired\": \"\",\r\n          \"intelligenceRequired\": -3,\r\n"
                               "          \"reaction\": 0,\r\n          \"guard\": \"dude_iq >= 6\"\r\n"));
    // procedureName follows tradeInventory at the node's 6-space indent. msgNumber stays absent
    // because it was never set.
    EXPECT_TRUE(bytes.contains("      \"tradeInventory\": \"\",\r\n      \"procedureName\": \"Node001b\",\r\n"));
    EXPECT_FALSE(bytes.contains("msgNumber"));
}

TEST_F(ProjectFileTest, GameScriptFieldsOfTheWrongKindReadAsDefaults)
{
    // Each case gives every game-script field a value of the wrong kind or out of range. Examples
    // include strings and floats for the intelligence value, 7 and -1 for the reaction, and -5 and
    // 1e12 for the message number, which lies outside the int range.
    struct Case { QJsonValue iq, reaction, number, guard, procedure; };
    const Case cases[] = {
        { "abc", 7, -5, 12, QJsonArray {} },
        { 2.5, -1, "x", true, 3 },
        { QJsonObject {}, "1", 1e12, QJsonValue::Null, false },
    };
    for (const Case& c : cases) {
        TDialogueProject p;
        p.FromJSON(WithNode(MinimalProject(), [&](QJsonObject& n) {
            n["msgNumber"] = c.number;
            n["procedureName"] = c.procedure;
            n["options"] = QJsonArray { QJsonObject { { "id", "O1" }, { "text", "t" }, { "targetNodeId", "" },
                { "isHidden", false }, { "hasSkillCheck", false }, { "scriptOnSelect", "" },
                { "reputationRequired", 0 }, { "karmaRequired", 0 }, { "itemRequired", "" },
                { "intelligenceRequired", c.iq }, { "reaction", c.reaction }, { "msgNumber", c.number },
                { "guard", c.guard } } };
        }));
        const TDialogueNode* n = p.NodeAt(0);
        const TPlayerOption& o = *n->PlayerOptions()[0];
        EXPECT_EQ(o.IntelligenceRequired, 0);
        EXPECT_EQ(o.Reaction, rcNeutral);
        EXPECT_EQ(o.MsgNumber, 0);
        EXPECT_TRUE(o.Guard.isEmpty());
        EXPECT_EQ(n->MsgNumber(), 0);
        EXPECT_TRUE(n->ProcedureName().isEmpty());
    }
    // Numeric strings are accepted. "120" gives 120, "-3" gives -3 and "2" gives rcBad.
    TDialogueProject p;
    p.FromJSON(WithNode(MinimalProject(), [](QJsonObject& n) {
        n["msgNumber"] = "120";
        n["options"] = QJsonArray { QJsonObject { { "id", "O1" }, { "text", "t" }, { "targetNodeId", "" },
            { "isHidden", false }, { "hasSkillCheck", false }, { "scriptOnSelect", "" },
            { "reputationRequired", 0 }, { "karmaRequired", 0 }, { "itemRequired", "" },
            { "intelligenceRequired", "-3" }, { "reaction", "2" } } };
    }));
    EXPECT_EQ(p.NodeAt(0)->MsgNumber(), 120);
    EXPECT_EQ(p.NodeAt(0)->PlayerOptions()[0]->IntelligenceRequired, -3);
    EXPECT_EQ(p.NodeAt(0)->PlayerOptions()[0]->Reaction, rcBad);
}

// npcScriptCode is absent while empty. Once set, it follows npcScript immediately, with its CR LF
// escaped as \r\n, and loading restores both fields.
TEST_F(ProjectFileTest, NPCScriptCodeIsAnOptionalKeyBesideTheName)
{
    TDialogueProject p;
    p.SetNPCScript("brana");
    EXPECT_FALSE(SaveAndRead(p).contains("npcScriptCode"));
    p.SetNPCScriptCode("procedure start;\r\nbegin\r\nend;");
    EXPECT_TRUE(SaveAndRead(p).contains(
        "  \"npcScript\": \"brana\",\r\n  \"npcScriptCode\": \"procedure start;\\r\\nbegin\\r\\nend;\",\r\n"));
    TDialogueProject q;
    ASSERT_TRUE(q.LoadFromFile(PathOf("p.tlw")));
    EXPECT_EQ(q.NPCScript(), "brana");
    EXPECT_EQ(q.NPCScriptCode(), p.NPCScriptCode());
}

TEST_F(ProjectFileTest, ScriptNameHoldingCodeLoadsAsCode)
{
    // Earlier versions stored the script editor's text in the name; a name
    // never holds a line break, so such text is code.
    struct Case { const char* Name; const char* Code; const char* ExpectedName; const char* ExpectedCode; };
    // A name without CR or LF stays a name. A name holding either one moves to the code and leaves
    // the name empty. When there is also code, the two are joined with CRLF, as in "old\r\ncode" +
    // "\r\n" + "new code".
    const Case cases[] = {
        { "brana", nullptr, "brana", "" },
        { "one line", "x := 1;", "one line", "x := 1;" },
        { "// Global script editor\r\n\r\nx := 1;", nullptr, "", "// Global script editor\r\n\r\nx := 1;" },
        { "a\nb", "", "", "a\nb" },
        { "a\rb", nullptr, "", "a\rb" },
        // Both hold code: nothing is dropped.
        { "old\r\ncode", "new code", "", "old\r\ncode\r\nnew code" },
    };
    for (const Case& c : cases) {
        QJsonObject json = MinimalProject();
        json["npcScript"] = c.Name;
        if (c.Code)
            json["npcScriptCode"] = c.Code;
        // QJsonDocument::toJson writes indented text without a BOM, and the loader must accept it.
        WriteFile(PathOf("old.tlw"), QJsonDocument(json).toJson());
        TDialogueProject p;
        ASSERT_TRUE(p.LoadFromFile(PathOf("old.tlw"))) << c.Name;
        EXPECT_EQ(p.NPCScript(), QString::fromLatin1(c.ExpectedName)) << c.Name;
        EXPECT_EQ(p.NPCScriptCode(), QString::fromLatin1(c.ExpectedCode)) << c.Name;
    }
}

TEST_F(ProjectFileTest, DatesReadAsTheLocalTimeTheyState)
{
    struct Case { const char* text; const char* expected; };
    // Both the space form and the ISO "T" form with milliseconds are accepted. Format shows whole
    // seconds, so .250 does not appear in the result.
    const Case cases[] = {
        { "2024-05-01 13:45:00", "2024-05-01 13:45:00" },
        { "2024-05-01T13:45:00.250", "2024-05-01 13:45:00" },
        { "1999-12-31 23:59:59", "1999-12-31 23:59:59" },
    };
    for (const Case& c : cases) {
        QJsonObject o = MinimalProject();
        o["createdDate"] = c.text;
        TDialogueProject p;
        p.FromJSON(o);
        EXPECT_EQ(DateTimeText::Format(p.CreatedDate()), c.expected) << c.text;
    }
    QJsonObject o = MinimalProject();
    // An unreadable date reads as the current time, within one hour.
    o["createdDate"] = "yesterday";
    TDialogueProject p;
    p.FromJSON(o);
    EXPECT_NEAR(p.CreatedDate(), DateTimeText::Now(), 1.0 / 24);
}

TEST_F(ProjectFileTest, BadFilesFailWithoutTouchingTheProject)
{
    // raises separates the two outcomes. Files whose text is not valid JSON make LoadFromFile
    // return false, while readable text that breaks a project rule raises EDialogueError with
    // messagePart in its message.
    struct Case { const char* name; QByteArray bytes; bool raises; const char* messagePart; };
    auto json = [](const QJsonObject& o) { return QJsonDocument(o).toJson(); };
    QJsonObject noSpeaker = WithNode(MinimalProject(), [](QJsonObject& n) { n.remove("speaker"); });
    QJsonObject badType = WithNode(MinimalProject(), [](QJsonObject& n) { n["type"] = "12"; });
    QJsonObject negativeType = WithNode(MinimalProject(), [](QJsonObject& n) { n["type"] = -1; });
    QJsonObject badX = WithNode(MinimalProject(), [](QJsonObject& n) { n["x"] = "twelve"; });
    QJsonObject badCond = WithNode(MinimalProject(), [](QJsonObject& n) {
        n["conditions"] = QJsonArray { QJsonObject { { "type", 99 }, { "variable", "" }, { "operator", 0 },
                                                     { "value", "" }, { "boolOp", 0 } } };
    });
    QJsonObject dupVars = MinimalProject();
    dupVars["globalVars"] = QJsonArray { QJsonObject { { "key", "A" }, { "value", "1" } },
                                         QJsonObject { { "key", "A" }, { "value", "2" } } };
    QJsonObject notObjectNode = MinimalProject();
    notObjectNode["nodes"] = QJsonArray { 5 };
    QJsonObject noName = MinimalProject();
    noName.remove("name");
    const QByteArray valid = json(MinimalProject());
    // A compact header ending at "nodes":, so that cases can append raw and possibly broken node
    // text.
    const QByteArray Header = "{\"name\":\"n\",\"npcName\":\"\",\"npcScript\":\"\",\"description\":\"\","
        "\"version\":\"1\",\"author\":\"\",\"startNodeId\":\"\",\"activeLocale\":\"en\",\"locales\":\"en\","
        "\"tags\":\"\",\"nodes\":";

    const Case cases[] = {
        { "empty", QByteArray(), false, "" },
        { "truncated", valid.left(valid.size() / 2), false, "" },
        { "not json", "hello world", false, "" },
        { "binary", QByteArray("\x00\x01\xFF\xFE\x80garbage", 12), false, "" },
        { "wrong bom", "\xFF\xFE{\x00}\x00", false, "" },
        { "array at top", "[1,2,3]", true, "does not hold a JSON object" },
        { "string at top", "\"text\"", true, "does not hold a JSON object" },
        { "missing speaker", json(noSpeaker), true, "\"speaker\"" },
        { "node type 12", json(badType), true, "\"type\"" },
        { "node type -1", json(negativeType), true, "\"type\"" },
        { "x not a number", json(badX), true, "\"x\"" },
        { "condition type 99", json(badCond), true, "\"type\"" },
        { "duplicate global var", json(dupVars), true, "Duplicate global variable key: A" },
        { "node not an object", json(notObjectNode), true, "\"nodes\"" },
        { "missing name", json(noName), true, "\"name\"" },
        { "broken node before invalid text", Header + "[{\"id\":\"x\"},{\"x\":tru}]}", false, "" },
        { "broken node in valid text", Header + "[{\"id\":\"x\"}]}", true, "\"type\"" },
        { "scalar node", Header + "[5]}", true, "\"nodes\"" },
        { "trailing garbage", valid + "xyz", false, "" },
        { "unbalanced brackets", Header + "[{\"id\":[}]}", false, "" },
        { "escaped key, missing speaker", json(noSpeaker).replace("\"name\"", "\"n\\u0061me\""), true, "\"speaker\"" },
        { "broken escape in a key", Header + "[], \"x\\u00\":1}", false, "" },
        { "unknown member not JSON", Header + "[], \"extra\": tru}", false, "" },
        { "repeated member not JSON", Header + "[], \"nodes\": [tru]}", false, "" },
        { "object without project keys", "{\"data\": [1, 2, 3]}", true, "Required key \"name\" is missing" },
        { "array after white space", " \r\n\t[{}]", true, "does not hold a JSON object" },
        { "broken array at top", "[1, 2", true, "does not hold a JSON object" },
        { "number at top", "-12", true, "does not hold a JSON object" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file name.
        WriteFile(PathOf("bad.tlw"), c.bytes);
        TDialogueProject p;
        // The name and node set here must survive every failed load. This shows that a failed load
        // leaves the project unchanged.
        p.SetName("Keep me");
        p.AddNode(ntComment)->SetText("existing");
        if (c.raises) {
            try {
                p.LoadFromFile(PathOf("bad.tlw"));
                ADD_FAILURE() << "no error raised";
            } catch (const EDialogueError& e) {
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.messagePart))) << e.Message().toStdString();
            }
        } else {
            EXPECT_FALSE(p.LoadFromFile(PathOf("bad.tlw")));
        }
        EXPECT_EQ(p.Name(), "Keep me");
        ASSERT_EQ(p.NodeCount(), 1);
        EXPECT_EQ(p.NodeAt(0)->Text(), "existing");
    }
}

// A NUL in "locales" or "tags" separates items like any control
// character; it once made loading loop for ever.
TEST_F(ProjectFileTest, NulInCommaTextSeparatesItems)
{
    // Compact output has no spaces, so the replace calls below find `"locales":"en"` and
    // `"tags":""` exactly.
    const QByteArray valid = QJsonDocument(MinimalProject()).toJson(QJsonDocument::Compact);
    struct Case { const char* name; QByteArray locales, tags; };
    const Case cases[] = {
        { "escaped", "en\\u0000de", "\\u0000a\\u0000,b" },
        { "raw", QByteArray("en\0de", 5), QByteArray("\0a\0,b", 6) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = valid;
        bytes.replace("\"locales\":\"en\"", "\"locales\":\"" + c.locales + "\"");
        bytes.replace("\"tags\":\"\"", "\"tags\":\"" + c.tags + "\"");
        WriteFile(PathOf("nul.tlw"), bytes);
        TDialogueProject p;
        ASSERT_TRUE(p.LoadFromFile(PathOf("nul.tlw")));
        EXPECT_EQ(p.Locales(), QStringList({ "en", "de" }));
        // Empty items are dropped. In "\0a\0,b" the separators NUL, NUL and comma give "", "a",
        // "", "b", which leaves a and b.
        EXPECT_EQ(p.Tags(), QStringList({ "a", "b" }));
    }
}

// Keys that repeat, hold escapes or are unknown read as a whole-document
// parse reads them: the last of a repeated key counts.
TEST_F(ProjectFileTest, MembersReadAsAWholeDocumentReadsThem)
{
    // A missing creation date reads as "now": fixed here, so that the two
    // reads cannot fall on different seconds.
    QJsonObject project = MinimalProject();
    project["createdDate"] = "2024-05-01 13:45:00";
    const QByteArray valid = QJsonDocument(project).toJson(QJsonDocument::Compact);
    // body is the compact text without its final "}", so the cases can append members before
    // closing it again.
    const QByteArray body = valid.left(valid.size() - 1);
    struct Case { const char* name; QByteArray text; };
    // Each case appends members to the complete project, except "escaped nodes key", which puts an
    // escaped "nodes" first so the real one repeats it.
    const Case cases[] = {
        { "repeated name", body + ",\"name\":\"second\"}" },
        { "nodes then not an array", body + ",\"nodes\":5}" },
        { "nodes repeated", body + ",\"nodes\":[]}" },
        { "escaped header key", body + ",\"np\\u0063Name\":\"Harold\"}" },
        { "escaped nodes key", "{\"n\\u006Fdes\":[]," + valid.mid(1) },
        { "unknown members", body + ",\"extra\":{\"a\":[1,2,{}]},\"more\":null}" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDialogueProject whole;
        // The reference reading is a QJsonDocument parse followed by FromJSON. The streamed load
        // must build the same project.
        whole.FromJSON(QJsonDocument::fromJson(c.text).object());
        WriteFile(PathOf("keys.tlw"), c.text);
        TDialogueProject loaded;
        ASSERT_TRUE(loaded.LoadFromFile(PathOf("keys.tlw")));
        ExpectSameDocument(loaded, whole);
    }
}

// A large JSON file that is not a project is refused from its first byte
// or its header, without building a document of it; a file too large to be
// a project is refused unread. Loading a 20 MB array once peaked at nine
// times its size.
TEST_F(ProjectFileTest, LargeFilesThatAreNoProjectFailInLittleMemory)
{
    QByteArray items;
    // About a thousand small objects, repeated until the array passes 20 MiB. The object variant
    // has no "name", so it must fail on its header.
    for (int i = 0; i < 1000; ++i)
        items += "{\"id\":" + QByteArray::number(i) + ",\"text\":\"abc\",\"list\":[1,2,3,4]},";
    items.chop(1);
    // The array variant starts with a UTF-8 BOM, so the first byte after the BOM is what must be
    // examined.
    QByteArray array = "\xEF\xBB\xBF[";
    QByteArray object = "{\"version\":\"1\",\"data\":[";
    while (array.size() < 20 * 1024 * 1024) {
        array += items + ',';
        object += items + ',';
    }
    array += "1]";
    object += "1]}";
    struct Case { const char* name; QByteArray text; const char* message; };
    const Case cases[] = {
        { "array", array, "does not hold a JSON object" },
        { "object without project keys", object, "Required key \"name\" is missing" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(PathOf("big.json"), c.text);
        TDialogueProject p;
        try {
            p.LoadFromFile(PathOf("big.json"));
            ADD_FAILURE() << "no error raised";
        } catch (const EDialogueError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        // A separate load is measured, so the figure covers only the load itself. Peak growth must
        // stay under twice the file size. For about 20 MiB that is about 40 MiB.
        const long growthKb = PeakGrowthKb([&] {
            TDialogueProject scratch;
            try {
                scratch.LoadFromFile(PathOf("big.json"));
            } catch (const EDialogueError&) {
            }
        });
        ASSERT_GE(growthKb, 0);
        EXPECT_LT(growthKb, 2 * c.text.size() / 1024);
    }

    // Sparse, so it takes no disk.
    QFile huge(PathOf("huge.json"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Sized one byte past TProjectFileReader::MaxFileBytes, so it must be refused before it is
    // read.
    ASSERT_TRUE(huge.resize(TProjectFileReader::MaxFileBytes + 1));
    huge.close();
    TDialogueProject p;
    try {
        p.LoadFromFile(PathOf("huge.json"));
        ADD_FAILURE() << "no error raised";
    } catch (const EDialogueError& e) {
        // The message names the path. For this size it gives 512 MB for both the file and the
        // limit.
        EXPECT_EQ(e.Message(), QStringLiteral("The file \"%1\" is too large to be a project (512 MB; project files "
                                              "are limited to 512 MB)").arg(PathOf("huge.json")));
    }
}

// U+FEFF is written as it is; Qt's parser used to drop it from the start
// of every string, so such texts came back shorter.
TEST_F(ProjectFileTest, ZeroWidthNoBreakSpaceAtTheStartOfTextsSurvives)
{
    const QString zw(QChar(0xFEFF));
    TDialogueProject p;
    p.SetName(zw + "Name");
    // A tag that is only U+FEFF must come back as a tag, neither dropped nor merged with the next
    // item.
    p.Tags() = QStringList { zw, zw + "b" };
    p.GlobalVars()[zw + "key"] = zw;
    TDialogueNode* n = p.AddNode(ntNPCDialogue);
    n->SetText(zw);
    n->AddOption()->Text = zw + zw;
    SaveAndRead(p);
    TDialogueProject q;
    ASSERT_TRUE(q.LoadFromFile(PathOf("p.tlw")));
    ExpectSameDocument(q, p);
    // Checked directly as well, since a text holding only U+FEFF would otherwise come back empty.
    EXPECT_EQ(q.NodeAt(0)->Text(), zw);
}

TEST_F(ProjectFileTest, MissingFileIsFalse)
{
    TDialogueProject p;
    // A missing file makes LoadFromFile return false rather than raise.
    EXPECT_FALSE(p.LoadFromFile(PathOf("absent.tlw")));
}

TEST_F(ProjectFileTest, HugeStringLoads)
{
    TDialogueProject p;
    // 4 Mi copies of é, each two bytes in UTF-8, about 8 MiB of text. This is far below the size
    // limit, and the length must survive in UTF-16 units.
    p.AddNode(ntNPCDialogue)->SetText(QString(4 * 1024 * 1024, QChar(0x00E9)));
    SaveAndRead(p);
    TDialogueProject q;
    ASSERT_TRUE(q.LoadFromFile(PathOf("p.tlw")));
    EXPECT_EQ(q.NodeAt(0)->Text().size(), 4 * 1024 * 1024);
}

TEST(JsonNumbers, FloatsAreWrittenInShortestPlainForm)
{
    // Never an exponent: whole numbers end in ".0", tiny values are spelt
    // out with leading zeros; every text reads back as the value written.
    struct Case { double value; const char* text; };
    // Values are given at most 15 significant digits. 1234567890123456 therefore becomes
    // 1234567890123460.0, and double(0.3f) becomes 0.300000011920929.
    const Case cases[] = {
        { 0.0, "0.0" }, { 1.0, "1.0" }, { 10.0, "10.0" }, { 20.0, "20.0" }, { 100.0, "100.0" },
        { 120.0, "120.0" }, { 1e5, "100000.0" }, { 1e15, "1000000000000000.0" },
        { 1e16, "10000000000000000.0" }, { 0.5, "0.5" }, { 1e-7, "0.0000001" },
        { 3.0, "3.0" }, { 2.5, "2.5" }, { 0.1, "0.1" }, { -1.0, "-1.0" }, { -120.0, "-120.0" },
        { double(0.3f), "0.300000011920929" }, { 1e20, "100000000000000000000.0" },
        { 1.5e-7, "0.00000015" }, { -2.5e-3, "-0.0025" }, { 123456789012345.0, "123456789012345.0" },
        { 1234567890123456.0, "1234567890123460.0" },
    };
    for (const Case& c : cases) {
        const QString text = JsonText::FormatFloat(c.value);
        EXPECT_EQ(text, c.text) << c.value;
        // The text is wrapped in an array so the parser gets a whole document.
        const QJsonDocument read = QJsonDocument::fromJson("[" + text.toLatin1() + "]");
        ASSERT_TRUE(read.isArray()) << c.text;
        // The expected value is the double rounded to 15 significant digits, the precision the
        // written text carries. For example, 1234567890123456 goes through 'g', 15 to
        // 1.23456789012346e+15.
        const double expected = QByteArray::number(c.value, 'g', 15).toDouble();
        EXPECT_EQ(read.array().at(0).toDouble(), expected) << c.text;
    }
}

TEST_F(ProjectFileTest, WholeDurationsAreSavedWithPointZero)
{
    // The JSON export shares this writer, so one look at the file covers both.
    TDialogueProject p;
    for (float seconds : { 10.0f, 120.0f }) {
        auto fm = std::make_unique<TFloatMessage>();
        fm->TimedDuration = seconds;
        p.FloatMessages().push_back(std::move(fm));
    }
    const QByteArray bytes = SaveAndRead(p);
    // A whole number of seconds keeps its ".0", so it reads back as a float value.
    EXPECT_TRUE(bytes.contains("\"timedDuration\": 10.0,")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"timedDuration\": 120.0,"));
    TDialogueProject q;
    ASSERT_TRUE(q.LoadFromFile(PathOf("p.tlw")));
    // FloatMessages()[1] is the 120-second message, which was pushed second.
    EXPECT_EQ(q.FloatMessages()[1]->TimedDuration, 120.0f);
}

TEST_F(ProjectFileTest, SavedTextIsTheLaidOutTree)
{
    // The file is written straight from the model; it must equal the
    // tree that ToJSON builds, laid out by the JSON writer.
    TDialogueProject p;
    FillRichProject(p);
    const QByteArray saved = SaveAndRead(p);
    // ToJSON is called after the save, so its modified date may differ. Both sides are therefore
    // masked before comparing.
    const QByteArray fromTree = "\xEF\xBB\xBF" + JsonText::IndentedUtf8(p.ToJSON()) + "\r\n";
    EXPECT_EQ(WithFixedModifiedDate(saved), WithFixedModifiedDate(fromTree));
}
