// tallowin-cli run as a process: its commands, exit statuses and streams.

#include "export/ExportManager.h"
#include "model/DialogueTypes.h"
#include "tests/core/test_export_fixtures.h"
#include "tests/core/test_po_support.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The command-line program is looked for in the "cli" folder beside the folder that holds this
// test program.
QString ProgramPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../cli/tallowin-cli"));
}

// ExitCode stays -1 when the process did not end normally, so a crash never passes for a success
// status.
struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// Each test gets a fresh temporary folder as the program's working folder, and every test is
// skipped when the program has not been built.
class CliProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(ProgramPath()).isExecutable())
            GTEST_SKIP() << "tallowin-cli not built at " << qPrintable(ProgramPath());
        ASSERT_TRUE(FDir.isValid());
    }

    // Blocks until the program ends or 120 seconds pass. Both streams are read whole after it ends
    // and decoded with the local 8-bit encoding.
    TRun Run(const QStringList& args)
    {
        QProcess process;
        process.setWorkingDirectory(FDir.path());
        process.start(ProgramPath(), args);
        EXPECT_TRUE(process.waitForFinished(120000));
        TRun run;
        // A crashed process's exit code is meaningless, so it is mapped to -1.
        run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.Err = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    // The export tests' rich project, saved as a project file.
    QString SaveGoldenProject(const QString& name = QStringLiteral("golden.tlw"))
    {
        TDialogueProject project;
        project.SetNPCScript(QStringLiteral("Guard"));
        ExportFixtures::BuildGoldenProject(project);
        project.SaveToFile(Path(name));
        return Path(name);
    }

    // QTemporaryDir removes the folder and everything the program wrote to it when the fixture is
    // destroyed.
    QTemporaryDir FDir;
};

TEST_F(CliProgram, HelpForTheProgramAndEachCommand)
{
    // The program and each command accept help, with "--help" and "-h" both tried; every form must
    // exit 0, start stdout with the usage line and write nothing to stderr.
    for (const QStringList& args : {QStringList{QStringLiteral("--help")},
                                    QStringList{QStringLiteral("export"), QStringLiteral("--help")},
                                    QStringList{QStringLiteral("validate"), QStringLiteral("-h")},
                                    QStringList{QStringLiteral("import"), QStringLiteral("--help")}}) {
        const TRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 0) << qPrintable(args.join(' '));
        EXPECT_TRUE(run.Out.startsWith(QLatin1String("Usage: tallowin-cli"))) << qPrintable(run.Out);
        EXPECT_TRUE(run.Err.isEmpty());
    }
    // Each command's help lists the formats it takes; the two lists differ, since import takes no
    // json and export takes no game or fmf in this line.
    EXPECT_TRUE(Run({QStringLiteral("export"), QStringLiteral("--help")}).Out.contains(QLatin1String("json, msg, ssl")));
    EXPECT_TRUE(Run({QStringLiteral("import"), QStringLiteral("--help")}).Out.contains(QLatin1String("msg, ssl, game, fmf")));
}

TEST_F(CliProgram, ArgumentsItCannotUseExitWithStatusTwoAndNothingOnStdout)
{
    const QString project = SaveGoldenProject();
    const QString out = Path(QStringLiteral("out.json"));
    struct TCase {
        QStringList Args;
        const char* Says;
    };
    // Each row names arguments the program must refuse before doing any work, and a phrase the
    // refusal must contain on either stream. Missing or extra options, unknown commands, formats
    // or options, and input files that do not exist all count as usage errors with status 2.
    const TCase cases[] = {
        {{}, "Usage:"},
        {{QStringLiteral("frobnicate")}, "unknown command 'frobnicate'"},
        {{QStringLiteral("export"), project, QStringLiteral("-o"), out}, "export needs --format"},
        {{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json"), project}, "export needs -o PATH"},
        {{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("-o"), out},
         "exactly one project file"},
        {{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("docx"), project, QStringLiteral("-o"), out},
         "cannot export as 'docx'; formats: json"},
        {{QStringLiteral("export"), QStringLiteral("--bogus"), project}, "Unknown option 'bogus'"},
        {{QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("json"), project, QStringLiteral("-o"), out},
         "cannot import 'json'"},
        {{QStringLiteral("validate")}, "exactly one project file"},
        {{QStringLiteral("validate"), Path(QStringLiteral("missing.tlw"))}, "no such file"},
        {{QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("ssl"), Path(QStringLiteral("none.ssl")),
          QStringLiteral("-o"), out},
         "no such file"},
    };
    for (const TCase& c : cases) {
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.ExitCode, 2) << qPrintable(c.Args.join(' '));
        const QString all = run.Out + run.Err;
        EXPECT_TRUE(all.contains(QLatin1String(c.Says))) << qPrintable(c.Args.join(' ')) << "\n" << qPrintable(all);
        // Usage errors keep stdout empty, so a script that reads the written paths from stdout
        // never picks up a message.
        EXPECT_TRUE(run.Out.isEmpty()) << qPrintable(run.Out);
    }
    // No refused export may create the output file, even when every other argument was usable.
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(CliProgram, ABadProjectFileIsRefusedWithTheReaderMessage)
{
    // The explicit length writes only the first 22 bytes: a byte order mark and the start of a
    // project that stops part way.
    TestSupport::WriteFile(Path(QStringLiteral("bad.tlw")), QByteArray("\xEF\xBB\xBF{\"name\": \"x\", \"nodes\": [", 22));
    const TRun run = Run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json"),
                          Path(QStringLiteral("bad.tlw")), QStringLiteral("-o"), Path(QStringLiteral("o.json"))});
    // An unreadable project is a usage error, status 2, the same as a missing file, with the
    // reader's message on stderr.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(QLatin1String("cannot open project"))) << qPrintable(run.Err);
    EXPECT_TRUE(run.Out.isEmpty());
}

// Each format's file is the one the export manager writes for the same
// project and path, so the command line and the editor never disagree.
TEST_F(CliProgram, ExportWritesWhatTheEditorWrites)
{
    const QString projectPath = SaveGoldenProject();
    TDialogueProject project;
    project.LoadFromFile(projectPath);
    // Each command-line format key is paired with the export manager's format for the same file
    // type.
    const std::pair<const char*, TExportFormat> formats[] = {
        {"json", efJSON}, {"msg", efMSG}, {"ssl", efSSL}, {"loc", efLocalization}};
    for (const auto& [key, format] : formats) {
        const QString cliFile = Path(QStringLiteral("cli.") + QLatin1String(key));
        const TRun run = Run({QStringLiteral("export"), QStringLiteral("--format"), QLatin1String(key), projectPath,
                              QStringLiteral("-o"), cliFile});
        EXPECT_EQ(run.ExitCode, 0) << key << qPrintable(run.Err);
        // On success stdout holds just the written path and a newline.
        EXPECT_EQ(run.Out, cliFile + QLatin1Char('\n')) << key;

        const QString editorFile = Path(QStringLiteral("editor.") + QLatin1String(key));
        // The editor's export runs in-process on the project loaded from the same saved file, with
        // default options apart from format and path.
        TExportManager manager(&project);
        TExportOptions options = TExportManager::DefaultOptions();
        options.Format = format;
        options.OutputPath = editorFile;
        ASSERT_TRUE(manager.Export(options).Success) << key;
        QByteArray expected = TestSupport::ReadFile(editorFile);
        QByteArray actual = TestSupport::ReadFile(cliFile);
        if (format == efJSON) {   // saved a moment apart
            // For JSON the two files are compared as reloaded documents, not as bytes.
            expected = TestSupport::DocumentText(project).toUtf8();
            TDialogueProject reread;
            reread.LoadFromFile(cliFile);
            actual = TestSupport::DocumentText(reread).toUtf8();
        }
        EXPECT_EQ(actual, expected) << key;
    }
}

TEST_F(CliProgram, ExportOfSeveralFilesListsEachAndWarningsGoToStderr)
{
    const QString projectPath = SaveGoldenProject();
    const QString folder = Path(QStringLiteral("pkg")) + QLatin1Char('/');
    // The package format writes into a folder and lists each file it wrote, one per line, JSON
    // first and then the script.
    const TRun package = Run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("package"), projectPath,
                              QStringLiteral("-o"), folder});
    EXPECT_EQ(package.ExitCode, 0) << qPrintable(package.Err);
    EXPECT_EQ(package.Out, folder + QStringLiteral("guard.json\n") + folder + QStringLiteral("guard.ssl\n"));

    // The golden project holds a "}" in a message, which the game cannot read.
    const TRun msg = Run({QStringLiteral("export"), QStringLiteral("-f"), QStringLiteral("msg"), projectPath,
                          QStringLiteral("-o"), Path(QStringLiteral("g.msg"))});
    // Warnings do not change the exit status; they go to stderr with the program's warning prefix
    // and never to stdout.
    EXPECT_EQ(msg.ExitCode, 0);
    EXPECT_TRUE(msg.Err.contains(QLatin1String("tallowin-cli: warning: "))) << qPrintable(msg.Err);
    EXPECT_FALSE(msg.Out.contains(QLatin1String("warning")));

    const TRun fmf = Run({QStringLiteral("export"), QStringLiteral("--format=fmf"), projectPath, QStringLiteral("-o"),
                          Path(QStringLiteral("g.fmf"))});
    EXPECT_EQ(fmf.ExitCode, 0) << qPrintable(fmf.Err);
    EXPECT_TRUE(TestSupport::ReadFile(Path(QStringLiteral("g.fmf"))).contains("Guard"));
}

// The one export that changes its input: new message numbers go back into
// the project, so the next run writes the same files and changes nothing.
TEST_F(CliProgram, GameExportSavesNewMessageNumbersIntoTheProject)
{
    const QString projectPath = SaveGoldenProject();
    const QString folder = Path(QStringLiteral("game"));
    const QStringList args{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("game"), projectPath,
                           QStringLiteral("-o"), folder};
    // The first run writes the script and message files into the folder and reports on stderr that
    // it saved new message numbers back into the project file.
    const TRun first = Run(args);
    ASSERT_EQ(first.ExitCode, 0) << qPrintable(first.Err);
    EXPECT_EQ(first.Out, folder + QStringLiteral("/guard.ssl\n") + folder + QStringLiteral("/guard.msg\n"));
    EXPECT_TRUE(first.Err.contains(QLatin1String("new message numbers saved to ") + projectPath)) << qPrintable(first.Err);
    TDialogueProject numbered;
    ASSERT_TRUE(numbered.LoadFromFile(projectPath));
    // The project's first node now carries message number 100.
    EXPECT_EQ(numbered.Nodes().front()->MsgNumber(), 100);

    // The outputs and the project are captured so the second run can be checked for byte-identical
    // results.
    const QByteArray script = TestSupport::ReadFile(folder + QStringLiteral("/guard.ssl"));
    const QByteArray messages = TestSupport::ReadFile(folder + QStringLiteral("/guard.msg"));
    const QByteArray saved = TestSupport::ReadFile(projectPath);
    const TRun again = Run(args);
    EXPECT_EQ(again.ExitCode, 0);
    // With numbers already saved, the second run has nothing to save back, so the project file is
    // left byte for byte as it was.
    EXPECT_FALSE(again.Err.contains(QLatin1String("saved to"))) << qPrintable(again.Err);
    EXPECT_EQ(TestSupport::ReadFile(projectPath), saved);
    EXPECT_EQ(TestSupport::ReadFile(folder + QStringLiteral("/guard.ssl")), script);
    EXPECT_EQ(TestSupport::ReadFile(folder + QStringLiteral("/guard.msg")), messages);
}

TEST_F(CliProgram, AnUnwritableTargetFailsWithTheReason)
{
    const QString projectPath = SaveGoldenProject();
    // A regular file stands where a folder is needed, so no path inside it can be created.
    TestSupport::WriteFile(Path(QStringLiteral("afile")), "x");
    for (const char* key : {"json", "fmf"}) {
        const TRun run = Run({QStringLiteral("export"), QStringLiteral("--format"), QLatin1String(key), projectPath,
                              QStringLiteral("-o"), Path(QStringLiteral("afile/inside.out"))});
        // A target that cannot be written is an export failure, status 1, unlike a usage error's
        // status 2, and the reason goes to stderr.
        EXPECT_EQ(run.ExitCode, 1) << key;
        EXPECT_TRUE(run.Err.contains(QLatin1String("export failed"))) << qPrintable(run.Err);
        EXPECT_TRUE(run.Out.isEmpty());
    }
}

TEST_F(CliProgram, ValidateListsProblemsAndFailsOnlyOnErrors)
{
    // A node with no start node set gives only a warning, which validate prints on stdout with its
    // severity.
    TDialogueProject warnOnly;   // no start node: a warning
    warnOnly.AddNode(ntNPCDialogue)->SetText(QStringLiteral("Hi"));
    warnOnly.SaveToFile(Path(QStringLiteral("warn.tlw")));
    const TRun warned = Run({QStringLiteral("validate"), Path(QStringLiteral("warn.tlw"))});
    // Warnings alone keep the status at 0.
    EXPECT_EQ(warned.ExitCode, 0);
    EXPECT_EQ(warned.Out, QStringLiteral("WARNING: No start node defined\n"));

    TDialogueProject broken;
    TDialogueNode* node = broken.AddNode(ntNPCDialogue);
    node->SetText(QStringLiteral("Hi"));
    broken.SetStartNodeID(node->ID());
    // An option pointing at a node that does not exist is an error, which makes validate exit with
    // 1.
    node->AddOption()->TargetNodeID = QStringLiteral("Node404");
    broken.SaveToFile(Path(QStringLiteral("broken.tlw")));
    const TRun failed = Run({QStringLiteral("validate"), Path(QStringLiteral("broken.tlw"))});
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_TRUE(failed.Out.contains(QLatin1String("ERROR: Node Node001 option links to missing node: Node404")))
        << qPrintable(failed.Out);
}

TEST_F(CliProgram, ImportMakesAProjectTheEditorOpens)
{
    struct TCase {
        const char* Key;
        QString Input;
    };
    // Each row imports one kind of outside file into a new project file.
    const TCase cases[] = {
        {"ssl", TestSupport::DataPath(QStringLiteral("import/dcbrana.ssl"))},
        {"msg", TestSupport::DataPath(QStringLiteral("import/dcbrana.msg"))},
        {"fmf", TestSupport::DataPath(QStringLiteral("fmf/outside_tool.fmf"))},
    };
    for (const TCase& c : cases) {
        const QString output = Path(QStringLiteral("imported_") + QLatin1String(c.Key) + QStringLiteral(".tlw"));
        const TRun run = Run({QStringLiteral("import"), QStringLiteral("--format"), QLatin1String(c.Key), c.Input,
                              QStringLiteral("-o"), output});
        EXPECT_EQ(run.ExitCode, 0) << c.Key << qPrintable(run.Err);
        // Only the written project path goes to stdout; the count of imported nodes goes to
        // stderr.
        EXPECT_EQ(run.Out, output + QLatin1Char('\n'));
        TDialogueProject project;
        ASSERT_TRUE(project.LoadFromFile(output)) << c.Key;
        EXPECT_GT(project.NodeCount(), 0) << c.Key;
        // The imported project is named after the input file without its extensions.
        EXPECT_EQ(project.Name(), QFileInfo(c.Input).completeBaseName()) << c.Key;
        EXPECT_TRUE(run.Err.contains(QStringLiteral("%1 nodes imported.").arg(project.NodeCount()))) << qPrintable(run.Err);
    }
}

TEST_F(CliProgram, ImportOfAFileItCannotUseSavesNothing)
{
    // The file starts with a control byte inside what should be a message, so the msg import
    // fails.
    TestSupport::WriteFile(Path(QStringLiteral("garbage.msg")), QByteArray("{a\x01" "b\r\n{\r\n"));
    const QString output = Path(QStringLiteral("never.tlw"));
    const TRun run = Run({QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("msg"),
                          Path(QStringLiteral("garbage.msg")), QStringLiteral("-o"), output});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(QLatin1String("import failed"))) << qPrintable(run.Err);
    // The program writes the control byte from the file as an escaped "\x01" in its message, as
    // the expected text shows.
    EXPECT_TRUE(run.Err.contains(QLatin1String("{a\\x01b"))) << qPrintable(run.Err);   // shown, not sent raw
    // A failed import saves no project at all.
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(CliProgram, GameImportPrintsItsReport)
{
    const QString script = TestSupport::DataPath(QStringLiteral("gameimport/brana.ssl"));
    const QString output = Path(QStringLiteral("brana.tlw"));
    // The game format takes the script as input and its message file through --msg.
    const TRun run = Run({QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("game"), script,
                          QStringLiteral("--msg"), TestSupport::DataPath(QStringLiteral("gameimport/brana.msg")),
                          QStringLiteral("-o"), output});
    EXPECT_EQ(run.ExitCode, 0) << qPrintable(run.Err);
    // The import report goes to stdout, followed by the written project path as the last line.
    EXPECT_TRUE(run.Out.contains(QLatin1String("Procedures: 9 (7 dialogue)\n"))) << qPrintable(run.Out);
    EXPECT_TRUE(run.Out.contains(QLatin1String("Messages used: 16, unused: 0, missing: 0\n")));
    EXPECT_TRUE(run.Out.endsWith(output + QLatin1Char('\n')));
    TDialogueProject project;
    ASSERT_TRUE(project.LoadFromFile(output));
    // The imported project's start node is Node001, and it keeps the game script it came from.
    EXPECT_EQ(project.StartNodeID(), QStringLiteral("Node001"));
    EXPECT_FALSE(project.GameScript().IsEmpty());

    // Warnings (a message the file lacks) still succeed.
    const TRun warned = Run({QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("game"),
                             TestSupport::DataPath(QStringLiteral("gameimport/oswin.ssl")), QStringLiteral("-o"),
                             Path(QStringLiteral("oswin.tlw"))});
    // A script that uses a message missing from its message file still imports, with the missing
    // message listed in the report and a warning on stderr.
    EXPECT_EQ(warned.ExitCode, 0) << qPrintable(warned.Err);
    EXPECT_TRUE(warned.Out.contains(QLatin1String("  Line 66: message 299\n"))) << qPrintable(warned.Out);
    EXPECT_TRUE(warned.Err.contains(QLatin1String("warning"))) << qPrintable(warned.Err);

    // A script with no dialogue fails, with its report, and saves nothing.
    const QString never = Path(QStringLiteral("never.tlw"));
    const TRun map = Run({QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("game"),
                          TestSupport::DataPath(QStringLiteral("gameimport/mapscript.ssl")), QStringLiteral("-o"), never});
    // A script with no dialogue procedures fails with status 1, but the report is still printed.
    EXPECT_EQ(map.ExitCode, 1);
    EXPECT_TRUE(map.Err.contains(QLatin1String("No dialogue found"))) << qPrintable(map.Err);
    EXPECT_TRUE(map.Out.contains(QLatin1String("Procedures: 2 (0 dialogue)")));
    EXPECT_FALSE(QFileInfo::exists(never));

    // --msg belongs to the game format, and must name a file.
    struct TCase {
        QStringList Args;
        const char* Says;
    };
    // --msg with another format, or naming a file that does not exist, is refused as a usage error
    // before anything is read.
    const TCase refused[] = {
        {{QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("ssl"), script, QStringLiteral("--msg"),
          script, QStringLiteral("-o"), never},
         "--msg is only for --format game"},
        {{QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("game"), script, QStringLiteral("--msg"),
          Path(QStringLiteral("missing.msg")), QStringLiteral("-o"), never},
         "no such file"},
    };
    for (const TCase& c : refused) {
        const TRun r = Run(c.Args);
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_TRUE(r.Out.isEmpty());
        EXPECT_TRUE(r.Err.contains(QLatin1String(c.Says))) << qPrintable(r.Err);
    }
    EXPECT_FALSE(QFileInfo::exists(never));
}

} // namespace

TEST_F(CliProgram, TranslatorsRoundTrip)
{
    // The round trip checks every exported translation file with the gettext tool msgfmt, so the
    // test cannot run without it.
    if (!PoSupport::HaveMsgfmt())
        GTEST_SKIP() << "msgfmt (Debian package gettext) is not installed";
    const QString projectPath = SaveGoldenProject();
    auto run = [&](const QStringList& args) {
        const TRun r = Run(args);
        EXPECT_EQ(r.ExitCode, 0) << qPrintable(args.join(' ')) << "\n" << qPrintable(r.Err);
        return r;
    };
    const QString pot = Path(QStringLiteral("guard.pot"));
    const QString po = Path(QStringLiteral("de.po"));
    run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("pot"), projectPath, QStringLiteral("-o"), pot});
    // A po export needs a locale; the template (pot) does not.
    const TRun poRun = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("po"), QStringLiteral("--locale"),
                            QStringLiteral("de-DE"), projectPath, QStringLiteral("-o"), po});
    EXPECT_EQ(poRun.Out, po + QLatin1Char('\n'));
    EXPECT_EQ(PoSupport::MsgfmtComplaints(pot), QString());
    EXPECT_EQ(PoSupport::MsgfmtComplaints(po), QString());
    // The plain message file is captured before any translation exists, so the last check can show
    // a translation leaves it unchanged.
    const QByteArray plainMsg = [&] {
        run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("msg"), projectPath, QStringLiteral("-o"),
             Path(QStringLiteral("plain.msg"))});
        return TestSupport::ReadFile(Path(QStringLiteral("plain.msg")));
    }();

    const QString filled = Path(QStringLiteral("de_filled.po"));
    // The filled file puts "Ü " before the source text; for message 100 that gives "Ü Halt! Who
    // goes there?".
    TestSupport::WriteFile(filled, PoSupport::Filled(QString::fromUtf8(TestSupport::ReadFile(po)), QStringLiteral("Ü ")).toUtf8());
    const QString other = Path(QStringLiteral("other.tlw"));
    // With --into and -o the translation is merged into a copy written to the -o path, and the
    // project named by --into stays untranslated.
    const TRun intoOther = run({QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("po"), QStringLiteral("--locale"),
                                QStringLiteral("de-DE"), filled, QStringLiteral("--into"), projectPath, QStringLiteral("-o"), other});
    EXPECT_TRUE(intoOther.Out.contains(QLatin1String("Locale de-DE added"))) << qPrintable(intoOther.Out);
    EXPECT_TRUE(intoOther.Out.contains(QLatin1String("Unknown numbers (not applied): 0"))) << qPrintable(intoOther.Out);
    EXPECT_TRUE(intoOther.Out.endsWith(other + QLatin1Char('\n')));
    TDialogueProject unchanged;
    ASSERT_TRUE(unchanged.LoadFromFile(projectPath));
    EXPECT_TRUE(unchanged.Translations().isEmpty());

    // Without -o the translation is saved back into the --into project itself.
    run({QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("po"), QStringLiteral("--locale"),
         QStringLiteral("de-DE"), filled, QStringLiteral("--into"), projectPath});
    TDialogueProject translated;
    ASSERT_TRUE(translated.LoadFromFile(projectPath));
    EXPECT_EQ(translated.Translations().value(QStringLiteral("de-DE")).Messages.value(100).Text,
              QStringLiteral("Ü Halt! Who goes there?"));

    const QString again = Path(QStringLiteral("de_again.po"));
    // Exporting po again for the same locale now carries the imported translation as the msgstr.
    run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("po"), QStringLiteral("--locale"),
         QStringLiteral("de-DE"), projectPath, QStringLiteral("-o"), again});
    EXPECT_EQ(PoSupport::MsgfmtComplaints(again), QString());
    EXPECT_TRUE(TestSupport::ReadFile(again).contains("msgstr \"Ü Halt! Who goes there?\""));

    const QString msg = Path(QStringLiteral("de.msg"));
    const TRun msgRun = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("msg"), QStringLiteral("--locale"),
                             QStringLiteral("de-DE"), projectPath, QStringLiteral("-o"), msg});
    // A msg export for a locale notes on stderr that the text is written in Windows-1252, and the
    // file holds the translated text in that encoding.
    EXPECT_TRUE(msgRun.Err.contains(QLatin1String("in Windows-1252"))) << qPrintable(msgRun.Err);
    EXPECT_TRUE(TestSupport::ReadFile(msg).startsWith("{100}{}{\xdc Halt! Who goes there?}\r\n"));
    // Without a locale the message file is the one it always was.
    run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("msg"), projectPath, QStringLiteral("-o"),
         Path(QStringLiteral("plain.msg"))});
    EXPECT_EQ(TestSupport::ReadFile(Path(QStringLiteral("plain.msg"))), plainMsg);
}

TEST_F(CliProgram, TranslationCommandsRefuseWhatTheyCannotUse)
{
    // The saved bytes let the last check show that no refused command touched the project.
    const QString projectPath = SaveGoldenProject();
    const QByteArray saved = TestSupport::ReadFile(projectPath);
    const QString broken = Path(QStringLiteral("broken.po"));
    TestSupport::WriteFile(broken, "msgctxt \"100\"\nmsgid \"Halt! Who goes there?\"\nmsgstr \"Halt\n");
    struct TCase {
        QStringList Args;
        int Exit;
        const char* Says;
    };
    // Missing or misplaced --locale and --into are usage errors with status 2. A po file that
    // fails to parse is an import failure with status 1, reported with its file name and line.
    const TCase cases[] = {
        {{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("po"), projectPath, QStringLiteral("-o"),
          Path(QStringLiteral("x.po"))}, 2, "--format po needs --locale"},
        {{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--locale"), QStringLiteral("de"),
          projectPath, QStringLiteral("-o"), Path(QStringLiteral("x.json"))}, 2, "--locale is only for"},
        {{QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("po"), broken, QStringLiteral("--into"), projectPath},
         2, "needs --locale"},
        {{QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("po"), QStringLiteral("--locale"), QStringLiteral("de"),
          broken}, 2, "needs --into"},
        {{QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("po"), QStringLiteral("--locale"), QStringLiteral("de"),
          broken, QStringLiteral("--into"), projectPath}, 1, "broken.po:4: end-of-line within string"},
    };
    for (const TCase& c : cases) {
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.ExitCode, c.Exit) << qPrintable(c.Args.join(' '));
        EXPECT_TRUE(run.Err.contains(QLatin1String(c.Says))) << qPrintable(c.Args.join(' ')) << "\n" << qPrintable(run.Err);
        // Every refusal keeps stdout empty, whether it is a usage error or a failed import.
        EXPECT_TRUE(run.Out.isEmpty()) << qPrintable(run.Out);
    }
    EXPECT_EQ(TestSupport::ReadFile(projectPath), saved);
}
