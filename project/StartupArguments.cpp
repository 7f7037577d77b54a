/*
 * Turns the startup arguments into either one absolute project path or a user-facing message. Read
 * rejects more than one argument, turns a file: URL into a local path, then checks existence,
 * folder-ness and readability in that order, so each argument gets exactly one message.
 */
#include "project/StartupArguments.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Some file managers pass file: URLs even for a local file.
QString LocalPath(const QString& argument)
{
    // Only a local file: URL is converted; any other URL stays as given and fails the existence
    // check.
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return argument;
}

}

namespace StartupArguments {

TStartupRequest Read(const QStringList& arguments)
{
    TStartupRequest request;
    if (arguments.isEmpty())
        return request;
    if (arguments.size() > 1) {
        // Each given argument goes on its own line with CRLF breaks, after the count.
        request.Error = QStringLiteral("Tallowin opens one project at a time, but was given %1 files:\r\n%2\r\n"
                                       "Start it with one project file, or none.")
                            .arg(arguments.size())
                            .arg(arguments.join(QStringLiteral("\r\n")));
        return request;
    }
    const QFileInfo info(LocalPath(arguments.first()));
    // Messages show native separators, while File keeps the absolute path in Qt's form.
    const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.exists())
        request.Error = QStringLiteral("The project file \"%1\" does not exist.").arg(path);
    else if (info.isDir())
        request.Error = QStringLiteral("\"%1\" is a folder, not a project file.").arg(path);
    else if (!info.isReadable())
        request.Error = QStringLiteral("The project file \"%1\" cannot be read: permission denied.").arg(path);
    else
        request.File = info.absoluteFilePath();
    return request;
}

QString NotAProjectMessage(const QString& file)
{
    return QStringLiteral("\"%1\" could not be opened: it is not a Tallowin project file.")
        .arg(QDir::toNativeSeparators(file));
}

}
