#pragma once
// Shared by the install and package tests: running the outside tools and
// the installed programs, and reading what they leave behind.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace InstallTest {

// Set by the build: where it is, its tools and the names it installs under.
inline const QString BuildDir = QStringLiteral(TALLOWIN_BUILD_DIR);
inline const QString CMakeCommand = QStringLiteral(TALLOWIN_CMAKE_COMMAND);
inline const QString CPackCommand = QStringLiteral(TALLOWIN_CPACK_COMMAND);
inline const QString AppId = QStringLiteral(TALLOWIN_APP_ID);
inline const QString Version = QStringLiteral(TALLOWIN_VERSION);

inline const QList<int> IconSizes = {16, 24, 32, 48, 64, 128, 256};

struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
    QString Text() const { return Out + Err; }
};

inline TRun RunTool(const QString& program, const QStringList& args,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                const QString& workingDir = QString())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, args);
    TRun run;
    if (!process.waitForStarted(30000)) {
        run.Err = program + QStringLiteral(" did not start: ") + process.errorString();
        return run;
    }
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        run.Err = program + QStringLiteral(" did not finish in time");
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Err += QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Width and height from a PNG file's header; empty when it is no PNG.
inline QSize PngSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QSize();
    const QByteArray head = file.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return QSize();
    auto bigEndian = [&head](int at) {
        return (uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8) | uchar(head[at + 3]);
    };
    return QSize(int(bigEndian(16)), int(bigEndian(20)));
}

// The files an install puts under its prefix, relative to it.
inline QStringList InstalledFiles()
{
    QStringList files = {QStringLiteral("bin/Tallowin"), QStringLiteral("bin/roundtrip"),
                         QStringLiteral("bin/tallowin-cli"),
                         QStringLiteral("share/applications/%1.desktop").arg(AppId),
                         QStringLiteral("share/mime/packages/%1.xml").arg(AppId),
                         QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId),
                         QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(AppId),
                         QStringLiteral("share/tallowin/screenshots/editor.png")};
    for (int size : IconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
    return files;
}

// The environment the installed editor runs in: no display, its own
// per-user configuration folder, and the picture of its window to save.
inline QProcessEnvironment EditorEnvironment(const QString& configHome, const QString& picture)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("TALLOWIN_SCREENSHOT"), picture);
    return env;
}

}
