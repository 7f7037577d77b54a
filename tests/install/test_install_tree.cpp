// `cmake --install` into a scratch prefix: the programs, and the desktop
// files each checked with the tool a desktop or a software centre uses.

#include "model/DialogueTypes.h"
#include "tests/install/InstallTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

using namespace InstallTest;

namespace {

class InstallTree : public testing::Test {
protected:
    // Runs the install once for the whole suite. A failure is not asserted here; it is kept in
    // FInstall so that SetUp can fail every test with the tool's output.
    static void SetUpTestSuite()
    {
        // Allocated on the heap so that the prefix outlives each test and is deleted only in
        // TearDownTestSuite. Installed() and the other helpers need this pointer to be set.
        FPrefix = new QTemporaryDir;
        FInstall = RunTool(CMakeCommand, {QStringLiteral("--install"), BuildDir, QStringLiteral("--prefix"), FPrefix->path()});
    }
    static void TearDownTestSuite()
    {
        delete FPrefix;
        FPrefix = nullptr;
    }
    // Every test stops here if the install failed, with one message carrying cmake's output
    // instead of a cascade of missing-file failures.
    void SetUp() override { ASSERT_EQ(FInstall.ExitCode, 0) << FInstall.Text().toStdString(); }

    // Joins a path relative to the prefix, so "bin/Tallowin" becomes "<prefix>/bin/Tallowin".
    static QString Installed(const QString& relative) { return QDir(FPrefix->path()).filePath(relative); }
    static QString DesktopEntry() { return Installed(QStringLiteral("share/applications/%1.desktop").arg(AppId)); }

    // The entry's "Key=Value" lines (the [Desktop Entry] group is the only one).
    static QMap<QString, QString> DesktopEntryKeys()
    {
        QMap<QString, QString> keys;
        // A line such as "Exec=Tallowin %f" splits at its first '=', giving the key "Exec" and the
        // value "Tallowin %f". Any later '=' stays in the value.
        for (const QString& line : QString::fromUtf8(TestSupport::ReadFile(DesktopEntry())).split(QLatin1Char('\n'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // eq > 0 drops lines with no '=' (indexOf returns -1) and lines whose key would be
            // empty. The group header has no '=', so it falls out too. For a repeated key,
            // QMap::insert keeps the last value.
            if (eq > 0 && !line.startsWith(QLatin1Char('#')))
                keys.insert(line.left(eq), line.mid(eq + 1));
        }
        return keys;
    }

    static QTemporaryDir* FPrefix;
    static TRun FInstall;
};

QTemporaryDir* InstallTree::FPrefix = nullptr;
TRun InstallTree::FInstall;

}

TEST_F(InstallTree, EveryFileIsInItsPlace)
{
    // Programs under bin/ are checked for the executable bit and the other files for a non-zero
    // size. A missing path fails isFile.
    for (const QString& file : InstalledFiles()) {
        SCOPED_TRACE(file.toStdString());
        const QFileInfo info(Installed(file));
        EXPECT_TRUE(info.isFile());
        if (file.startsWith(QLatin1String("bin/")))
            EXPECT_TRUE(info.isExecutable());
        else
            EXPECT_GT(info.size(), 0);
    }
}

TEST_F(InstallTree, DesktopEntryIsValidAndNamesWhatWasInstalled)
{
    // Both the exit code and the output are checked, so a message that does not make the tool fail
    // still fails the test.
    const TRun check = RunTool(QStringLiteral("desktop-file-validate"), {DesktopEntry()});
    EXPECT_EQ(check.ExitCode, 0) << check.Text().toStdString();
    EXPECT_EQ(check.Text(), "");

    const QMap<QString, QString> keys = DesktopEntryKeys();
    EXPECT_EQ(keys.value("Type"), "Application");
    EXPECT_EQ(keys.value("Name"), "Tallowin");
    // The file manager passes the one file to open.
    EXPECT_EQ(keys.value("Exec"), "Tallowin %f");
    // TryExec gives the program's file name, which is resolved under the prefix's bin/ and must be
    // executable.
    EXPECT_TRUE(QFileInfo(Installed("bin/" + keys.value("TryExec"))).isExecutable());
    EXPECT_EQ(keys.value("Icon"), AppId);
    EXPECT_EQ(keys.value("MimeType"), "application/x-tallowin-project;");
}

TEST_F(InstallTree, IconsAreDrawnAtEverySize)
{
    // The PNG in the "NxN" folder for size N must be exactly N by N pixels.
    for (int size : IconSizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(PngSize(Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId))),
                  QSize(size, size));
    }
    // xmllint --noout only parses and prints nothing on success, so exit code 0 means the SVG is
    // well-formed XML.
    const TRun svg = RunTool(QStringLiteral("xmllint"),
                         {QStringLiteral("--noout"), Installed("share/icons/hicolor/scalable/apps/" + AppId + ".svg")});
    EXPECT_EQ(svg.ExitCode, 0) << svg.Text().toStdString();
}

TEST_F(InstallTree, MetainfoIsValidAndDescribesTheInstalledProgram)
{
    const QString file = Installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId));
    // --no-net keeps validation offline, so the result does not depend on network access.
    const TRun check = RunTool(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), file});
    EXPECT_EQ(check.ExitCode, 0) << check.Text().toStdString();

    const QString text = QString::fromUtf8(TestSupport::ReadFile(file));
    EXPECT_TRUE(text.contains("<id>" + AppId + "</id>"));
    EXPECT_TRUE(text.contains("<launchable type=\"desktop-id\">" + AppId + ".desktop</launchable>"));
    EXPECT_TRUE(text.contains("<mediatype>application/x-tallowin-project</mediatype>"));
    EXPECT_TRUE(text.contains("<release version=\"" + Version + "\""));
    EXPECT_TRUE(text.contains("<screenshot type=\"default\">"));
}

TEST_F(InstallTree, ScreenshotIsTheWholeEditorWindow)
{
    const QSize size = PngSize(Installed(QStringLiteral("share/tallowin/screenshots/editor.png")));
    // At least the main window's smallest size.
    EXPECT_GE(size.width(), 900);
    EXPECT_GE(size.height(), 600);
}

TEST_F(InstallTree, ProjectFilesAreRecognisedByNameAndByTheirStart)
{
    const QString mimeDir = Installed(QStringLiteral("share/mime"));
    const TRun lint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), mimeDir + "/packages/" + AppId + ".xml"});
    ASSERT_EQ(lint.ExitCode, 0) << lint.Text().toStdString();
    // What the package's install script runs; it reports a malformed rule.
    const TRun update = RunTool(QStringLiteral("update-mime-database"), {mimeDir});
    ASSERT_EQ(update.ExitCode, 0) << update.Text().toStdString();
    // "rror" matches both "Error" and "error", because the tool can report a bad rule and still
    // exit with 0.
    EXPECT_FALSE(update.Text().contains(QLatin1String("rror"))) << update.Text().toStdString();

    // The database below reads the installed type from here on its first use.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Installed(QStringLiteral("share"))));
    QTemporaryDir dir;
    TDialogueProject project;
    project.SetName(QStringLiteral("Guard"));
    project.SaveToFile(dir.filePath(QStringLiteral("npc.tlw")));
    // The copy has the project's content but an extension the type does not claim, so only the
    // content rule can identify it.
    QFile::copy(dir.filePath(QStringLiteral("npc.tlw")), dir.filePath(QStringLiteral("npc.backup")));
    // A BOM, CRLF and JSON that is not a project; this file and the next must not match, so the
    // content rule must be narrower than "any JSON".
    TestSupport::WriteFile(dir.filePath(QStringLiteral("list.backup")), "\xEF\xBB\xBF[1, 2]\r\n");
    TestSupport::WriteFile(dir.filePath(QStringLiteral("other.backup")), "\xEF\xBB\xBF{\r\n  \"id\": 1\r\n}\r\n");

    const QMimeDatabase db;
    const QString type = QStringLiteral("application/x-tallowin-project");
    // MatchExtension with a path that does not exist tests matching by name alone, with no file
    // read.
    EXPECT_EQ(db.mimeTypeForFile(QStringLiteral("/nowhere/npc.tlw"), QMimeDatabase::MatchExtension).name(), type);
    EXPECT_EQ(db.mimeTypeForFile(dir.filePath(QStringLiteral("npc.backup"))).name(), type);
    EXPECT_NE(db.mimeTypeForFile(dir.filePath(QStringLiteral("list.backup"))).name(), type);
    EXPECT_NE(db.mimeTypeForFile(dir.filePath(QStringLiteral("other.backup"))).name(), type);
    EXPECT_EQ(db.mimeTypeForName(type).comment(), "Tallowin dialogue project");
    EXPECT_TRUE(db.mimeTypeForName(type).inherits(QStringLiteral("application/json")));
}
