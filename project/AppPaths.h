#pragma once
// Where the program keeps its own files: the settings, the recent-project
// file and the autosave copy of a project never saved.
//
// A program run from a build or portable folder keeps them beside its
// executable. An installed program (its folder is not writable, or it sits
// in a bin/ folder whose share/applications/ holds its desktop entry) keeps
// them in the per-user configuration folder from its first run, so a system
// folder is never written and settings survive an upgrade. A writable
// program folder that already holds a settings file (a portable copy) keeps
// using it, installed or not.

#include <QString>

namespace AppPaths {

// The settings file's name, in whichever folder holds the program's files.
inline const QString SettingsFileName = QStringLiteral("tlw_settings.json");

// The name of the desktop entry, icon and metadata ("org.tallowin.Tallowin").
QString AppId();

// Folder of the running executable.
QString ExecutableDir();
// Base name of the running executable, without suffix ("Tallowin").
QString ExecutableBaseName();

// True when the program's files live in the per-user configuration folder
// rather than beside the executable (decided as described above).
bool UsesUserConfigDir();
// The folder that holds the program's files (created when missing).
QString ProgramFilesDir();
// The line that tells the user where the program's files are kept when
// that is not beside the executable; empty otherwise.
QString ProgramFilesNotice();

// Full path for `fileName` in ProgramFilesDir(). The first use of the
// per-user folder in a run is logged with the folder.
QString BesideExecutable(const QString& fileName);

// Tests point the "beside the executable" folder elsewhere; empty resets.
void SetBaseDirOverride(const QString& dir);

}
