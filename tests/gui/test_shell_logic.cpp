// The main window's plain logic: texts, recent list, project
// copies and the file-dialog filters.

#include "project/gui/QtProjectDialogs.h"
#include "shell/MainFormText.h"
#include "document/ProjectSnapshot.h"
#include "shell/RecentList.h"

#include "test_main_support.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the main window's helpers without opening the window. MainFormText turns a project, node,
// float message, zoom or time into the strings the window shows. TRecentList keeps recent file
// paths and stores them under QSettings keys. ProjectSnapshot copies a whole project, or restores
// one project's contents into another. FileTypesToNameFilters converts pipe-separated file type
// lists into Qt dialog filters. Each test builds its own project; EmDash is the only shared value,
// the dash the title and about text put between spaced words.
const QString EmDash(QChar(0x2014));

TEST(MainFormTextTest, WindowTitleFollowsNameModifiedAndFile)
{
    // With no project the title is the bare program name, with no separator after it.
    EXPECT_EQ(MainFormText::WindowTitle(nullptr), "Tallowin");
    TDialogueProject p;
    p.SetName(QStringLiteral("New Dialogue"));
    const QString prefix = QStringLiteral("Tallowin  ") + EmDash + QStringLiteral("  ");
    EXPECT_EQ(MainFormText::WindowTitle(&p), prefix + "New Dialogue");
    // The modified flag appends " *" straight after the name, ahead of any file part.
    p.SetModified(true);
    EXPECT_EQ(MainFormText::WindowTitle(&p), prefix + "New Dialogue *");
    // Only the base name of the path is shown, in brackets after two spaces, so
    // /home/writer/npc/brana.tlw shows as [brana.tlw].
    p.SetFilePath(QStringLiteral("/home/writer/npc/brana.tlw"));
    EXPECT_EQ(MainFormText::WindowTitle(&p), prefix + "New Dialogue *  [brana.tlw]");
    p.SetModified(false);
    // A path with no directory gives the same bracket, and clearing the modified flag drops the
    // star but keeps the file part.
    p.SetFilePath(QStringLiteral("brana.tlw"));
    EXPECT_EQ(MainFormText::WindowTitle(&p), prefix + "New Dialogue  [brana.tlw]");
}

TEST(MainFormTextTest, LogLinesMarkWarningsAndErrorsAlike)
{
    // The time is zero-padded to hh:mm:ss, so 9:05:07 prints as 09:05:07; info lines have an empty
    // marker slot, while warnings and errors share one marker.
    const QTime t(9, 5, 7);
    EXPECT_EQ(MainFormText::LogLine(llInfo, "Saved.", t), "[09:05:07]  Saved.");
    EXPECT_EQ(MainFormText::LogLine(llWarning, "Hmm.", t), "[09:05:07] ? Hmm.");
    EXPECT_EQ(MainFormText::LogLine(llError, "Bad.", t), "[09:05:07] ? Bad.");
}

TEST(MainFormTextTest, TreeCaptionsCutIdsAndTexts)
{
    TDialogueProject p;
    p.SetName(QStringLiteral("Town"));
    TDialogueNode* n = p.AddNode(ntNPCDialogue);
    // Each case sets the same node's fields afresh, so one node covers every caption shape; the
    // expected text is printed on failure to show which case broke.
    struct Case { QString id, speaker, text; bool start; QString expected; };
    // IDs are cut to ten characters (NodeLongerThanTen becomes NodeLonger) and the speaker follows
    // after two spaces. Text is trimmed, cut to 30 characters and placed after ":  ".
    // Whitespace-only text counts as none, and the start flag prefixes [START]. The last case has
    // a leading newline and 100000 characters and still gives the same 30.
    const Case cases[] = {
        { "Node001", "", "", false, "Node001" },
        { "Node001", "Brana", "", false, "Node001  Brana" },
        { "Node001", "", "   ", false, "Node001" },
        { "NodeLongerThanTen", "", "", false, "NodeLonger" },
        { "Node001", "", QString(50, 'x'), false, "Node001:  " + QString(30, 'x') },
        { "Node001", "Brana", "  Hello  ", true, "[START] Node001  Brana:  Hello" },
        { "Node001", "", " \n" + QString(100000, 'x') + " ", false, "Node001:  " + QString(30, 'x') },
    };
    for (const Case& c : cases) {
        n->SetID(c.id);
        n->SetSpeaker(c.speaker);
        n->SetText(c.text);
        n->SetIsStartNode(c.start);
        EXPECT_EQ(MainFormText::TreeNodeCaption(*n), c.expected) << c.expected.toStdString();
    }
    // The root caption counts nodes with no singular form, so one node reads "[1 nodes]".
    EXPECT_EQ(MainFormText::TreeRootCaption(p), "Town  [1 nodes]");
    TFloatMessage fm;
    fm.Category = QStringLiteral("Idle");
    fm.Text = QString(45, 'y');
    // Float captions cut their text to 40 characters, not the 30 of node captions, and put the
    // category in brackets first.
    EXPECT_EQ(MainFormText::TreeFloatCaption(fm), "[Idle] " + QString(40, 'y'));
    EXPECT_EQ(MainFormText::TreeFloatGroupCaption(3), "Float Messages  [3]");
}

TEST(MainFormTextTest, CountersStatisticsAndStatus)
{
    // A null project reports zero for both counts, even though a selection count of 4 is passed.
    EXPECT_EQ(MainFormText::NodeCounter(nullptr, 4), "Nodes: 0  |  Selected: 0");
    EXPECT_EQ(MainFormText::ZoomCounter(1.0f), "Zoom: 100%");
    // Zoom is shown as a rounded percentage: 0.756 × 100 = 75.6, which rounds to 76.
    EXPECT_EQ(MainFormText::ZoomCounter(0.756f), "Zoom: 76%");
    EXPECT_EQ(MainFormText::ZoomCounter(2.0f), "Zoom: 200%");
    TDialogueProject p;
    p.SetName(QStringLiteral("Town"));
    p.SetNPCName(QStringLiteral("Brana"));
    p.SetActiveLocale(QStringLiteral("en"));
    // Two nodes with three options in all: one on the first node, two on the second through
    // NodeAt(1), plus one float message for the statistics line.
    p.AddNode(ntNPCDialogue)->AddOption();
    p.AddNode(ntPlayerReply)->AddOption();
    p.NodeAt(1)->AddOption();
    p.FloatMessages().push_back(std::make_unique<TFloatMessage>());
    EXPECT_EQ(MainFormText::NodeCounter(&p, 1), "Nodes: 2  |  Selected: 1");
    EXPECT_EQ(MainFormText::StatisticsLine(p), "Nodes: 2  |  Options: 3  |  Float msgs: 1");
    // The status bar text is four panels, each starting with a space; with no project only the
    // first panel has text.
    EXPECT_EQ(MainFormText::StatusPanels(&p, "Red Alert"),
              QStringList({ " Town  [Brana]", " Nodes: 2", " Theme: Red Alert", " Locale: en" }));
    EXPECT_EQ(MainFormText::StatusPanels(nullptr, "Red Alert"), QStringList({ "No project", "", "", "" }));
}

TEST(MainFormTextTest, AutoSavePathBesideFileOrExecutable)
{
    TDialogueProject p;
    struct Case { QString file, exe, expected; };
    // The last extension is replaced with .autosave.tlw, so npc.v2.json becomes
    // npc.v2.autosave.tlw. A name with no extension just gains the suffix, and a dot in the
    // directory name is not treated as one. With no file path, the executable's path without its
    // extension gets _autosave.tlw, keeping its own separators.
    const Case cases[] = {
        { "/data/npc.tlw", "/opt/tlw/Tallowin", "/data/npc.autosave.tlw" },
        { "/data/npc.v2.json", "/opt/tlw/Tallowin", "/data/npc.v2.autosave.tlw" },
        { "/data.d/npc", "/opt/tlw/Tallowin", "/data.d/npc.autosave.tlw" },
        { "", "/opt/tlw/Tallowin", "/opt/tlw/Tallowin_autosave.tlw" },
        { "", "C:\\Tools\\Tallowin.exe", "C:\\Tools\\Tallowin_autosave.tlw" },
    };
    for (const Case& c : cases) {
        p.SetFilePath(c.file);
        EXPECT_EQ(MainFormText::AutoSavePath(p, c.exe), c.expected);
    }
}

TEST(MainFormTextTest, ScriptEditorHeaderStartsAnEmptyScriptOnly)
{
    // The header uses CRLF line ends and ends in a blank line.
    const QString header =
        QStringLiteral("// Global script editor\r\n// Use this to write shared NPC scripts\r\n\r\n");
    // An empty script opens with the header; any nonempty script, with or without the header, is
    // shown unchanged.
    EXPECT_EQ(MainFormText::ScriptEditorText(QString()), header);
    EXPECT_EQ(MainFormText::ScriptEditorText(header + "x = 1;"), header + "x = 1;");
    EXPECT_EQ(MainFormText::ScriptEditorText("x = 1;"), "x = 1;");
    // Going back, an editor holding only the header gives an empty script, while anything beyond
    // it is kept whole, header included.
    EXPECT_EQ(MainFormText::ScriptCodeFromEditor(header), QString());
    EXPECT_EQ(MainFormText::ScriptCodeFromEditor(header + "x = 1;"), header + "x = 1;");
    EXPECT_EQ(MainFormText::ScriptCodeFromEditor("x = 1;"), "x = 1;");
}

TEST(MainFormTextTest, AboutTextLines)
{
    // The about text joins its lines with CRLF, so splitting on it yields the 17 lines checked by
    // index.
    const QStringList lines = MainFormText::AboutText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], "TALLOWIN");
    EXPECT_EQ(lines[1], "Version 1.0.0  " + EmDash + "  Desktop Edition");
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_EQ(lines[7], QStringLiteral("  \u2022 Visual node-based dialogue editor"));
    EXPECT_EQ(lines[16], "Retro-futuristic terminal aesthetics.");
}

// ---------------------------------------------------------------------------

TEST(RecentListTest, AddMovesToTopWithoutDuplicatesAndKeepsTen)
{
    TRecentList list;
    for (int i = 0; i < 12; ++i)
        list.Add(QStringLiteral("/p/%1.tlw").arg(i));
    // Twelve adds into a list capped at ten drop the two oldest, 0 and 1, leaving 11 down to 2,
    // newest first.
    ASSERT_EQ(list.Items().size(), 10);
    EXPECT_EQ(list.Items().first(), "/p/11.tlw");
    EXPECT_EQ(list.Items().last(), "/p/2.tlw");
    // Adding a path already in the list moves it to the top instead of adding a copy, so the size
    // stays ten.
    list.Add(QStringLiteral("/p/5.tlw"));
    EXPECT_EQ(list.Items().size(), 10);
    EXPECT_EQ(list.Items().first(), "/p/5.tlw");
    EXPECT_EQ(list.Items().count("/p/5.tlw"), 1);
    list.Add(QStringLiteral("/P/5.tlw"));   // exact comparison: another entry
    EXPECT_EQ(list.Items().count("/p/5.tlw"), 1);
    // The entry with different case went to the top and pushed the earlier one to second place.
    EXPECT_EQ(list.Items()[1], "/p/5.tlw");
    // Menu captions number from one with an ampersand access key, so index 9 becomes &10, and they
    // show only the file name.
    EXPECT_EQ(TRecentList::MenuCaption(0, QStringLiteral("/p/npc.tlw")), "&1 npc.tlw");
    EXPECT_EQ(TRecentList::MenuCaption(9, QStringLiteral("/x/npc.tlw")), "&10 npc.tlw");
}

TEST(RecentListTest, StoreHoldsFileValuesInOrderAndSkipsGaps)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("recent.ini"));
    {
        QSettings store(file, QSettings::IniFormat);
        store.setValue(QStringLiteral("File0"), QStringLiteral("/a.tlw"));
        store.setValue(QStringLiteral("File2"), QStringLiteral("/missing/c.tlw"));   // not checked for existence
        // Loading keeps File0 and File2 in that order, skips the missing File1 and ignores File12.
        store.setValue(QStringLiteral("File12"), QStringLiteral("/ignored.tlw"));
    }
    QSettings store(file, QSettings::IniFormat);
    TRecentList list;
    list.Load(store);
    EXPECT_EQ(list.Items(), QStringList({ "/a.tlw", "/missing/c.tlw" }));
    list.Add(QStringLiteral("/b.tlw"));
    // Saving numbers keys from File0 in list order, so the added path takes File0 and the loaded
    // ones shift down by one.
    list.Save(store);
    EXPECT_EQ(store.value("File0").toString(), "/b.tlw");
    EXPECT_EQ(store.value("File1").toString(), "/a.tlw");
    EXPECT_EQ(store.value("File2").toString(), "/missing/c.tlw");

    QSettings empty(dir.filePath(QStringLiteral("none.ini")), QSettings::IniFormat);
    // Loading replaces the current items, so an empty store leaves the list empty instead of
    // keeping earlier entries.
    list.Load(empty);
    EXPECT_TRUE(list.Items().isEmpty());
}

// ---------------------------------------------------------------------------

std::unique_ptr<TDialogueProject> RichProject()
{
    // Fills fields across the model, including selection, an original ID, option conditions,
    // script parts and extra messages. The snapshot tests then compare more than default values.
    auto p = std::make_unique<TDialogueProject>();
    p->SetName(QStringLiteral("Rich"));
    p->SetFilePath(QStringLiteral("/x/rich.tlw"));
    p->Locales() << QStringLiteral("en") << QStringLiteral("de,AT");   // a comma the file would split
    p->Tags() << QStringLiteral("quest");
    p->GlobalVars().insert(QStringLiteral("GVAR_X"), QStringLiteral("1"));
    TDialogueNode* n = p->AddNode(ntConditional);
    n->SetText(QStringLiteral("Line one\r\nLine two"));
    n->SetOriginalID(QStringLiteral("proc_talk"));
    n->SetSelected(true);
    TCondition c;
    c.Variable = QStringLiteral("SKILL_SPEECH");
    n->Conditions() << c;
    TPlayerOption* o = n->AddOption();
    o->Conditions << c;   // kept in memory only by the file format
    o->HasSkillCheck = true;
    o->SkillCheck.Difficulty = 60;
    o->IntelligenceRequired = -3;
    o->Reaction = rcBad;
    o->MsgNumber = 101;
    o->Guard = QStringLiteral("dude_is_male");
    n->SetMsgNumber(100);
    n->SetProcedureName(QStringLiteral("Node100b"));
    n->AddScript()->ScriptCode = QStringLiteral("display_msg(1);");
    auto fm = std::make_unique<TFloatMessage>();
    fm->Text = QStringLiteral("Hey!");
    fm->MsgNumber = 150;
    p->FloatMessages().push_back(std::move(fm));
    // A second node gives the clone a Node002 to find by ID.
    p->AddNode(ntEndDialogue);
    // What an imported game script keeps around its dialogue.
    p->GameScript().Parts.push_back({TGameScriptPart::gpText, QStringLiteral("procedure start begin\r\nend\r\n")});
    p->GameScript().Parts.push_back({TGameScriptPart::gpProcedure, QStringLiteral("Node100b")});
    p->GameScript().Messages.insert(200, QStringLiteral("Back off!"));
    return p;
}

TEST(ProjectSnapshotTest, CloneCopiesEveryFieldIncludingMemoryOnlyOnes)
{
    auto original = RichProject();
    auto copy = ProjectSnapshot::Clone(*original);
    // Comparing document text covers what the saved text holds; the checks after it cover values
    // it may not carry whole, such as locales, the path, the selection and the original ID.
    EXPECT_EQ(MainTest::DocumentText(*copy), MainTest::DocumentText(*original));
    EXPECT_EQ(copy->Locales(), original->Locales());
    EXPECT_EQ(copy->FilePath(), original->FilePath());
    const TDialogueNode* n = copy->NodeAt(0);
    // A different pointer shows the nodes were copied, not shared.
    EXPECT_NE(n, original->NodeAt(0));
    EXPECT_EQ(n->OriginalID(), "proc_talk");
    EXPECT_TRUE(n->Selected());
    EXPECT_EQ(n->PlayerOptions()[0]->Conditions.size(), 1);
    // Option IDs are copied as they are, not reassigned.
    EXPECT_EQ(n->PlayerOptions()[0]->ID, original->NodeAt(0)->PlayerOptions()[0]->ID);
    // The clone's ID lookup returns its own nodes.
    EXPECT_EQ(copy->FindNode(QStringLiteral("Node002")), copy->NodeAt(1));
    // Independent: changing the copy leaves the original.
    copy->NodeAt(0)->PlayerOptions()[0]->Text = QStringLiteral("changed");
    EXPECT_TRUE(original->NodeAt(0)->PlayerOptions()[0]->Text.isEmpty());
}

TEST(ProjectSnapshotTest, RestoreKeepsTargetIdentityAndFilePath)
{
    auto snapshot = RichProject();
    TDialogueProject target;
    target.SetFilePath(QStringLiteral("/y/saved-elsewhere.tlw"));
    target.AddNode(ntComment);
    // Restore replaces the target's contents, so its Comment node gives way to the snapshot's two
    // nodes, but the target's file path is kept.
    ProjectSnapshot::Restore(target, *snapshot);
    EXPECT_EQ(target.FilePath(), "/y/saved-elsewhere.tlw");
    EXPECT_EQ(target.NodeCount(), 2);
    EXPECT_EQ(target.FindNode(QStringLiteral("Node001")), target.NodeAt(0));
    // Setting the same path first makes the whole document text comparable.
    target.SetFilePath(snapshot->FilePath());
    EXPECT_EQ(MainTest::DocumentText(target), MainTest::DocumentText(*snapshot));
}

TEST(QtProjectDialogsTest, FileTypesBecomeNameFilters)
{
    // Each description|pattern pair becomes one "description (patterns)" filter, with semicolons
    // turned into spaces and *.* turned into *.
    EXPECT_EQ(FileTypesToNameFilters(QStringLiteral("Tallowin|*.tlw;*.json;*.fmf|All Files|*.*")),
              QStringList({ "Tallowin (*.tlw *.json *.fmf)", "All Files (*)" }));
    EXPECT_EQ(FileTypesToNameFilters(QStringLiteral("SSL Script|*.ssl")), QStringList({ "SSL Script (*.ssl)" }));
    EXPECT_TRUE(FileTypesToNameFilters(QString()).isEmpty());
    // A trailing description with an empty pattern still yields one filter.
    EXPECT_EQ(FileTypesToNameFilters(QStringLiteral("Odd|")).size(), 1);
}

}
