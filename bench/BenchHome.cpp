/*
 * Points the editor's base directory and both native and INI user-scope QSettings at a scratch
 * folder's user subfolder.
 */
#include "bench/BenchHome.h"

#include "project/AppPaths.h"

#include <QDir>
#include <QSettings>

namespace BenchHome {

void UseScratchFolder(const QString& folder)
{
    AppPaths::SetBaseDirOverride(folder);
    const QString user = QDir(folder).filePath(QStringLiteral("user"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, user);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, user);
}

}
