// Application settings file: defaults, exact layout, lenient reading.

#include "project/AppPaths.h"
#include "project/AppSettings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace TestSupport;

namespace {

// Each test gets its own temporary folder, so the settings file starts out absent and no test sees
// another's file. The QTemporaryDir removes the folder when the test ends.
class SettingsTest : public ::testing::Test {
protected:
    QString FilePath() const { return FDir.filePath("tlw_settings.json"); }
    QTemporaryDir FDir;
};

// These are the exact bytes a default settings file must hold: compact JSON with no whitespace and
// the keys in this order. Tests compare whole files against it, so any change to key order,
// spacing or a default value must be made here as well.
const char* const DefaultText =
    "{\"AutoSave\":true,\"AutoSaveInterval\":120,\"Theme\":\"Amber\",\"AIAPIKey\":\"\","
    "\"AIDefaultPersona\":\"vault_dweller\",\"ShowSplash\":true}";

}

TEST_F(SettingsTest, FirstRunWritesDefaultsAndReadsThemBack)
{
    {
        // Building the object on a path with no file gives the defaults. The inner scope ends this
        // object before the file on disk is compared.
        TAppSettings s(FilePath());
        EXPECT_TRUE(s.AutoSave());
        EXPECT_EQ(s.AutoSaveInterval(), 120);
        EXPECT_EQ(s.Theme(), "Amber");
        EXPECT_EQ(s.AIAPIKey(), "");
        EXPECT_EQ(s.AIDefaultPersona(), "vault_dweller");
        EXPECT_TRUE(s.ShowSplash());
        s.Save();
    }
    // Save must write exactly the default text. Loading that file and serialising it again with
    // ToFileText must give the same bytes, so reading and writing agree.
    EXPECT_EQ(ReadFile(FilePath()), QByteArray(DefaultText));
    TAppSettings again(FilePath());
    EXPECT_EQ(again.ToFileText(), QByteArray(DefaultText));
}

TEST_F(SettingsTest, FileIsPrivateToItsOwner)
{
    // Only the group and other read and write bits are masked. After Save the mask must be empty,
    // so neither group nor others may read or write the file.
    TAppSettings(FilePath()).Save();
    EXPECT_EQ(QFileInfo(FilePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(SettingsTest, NonAsciiKeyIsEscapedAndReadsBack)
{
    // The key mixes a Latin-1 letter, CJK characters, a character outside the Basic Multilingual
    // Plane and a control character, so every escaping case is covered.
    const QString key = QString::fromUtf8("clé-日本-\U0001F600\x01");
    {
        TAppSettings s(FilePath());
        s.SetAIAPIKey(key);
        s.Save();
    }
    const QByteArray bytes = ReadFile(FilePath());
    EXPECT_TRUE(bytes.contains("cl\\u00E9-\\u65E5\\u672C-\\uD83D\\uDE00\\u0001")) << bytes.constData();
    for (char c : bytes)
        EXPECT_LT(uchar(c), 0x80);
    EXPECT_EQ(TAppSettings(FilePath()).AIAPIKey(), key);
}

TEST_F(SettingsTest, LenientReading)
{
    // Each case is raw file content and the values expected after loading it. A key the file does
    // not set keeps its default: AutoSave true, interval 120, theme Amber, splash true.
    struct Case { const char* file; bool autoSave; int interval; const char* theme; bool splash; };
    // As the table shows, a string AutoSave is true only for exactly "true", so "TRUE" and 0 read
    // false. A numeric string interval such as "45" is taken, while 12.5 or "soon" keep 120, and a
    // negative whole number is kept. A number given as Theme becomes its text. Unparseable, empty
    // or non-object files give all defaults. A leading UTF-8 byte order mark is skipped, and the
    // lone E9 byte, which is not valid UTF-8, reads as é.
    const Case cases[] = {
        { "{\"AutoSave\":\"false\"}", false, 120, "Amber", true },
        { "{\"AutoSave\":0}", false, 120, "Amber", true },
        { "{\"AutoSave\":\"TRUE\"}", false, 120, "Amber", true },
        { "{\"AutoSave\":\"true\"}", true, 120, "Amber", true },
        { "{\"Theme\":\"Green\"}", true, 120, "Green", true },
        { "{\"AutoSaveInterval\":\"45\"}", true, 45, "Amber", true },
        { "{\"AutoSaveInterval\":12.5}", true, 120, "Amber", true },
        { "{\"AutoSaveInterval\":\"soon\"}", true, 120, "Amber", true },
        { "{\"AutoSaveInterval\":-3}", true, -3, "Amber", true },
        { "{\"ShowSplash\":false,\"Theme\":7}", true, 120, "7", false },
        { "not json at all", true, 120, "Amber", true },
        { "[1,2]", true, 120, "Amber", true },
        { "", true, 120, "Amber", true },
        { "\xEF\xBB\xBF{\"Theme\":\"Bom\"}", true, 120, "Bom", true },
        { "{\"Theme\":\"Caf\xE9\"}", true, 120, "Caf\xC3\xA9", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case overwrites the same file before a fresh object reads it, so nothing carries
        // over between cases except through the file.
        WriteFile(FilePath(), QByteArray(c.file));
        TAppSettings s(FilePath());
        EXPECT_EQ(s.AutoSave(), c.autoSave);
        EXPECT_EQ(s.AutoSaveInterval(), c.interval);
        EXPECT_EQ(s.Theme(), QString::fromUtf8(c.theme));
        EXPECT_EQ(s.ShowSplash(), c.splash);
    }
}

TEST_F(SettingsTest, NumbersOfAnySizeReadWithoutOverflow)
{
    // Numbers past the 64-bit range are no whole number of any setting:
    // they read as a number that is not one, never through an overflowing
    // conversion.
    struct Case { const char* file; int interval; const char* theme; bool autoSave; };
    // Values outside the int range, such as 2147483648 or 1e20, fall back to 120, while both exact
    // int limits are kept. 3e2 counts as the whole number 300, but 1e-300 does not. Strings that
    // hold huge numbers are refused as well. A huge number given as Theme is written as "1e+20" or
    // as the full integer "-4000000000000000000", and AutoSave -1e20 reads false.
    const Case cases[] = {
        { "{\"AutoSaveInterval\":1e20}", 120, "Amber", true },
        { "{\"AutoSaveInterval\":-1e20}", 120, "Amber", true },
        { "{\"AutoSaveInterval\":1.7976931348623157e308}", 120, "Amber", true },
        { "{\"AutoSaveInterval\":-1.7976931348623157e308}", 120, "Amber", true },
        { "{\"AutoSaveInterval\":9223372036854775807}", 120, "Amber", true },   // 2^63 once a double
        { "{\"AutoSaveInterval\":-9223372036854775808}", 120, "Amber", true },
        { "{\"AutoSaveInterval\":2147483648}", 120, "Amber", true },
        { "{\"AutoSaveInterval\":2147483647}", 2147483647, "Amber", true },
        { "{\"AutoSaveInterval\":-2147483648}", -2147483647 - 1, "Amber", true },
        { "{\"AutoSaveInterval\":3e2}", 300, "Amber", true },
        { "{\"AutoSaveInterval\":1e-300}", 120, "Amber", true },
        { "{\"AutoSaveInterval\":\"1e20\"}", 120, "Amber", true },
        { "{\"AutoSaveInterval\":\"99999999999999999999\"}", 120, "Amber", true },
        { "{\"Theme\":1e20,\"AutoSave\":-1e20}", 120, "1e+20", false },
        { "{\"Theme\":-4e18}", 120, "-4000000000000000000", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(FilePath(), QByteArray(c.file));
        TAppSettings s(FilePath());
        EXPECT_EQ(s.AutoSaveInterval(), c.interval);
        EXPECT_EQ(s.Theme(), QString::fromLatin1(c.theme));
        EXPECT_EQ(s.AutoSave(), c.autoSave);
    }
}

TEST_F(SettingsTest, FullDiskKeepsTheOldFileAndSaysWhy)
{
    // Each size from the support helpers is tried in turn. The first Save writes a file of that
    // size made of 'k's, which serves as the known old content.
    for (const int size : {FullDiskSmallBytes, FullDiskLargeBytes}) {
        SCOPED_TRACE(size);
        TAppSettings s(FilePath());
        s.SetAIAPIKey(QString(size, QLatin1Char('k')));
        s.Save();
        const QByteArray before = ReadFile(FilePath());
        s.SetAIAPIKey(QString(size, QLatin1Char('n')));
        // The second Save uses a key of equal length made of 'n's and runs inside the helper's
        // full-disk check. The lambda hands back the error text Save raised, so the helper can
        // test both that text and that the old bytes are still on disk.
        ExpectFullDiskKeepsTheFile(FilePath(), before, before.size(), [&] { return RaisedError([&] { s.Save(); }); });
    }
}

TEST_F(SettingsTest, MalformedFileIsOverwrittenOnSave)
{
    // Malformed content is not kept: a Save after reading it writes the defaults in full.
    WriteFile(FilePath(), "{{{{");
    TAppSettings(FilePath()).Save();
    EXPECT_EQ(ReadFile(FilePath()), QByteArray(DefaultText));
}

TEST(AppPathsTest, UnwritableProgramFolderFallsBackToUserConfig)
{
    // Permission bits do not stop the root user, so the unwritable folder cannot be built in that
    // case.
    if (!PermissionsEnforced())
        GTEST_SKIP() << "running as root: every folder is writable";
    QTemporaryDir dir;
    // The folder stays readable and enterable but not writable, so BesideExecutable has to choose
    // another location.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    AppPaths::SetBaseDirOverride(dir.path());
    const QString path = AppPaths::BesideExecutable("tlw_settings.json");
    // The global override is cleared and write permission restored before any check. This keeps
    // the override out of later tests and lets the temporary folder be deleted.
    AppPaths::SetBaseDirOverride(QString());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(path.startsWith(dir.path()));
    EXPECT_TRUE(path.endsWith("/tlw_settings.json"));
}

TEST(AppPathsTest, WritableProgramFolderIsUsed)
{
    QTemporaryDir dir;
    AppPaths::SetBaseDirOverride(dir.path());
    // With an override set, the file name is joined to the override folder. Once it is cleared,
    // the folder of the running test executable is used.
    EXPECT_EQ(AppPaths::BesideExecutable("x.recent"), QDir(dir.path()).filePath("x.recent"));
    AppPaths::SetBaseDirOverride(QString());
    EXPECT_EQ(QFileInfo(AppPaths::BesideExecutable("y")).absolutePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
}

namespace {

// A scratch install: <root>/usr/bin for the program, optionally with the
// desktop entry the install step puts into <root>/usr/share/applications,
// and a per-user configuration folder of its own.
class InstalledLayout : public ::testing::Test {
protected:
    // SetUp points XDG_CONFIG_HOME into the scratch root so the per-user folder lies inside it,
    // and keeps the old value for TearDown. It then makes usr/bin stand in as the program folder.
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        QDir(FRoot.path()).mkpath(QStringLiteral("usr/bin"));
        FOldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FRoot.filePath(QStringLiteral("config"))));
        AppPaths::SetBaseDirOverride(BinDir());
    }
    void TearDown() override
    {
        AppPaths::SetBaseDirOverride(QString());
        // Shutdown ends the shared settings instance so the next test builds one against its own
        // paths. The old environment value is put back, or the variable is removed if it was unset
        // before.
        TAppSettings::Shutdown();
        if (FOldConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", FOldConfigHome);
    }

    QString BinDir() const { return FRoot.filePath(QStringLiteral("usr/bin")); }
    // Because of the environment set in SetUp, this resolves under the scratch config folder.
    QString UserDir() const { return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation); }
    void AddDesktopEntry()
    {
        const QString dir = FRoot.filePath(QStringLiteral("usr/share/applications"));
        QDir().mkpath(dir);
        // Only the presence of a file named after AppId in usr/share/applications matters here;
        // its content is just a bare section header.
        WriteFile(QDir(dir).filePath(AppPaths::AppId() + QStringLiteral(".desktop")), "[Desktop Entry]\n");
    }

    QTemporaryDir FRoot;
    QByteArray FOldConfigHome;
};

}

TEST_F(InstalledLayout, ProgramFilesGoWhereTheLayoutSays)
{
    struct Case {
        const char* Name;
        bool DesktopEntry;
        bool SettingsBeside;
        bool UserFolder;
    };
    // Without a desktop entry, files go in the program folder. With one, they go in the user
    // folder. A settings file beside the program keeps the program folder even when installed.
    // Only the user-folder case shows a notice.
    for (const Case& c : {Case{"build or portable folder", false, false, false},
                          Case{"installed", true, false, true},
                          Case{"installed, but a settings file beside the program", true, true, false}}) {
        SCOPED_TRACE(c.Name);
        // The root is rebuilt for each case so that one case's desktop entry or settings file does
        // not carry into the next.
        QDir(FRoot.path()).removeRecursively();
        QDir(FRoot.path()).mkpath(QStringLiteral("usr/bin"));
        if (c.DesktopEntry)
            AddDesktopEntry();
        if (c.SettingsBeside)
            WriteFile(QDir(BinDir()).filePath(AppPaths::SettingsFileName), "{}");
        const QString expectedDir = c.UserFolder ? UserDir() : BinDir();
        EXPECT_EQ(AppPaths::UsesUserConfigDir(), c.UserFolder);
        EXPECT_EQ(AppPaths::BesideExecutable(QStringLiteral("x.recent")), QDir(expectedDir).filePath("x.recent"));
        // The notice names the user folder with native separators; in the other cases it is empty.
        if (c.UserFolder)
            EXPECT_EQ(AppPaths::ProgramFilesNotice(),
                      "Settings and recent projects are kept in: " + QDir::toNativeSeparators(UserDir()));
        else
            EXPECT_EQ(AppPaths::ProgramFilesNotice(), "");
    }
}

TEST_F(InstalledLayout, FirstRunOfAnInstalledProgramSavesSettingsInTheUserFolder)
{
    AddDesktopEntry();
    // The first use of Instance creates the settings at the user-folder path, because the desktop
    // entry marks the program as installed.
    TAppSettings::Instance().SetTheme(QStringLiteral("Green"));
    EXPECT_EQ(TAppSettings::Instance().FilePath(), QDir(UserDir()).filePath(AppPaths::SettingsFileName));
    // After Shutdown the changed theme is on disk. The file exists only in the user folder, and a
    // new Instance reads Green back from it.
    TAppSettings::Shutdown();

    EXPECT_TRUE(QFileInfo(QDir(UserDir()).filePath(AppPaths::SettingsFileName)).isFile());
    EXPECT_FALSE(QFileInfo(QDir(BinDir()).filePath(AppPaths::SettingsFileName)).exists());
    EXPECT_EQ(TAppSettings::Instance().Theme(), "Green");
}
