// The Debian package from `cpack -G DEB`: its control fields, its contents,
// its maintainer scripts, and the editor and the command-line tool run
// from a scratch root it was unpacked into with `dpkg -x`.

#include "model/DialogueTypes.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace InstallTest;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

// Builds the package once per suite in a scratch directory and unpacks it into "root". All tests
// share FDeb and that unpacked tree.
class Package : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FWork = new QTemporaryDir;
        FPack = RunTool(CPackCommand, {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), FWork->path(),
                                   QStringLiteral("--config"), BuildDir + QStringLiteral("/CPackConfig.cmake")});
        const QStringList debs = QDir(FWork->path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        // The package is unpacked only when exactly one .deb was made. Otherwise FDeb stays empty
        // and SetUp fails every test with cpack's output.
        if (FPack.ExitCode == 0 && debs.size() == 1) {
            FDeb = QDir(FWork->path()).filePath(debs.first());
            // dpkg -x extracts the files without running maintainer scripts, so the programs can
            // be run from the scratch root.
            FUnpack = RunTool(QStringLiteral("dpkg"), {QStringLiteral("-x"), FDeb, Work(QStringLiteral("root"))});
        }
    }
    static void TearDownTestSuite()
    {
        delete FWork;
        FWork = nullptr;
    }
    // Checked in build order, so each test reports the earliest step that failed.
    void SetUp() override
    {
        ASSERT_EQ(FPack.ExitCode, 0) << FPack.Text().toStdString();
        ASSERT_FALSE(FDeb.isEmpty()) << "cpack made no single .deb: " << FPack.Text().toStdString();
        ASSERT_EQ(FUnpack.ExitCode, 0) << FUnpack.Text().toStdString();
    }

    static QString Work(const QString& relative) { return QDir(FWork->path()).filePath(relative); }
    // Package files sit under usr/ in the unpacked root, so Root("bin/Tallowin") is
    // "<work>/root/usr/bin/Tallowin".
    static QString Root(const QString& relative) { return Work(QStringLiteral("root/usr/") + relative); }
    static QString Field(const QString& name)
    {
        // Each call runs dpkg-deb -f for one control field and trims the trailing newline.
        return RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), FDeb, name}).Out.trimmed();
    }

    static QTemporaryDir* FWork;
    static TRun FPack;
    static TRun FUnpack;
    static QString FDeb;
};

QTemporaryDir* Package::FWork = nullptr;
TRun Package::FPack;
TRun Package::FUnpack;
QString Package::FDeb;

}

TEST_F(Package, ControlFieldsDescribeTheEditor)
{
    // The architecture comes from the building machine's dpkg, so on amd64 the file must be
    // "tallowin_<Version>_amd64.deb".
    const QString arch = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).Out.trimmed();
    EXPECT_EQ(QFileInfo(FDeb).fileName(), QStringLiteral("tallowin_%1_%2.deb").arg(Version, arch));
    EXPECT_EQ(Field("Package"), "tallowin");
    EXPECT_EQ(Field("Version"), Version);
    EXPECT_EQ(Field("Architecture"), arch);
    EXPECT_EQ(Field("Section"), "editors");
    EXPECT_EQ(Field("Priority"), "optional");
    // The field must read "Name <user@host>": no angle brackets in the name, exactly one '@' in
    // the address and no spaces in it.
    EXPECT_TRUE(QRegularExpression("^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$").match(Field("Maintainer")).hasMatch())
        << Field("Maintainer").toStdString();

    // Found by the library scan, with the versions it reads from the
    // libraries, and the font the captions' symbols are drawn from.
    const QString depends = Field("Depends");
    // Entries ending in "(>=" require a version constraint; the others require only the package
    // name.
    for (const char* package : {"libc6 (>=", "libqt6core6 (>=", "libqt6gui6 (>=", "libqt6widgets6 (>=",
                                "libstdc++6 (>=", "libhunspell-1.7-0", "fonts-dejavu-core"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package << " missing from " << depends.toStdString();
    EXPECT_EQ(Field("Recommends"), "qt6-wayland, hunspell-en-us | hunspell-dictionary");

    const QStringList description = Field("Description").split(QLatin1Char('\n'));
    // The first line is the short synopsis. At least one more line must follow as the long
    // description, and every line is capped at 80 characters.
    ASSERT_GE(description.size(), 2);
    EXPECT_EQ(description.first(), "editor for branching NPC conversations");
    for (const QString& line : description)
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

TEST_F(Package, HoldsExactlyTheInstallTreeUnderUsr)
{
    const TRun list = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), FDeb});
    ASSERT_EQ(list.ExitCode, 0) << list.Text().toStdString();
    QStringList files;
    for (const QString& line : list.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The last space-separated field of each tar-style listing line is taken as the path.
        const QString path = line.section(QLatin1Char(' '), -1);
        EXPECT_TRUE(path.startsWith(QLatin1String("./usr/"))) << line.toStdString();
        // Only lines for regular files start with '-'. mid(6) strips "./usr/", so
        // "./usr/bin/Tallowin" becomes "bin/Tallowin", the form InstalledFiles() uses.
        if (line.startsWith(QLatin1Char('-')))
            files << path.mid(6);
    }
    QStringList expected = InstalledFiles();
    // Both lists are sorted so order does not matter, while any extra, missing or duplicated file
    // still makes them differ.
    files.sort();
    expected.sort();
    EXPECT_EQ(files, expected);
}

TEST_F(Package, MaintainerScriptsRefreshTheDesktopDatabasesOnInstallAndRemoval)
{
    // dpkg-deb -e writes the control files, including postinst and postrm, into control/.
    const TRun extract = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), FDeb, Work(QStringLiteral("control"))});
    ASSERT_EQ(extract.ExitCode, 0) << extract.Text().toStdString();
    // Stand-ins for the refresh tools note how they were called.
    const QString stubs = Work(QStringLiteral("stubs"));
    const QString calls = Work(QStringLiteral("calls.txt"));
    QDir().mkpath(stubs);
    for (const QString& tool : {QStringLiteral("update-desktop-database"), QStringLiteral("update-mime-database"),
                                QStringLiteral("gtk-update-icon-cache")}) {
        const QString stub = QDir(stubs).filePath(tool);
        // Each stub appends its own name and arguments as one line to calls.txt, so the log
        // records which tools ran, how they were called and in what order.
        WriteFile(stub, QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> \"%2\"\n").arg(tool, calls).toUtf8());
        QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The stub directory comes first so the scripts find the stubs before the real tools. The
    // system directories stay on the path for every other command.
    env.insert(QStringLiteral("PATH"), stubs + QStringLiteral(":/usr/sbin:/usr/bin:/sbin:/bin"));
    // The expected log: all three tools, once each and in this order.
    const QString refreshed = QStringLiteral("update-desktop-database -q /usr/share/applications\n"
                                             "update-mime-database /usr/share/mime\n"
                                             "gtk-update-icon-cache -q -t -f /usr/share/icons/hicolor\n");
    // A refresh is expected on configure, remove and purge. None is expected on postinst
    // abort-upgrade or on postrm upgrade.
    const struct {
        const char* Script;
        const char* Action;
        bool Refreshes;
    } cases[] = {{"postinst", "configure", true}, {"postinst", "abort-upgrade", false},
                 {"postrm", "remove", true},      {"postrm", "purge", true},
                 {"postrm", "upgrade", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Script) + " " + c.Action);
        // The log is removed so that each case starts empty. A missing log then means no tool was
        // called, which compares equal to an empty string.
        QFile::remove(calls);
        const QString script = Work(QStringLiteral("control/") + QLatin1String(c.Script));
        ASSERT_TRUE(QFileInfo(script).isExecutable());
        const TRun run = RunTool(script, {QLatin1String(c.Action)}, env);
        EXPECT_EQ(run.ExitCode, 0) << run.Text().toStdString();
        const QString called = QFileInfo::exists(calls) ? QString::fromUtf8(ReadFile(calls)) : QString();
        EXPECT_EQ(called, c.Refreshes ? refreshed : QString());
    }
}

TEST_F(Package, InstalledEditorOpensAProjectAndKeepsItsFilesPerUser)
{
    const QString project = Work(QStringLiteral("npc.tlw"));
    TDialogueProject written;
    written.SetName(QStringLiteral("Guard"));
    written.AddNode(ntNPCDialogue)->SetText(QStringLiteral("Halt."));
    written.SaveToFile(project);
    const QString config = Work(QStringLiteral("config"));
    const QString userDir = config + QStringLiteral("/Tallowin");
    const QString picture = Work(QStringLiteral("window.png"));

    // The editor runs from the unpacked root with the scratch directory as its working directory.
    // The test expects a PNG written to picture and the user's files under config.
    const TRun run = RunTool(Root(QStringLiteral("bin/Tallowin")), {project}, EditorEnvironment(config, picture), FWork->path());

    ASSERT_EQ(run.ExitCode, 0) << run.Text().toStdString();
    const QSize size = PngSize(picture);
    EXPECT_GE(size.width(), 900);
    EXPECT_GE(size.height(), 600);
    // The per-user directory is config + "/Tallowin", and the editor reports it on standard error.
    EXPECT_TRUE(run.Err.contains("Settings and recent projects are kept in: " + userDir)) << run.Err.toStdString();
    EXPECT_TRUE(QFileInfo(userDir + "/tlw_settings.json").isFile());
    // The recent-projects file must begin with "<project path>=Guard", the name saved above.
    EXPECT_TRUE(QString::fromLocal8Bit(ReadFile(userDir + "/Tallowin.recent")).startsWith(project + "=Guard"));
    QStringList programFolder = QDir(Root(QStringLiteral("bin"))).entryList(QDir::Files);
    programFolder.sort();
    // bin/ must hold exactly these three programs. The portable test below writes a settings file
    // there and removes it at its end.
    EXPECT_EQ(programFolder, QStringList({"Tallowin", "roundtrip", "tallowin-cli"}));
}

TEST_F(Package, SettingsFileBesideTheInstalledEditorKeepsItPortable)
{
    // A settings file beside the program makes the editor read and write its settings there
    // instead of using config.
    const QString beside = Root(QStringLiteral("bin/tlw_settings.json"));
    WriteFile(beside, "{ \"Theme\": \"Green\", \"ShowSplash\": false }");
    const QString config = Work(QStringLiteral("portable-config"));

    const TRun run = RunTool(Root(QStringLiteral("bin/Tallowin")), {},
                         EditorEnvironment(config, Work(QStringLiteral("portable.png"))), FWork->path());

    EXPECT_EQ(run.ExitCode, 0) << run.Text().toStdString();
    // Read from beside the program and written back there, in its own layout.
    EXPECT_EQ(ReadFile(beside), "{\"AutoSave\":true,\"AutoSaveInterval\":120,\"Theme\":\"Green\",\"AIAPIKey\":\"\","
                                "\"AIDefaultPersona\":\"vault_dweller\",\"ShowSplash\":false}");
    EXPECT_FALSE(QFileInfo(config + "/Tallowin/tlw_settings.json").exists());
    EXPECT_FALSE(run.Err.contains("Settings and recent projects are kept in")) << run.Err.toStdString();
    // Removed so that bin/ again holds only the programs.
    QFile::remove(beside);
}

TEST_F(Package, InstalledCommandLineToolAnswersHelp)
{
    const TRun run = RunTool(Root(QStringLiteral("bin/tallowin-cli")), {QStringLiteral("--help")});
    EXPECT_EQ(run.ExitCode, 0) << run.Text().toStdString();
    // --help must exit with 0 and print its usage on standard output.
    EXPECT_TRUE(run.Out.startsWith("Usage: tallowin-cli COMMAND")) << run.Out.toStdString();
}
