// The project file the editor is started with: opened like any other
// (unsaved-changes guard, newer autosave copy offered, recent list), and a
// wrong argument reported in the error box with the new empty project kept.

#include "tests/gui/test_main_support.h"

#include <QDateTime>
#include <QFile>

using namespace MainTest;
using TestSupport::WriteFile;

namespace {

// Fixture that reuses MainWindowTest's window and scripted dialogs, adding only a check that the
// window still holds the project a fresh window starts with.
class MainStartup : public MainWindowTest {
protected:
    // The four checks together tell the default project apart from a half-applied load: a name
    // alone, a file path, a node or a set Modified flag would each fail here.
    void ExpectTheEmptyProject() const
    {
        EXPECT_EQ(Window->Project()->Name(), "New Dialogue");
        EXPECT_EQ(Window->Project()->NodeCount(), 0);
        EXPECT_EQ(Window->Project()->FilePath(), "");
        EXPECT_FALSE(Window->Project()->Modified());
    }
};

}

TEST_F(MainStartup, TheGivenProjectIsOpenedAndListedAsRecent)
{
    // One existing project as the only argument goes through the normal open path, so the log
    // line, the head of the recent list and the title suffix all follow from it.
    WriteSampleProject(Path("npc.tlw"));
    Window->OpenStartupFiles({Path("npc.tlw")});

    EXPECT_TRUE(Dialogs->Errors.isEmpty());
    EXPECT_EQ(Window->Project()->Name(), "Brana Talk");
    EXPECT_EQ(Window->Project()->FilePath(), Path("npc.tlw"));
    // The node count in the log line is the three nodes WriteSampleProject writes.
    EXPECT_EQ(LogTexts().last(), "  Project loaded: Brana Talk  (3 nodes)");
    EXPECT_EQ(Window->RecentProjects().Items().value(0), Path("npc.tlw"));
    // The title ends with two spaces and the bare file name in brackets, not the full path.
    EXPECT_TRUE(Window->windowTitle().endsWith("  [npc.tlw]"));
}

TEST_F(MainStartup, NoArgumentLeavesTheStartAsItWas)
{
    // The log is captured first because an empty argument list must add no line, ask no question
    // and show no error.
    const QStringList before = Window->LogLines();
    Window->OpenStartupFiles({});
    EXPECT_EQ(Window->LogLines(), before);
    EXPECT_TRUE(Dialogs->Errors.isEmpty());
    EXPECT_TRUE(Dialogs->Questions.isEmpty());
    ExpectTheEmptyProject();
}

TEST_F(MainStartup, WrongArgumentsShowTheErrorBoxAndKeepTheEmptyProject)
{
    WriteSampleProject(Path("npc.tlw"));
    // The explicit length of 16 is needed because the bytes contain zeros that would end a C
    // string early.
    WriteFile(Path("noise.tlw"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    WriteFile(Path("list.tlw"), "\xEF\xBB\xBF[1, 2]");
    // Each case pairs an argument list with a fragment of the expected error text. The check uses
    // contains rather than equality because the messages carry more text around the fragment.
    const struct {
        QStringList Arguments;
        QString Error;
    } cases[] = {
        {{Path("npc.tlw"), Path("npc.tlw")}, "Tallowin opens one project at a time, but was given 2 files:"},
        {{Path("missing.tlw")}, "The project file \"" + Path("missing.tlw") + "\" does not exist."},
        {{Path("noise.tlw")}, "\"" + Path("noise.tlw") + "\" could not be opened: it is not a Tallowin project file."},
        {{Path("list.tlw")}, "does not hold a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        // A fresh window for each case, so an error or project left by the previous case cannot
        // carry over; this also replaces the Dialogs pointer.
        NewWindow();
        Window->OpenStartupFiles(c.Arguments);
        // ASSERT rather than EXPECT, so first() is never called on an empty error list.
        ASSERT_EQ(Dialogs->Errors.size(), 1);
        EXPECT_TRUE(Dialogs->Errors.first().contains(c.Error)) << Dialogs->Errors.first().toStdString();
        ExpectTheEmptyProject();
    }
}

TEST_F(MainStartup, NewerAutoSaveCopyOfTheGivenProjectIsOffered)
{
    WriteSampleProject(Path("npc.tlw"));
    // The copy lives beside the project as <base>.autosave.tlw and carries a different name, so
    // the test can see which file was loaded.
    WriteSampleProject(Path("npc.autosave.tlw"), QStringLiteral("Brana Talk, later"));
    QFile copy(Path("npc.autosave.tlw"));
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    // Both files are written within moments of each other, so the copy's modification time is
    // moved 60 seconds ahead to make it clearly newer.
    copy.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    copy.close();
    // Yes accepts the recovery offer; it is the only scripted answer, so exactly one question is
    // expected.
    Dialogs->Answers.push_back(daYes);

    Window->OpenStartupFiles({Path("npc.tlw")});

    ASSERT_EQ(Dialogs->Questions.size(), 1);
    EXPECT_TRUE(Dialogs->Questions.first().startsWith("An auto-saved copy newer than this project was found:"));
    // The copy's content is taken, but the file path stays the project's and Modified is set,
    // because the recovered state has not been saved to npc.tlw yet.
    EXPECT_EQ(Window->Project()->Name(), "Brana Talk, later");
    EXPECT_EQ(Window->Project()->FilePath(), Path("npc.tlw"));
    EXPECT_TRUE(Window->Project()->Modified());
}

TEST_F(MainStartup, UnsavedWorkIsGuardedBeforeTheGivenProjectReplacesIt)
{
    // An unsaved project recovered at start-up is open when the file comes.
    WriteSampleProject(Path("npc.tlw"));
    // Adding a node makes the start-up project modified, so opening the argument triggers the
    // unsaved-changes guard; answering Cancel must keep the one-node project and show no error.
    Window->AddNodeOfType(ntNPCDialogue);
    Dialogs->Answers.push_back(daCancel);

    Window->OpenStartupFiles({Path("npc.tlw")});

    ASSERT_EQ(Dialogs->Questions.size(), 1);
    EXPECT_EQ(Dialogs->Questions.first(), MainFormText::UnsavedChangesQuestion());
    EXPECT_EQ(Window->Project()->Name(), "New Dialogue");
    EXPECT_EQ(Window->Project()->NodeCount(), 1);
    EXPECT_TRUE(Dialogs->Errors.isEmpty());
}
