/*
 * Works out which folder holds the program's own files and builds paths inside it. ExecutableDir,
 * or the test override kept in a function-local static, feeds UsesUserConfigDir, which picks
 * between that folder and the per-user configuration folder. ProgramFilesDir, ProgramFilesNotice
 * and BesideExecutable each repeat that choice on every call instead of caching it, so a settings
 * file appearing or the override changing takes effect on the next call.
 */
#include "project/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

namespace {

QString& BaseDirOverride()
{
    static QString dir;
    return dir;
}

QString ExecutablePath()
{
    // Before an application object exists, the path comes from the process's /proc/self/exe link;
    // canonicalFilePath gives an empty string when that link cannot be resolved.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool IsWritableDir(const QString& dir)
{
    QFileInfo info(dir);
    return info.isDir() && info.isWritable();
}

QString UserConfigDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // writableLocation may return an empty string, so a folder under the home's .config stands in.
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config/Tallowin");
    QDir().mkpath(dir);
    return dir;
}

// Writability alone cannot tell an installed program: whoever runs it as
// root may write into /usr/bin. The desktop entry the install step puts
// beside it can.
bool HasInstalledDesktopEntry(const QString& exeDir)
{
    // Only a bin/ folder qualifies: for /usr/bin the entry looked for is
    // /usr/share/applications/<app id>.desktop.
    if (QFileInfo(exeDir).fileName() != QLatin1String("bin"))
        return false;
    const QString entry = QStringLiteral("../share/applications/" TALLOWIN_APP_ID ".desktop");
    return QFileInfo(QDir(exeDir).filePath(entry)).isFile();
}

bool IsInstalledLayout(const QString& exeDir)
{
    return !IsWritableDir(exeDir) || HasInstalledDesktopEntry(exeDir);
}

}

namespace AppPaths {

QString AppId() { return QStringLiteral(TALLOWIN_APP_ID); }

QString ExecutableDir()
{
    if (!BaseDirOverride().isEmpty())
        return BaseDirOverride();
    return QFileInfo(ExecutablePath()).absolutePath();
}

QString ExecutableBaseName()
{
    const QString base = QFileInfo(ExecutablePath()).completeBaseName();
    return base.isEmpty() ? QStringLiteral("Tallowin") : base;
}

bool UsesUserConfigDir()
{
    const QString exeDir = ExecutableDir();
    // A writable folder already holding the settings file wins over the installed-layout test.
    const bool portableSettings =
        IsWritableDir(exeDir) && QFileInfo(QDir(exeDir).filePath(SettingsFileName)).isFile();
    return !portableSettings && IsInstalledLayout(exeDir);
}

QString ProgramFilesDir()
{
    return UsesUserConfigDir() ? UserConfigDir() : ExecutableDir();
}

QString ProgramFilesNotice()
{
    if (!UsesUserConfigDir())
        return QString();
    return QStringLiteral("Settings and recent projects are kept in: ")
           + QDir::toNativeSeparators(UserConfigDir());
}

QString BesideExecutable(const QString& fileName)
{
    const QString dir = ProgramFilesDir();
    // Kept across calls so the notice is logged once for each distinct folder, and never while the
    // files stay beside the executable.
    static QString loggedDir;
    if (dir != ExecutableDir() && dir != loggedDir) {
        loggedDir = dir;
        qInfo("%s", qPrintable(ProgramFilesNotice()));
    }
    return QDir(dir).filePath(fileName);
}

void SetBaseDirOverride(const QString& dir) { BaseDirOverride() = dir; }

}
