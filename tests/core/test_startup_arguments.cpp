// What the editor makes of its command line: one project file to open,
// nothing, or a mistake to tell the user about.

#include "project/StartupArguments.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace TestSupport;

// An absolute path, a bare or ./ relative name, and a file URL must all resolve to the same
// absolute path.
TEST(StartupArguments, OneExistingFileIsOpenedByItsAbsolutePath)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("npc one.tlw"));
    WriteFile(file, "{}");
    const QString previous = QDir::currentPath();
    // Relative names are resolved against the process's current folder, so it is switched to the
    // temporary folder here and restored afterwards.
    QDir::setCurrent(dir.path());
    for (const QString& argument :
         {file, QStringLiteral("npc one.tlw"), QStringLiteral("./npc one.tlw"), QUrl::fromLocalFile(file).toString()}) {
        SCOPED_TRACE(argument.toStdString());
        const TStartupRequest request = StartupArguments::Read({argument});
        EXPECT_EQ(request.File, file);
        EXPECT_EQ(request.Error, "");
    }
    QDir::setCurrent(previous);
}

TEST(StartupArguments, NoArgumentAsksForNothing)
{
    // An empty argument list is neither a file nor an error, so the editor starts without opening
    // anything.
    const TStartupRequest request = StartupArguments::Read({});
    EXPECT_EQ(request.File, "");
    EXPECT_EQ(request.Error, "");
}

TEST(StartupArguments, MistakesAreExplainedAndOpenNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.tlw"));
    WriteFile(file, "{}");
    const QString missing = dir.filePath(QStringLiteral("gone.tlw"));
    // Each wrong command line must leave File empty and give exactly this message. The two-file
    // message puts every file on its own CRLF-separated line.
    const struct {
        QStringList Arguments;
        QString Error;
    } cases[] = {
        {{file, file}, "Tallowin opens one project at a time, but was given 2 files:\r\n" + file + "\r\n" + file
                           + "\r\nStart it with one project file, or none."},
        {{missing}, "The project file \"" + missing + "\" does not exist."},
        {{dir.path()}, "\"" + dir.path() + "\" is a folder, not a project file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TStartupRequest request = StartupArguments::Read(c.Arguments);
        EXPECT_EQ(request.File, "");
        EXPECT_EQ(request.Error, c.Error);
    }
}
