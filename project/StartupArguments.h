#pragma once
// What the editor was asked to open when it was started: nothing, one
// project file (the file manager's "Open With" and a double-click on a
// .tlw file pass its path), or a mistake to tell the user about.

#include <QString>
#include <QStringList>

struct TStartupRequest {
    QString File;    // absolute path of the project to open; empty: none
    QString Error;   // what to tell the user instead; empty: nothing wrong
};

namespace StartupArguments {

// `arguments` without the program's own name; the toolkit has already
// taken its own options out.
TStartupRequest Read(const QStringList& arguments);

// The message for a file that exists but is not a project the editor can
// open.
QString NotAProjectMessage(const QString& file);

}
