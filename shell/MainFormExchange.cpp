// The main window's export and import commands: they hand the open project
// to an exporter, or replace it with an imported one.

#include "shell/MainForm.h"

#include "canvas/NodeCanvas.h"

#include "export/ExportFiles.h"
#include "export/ExportManager.h"
#include "interchange/FormatRegistry.h"
#include "interchange/GameMessageFile.h"
#include "interchange/ImportLog.h"
#include "shell/BusyCursor.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString FolderWithSeparator(const QString& folder)
{
    return ExportFiles::WithTrailingDelimiter(QDir::toNativeSeparators(folder));
}

QString FilterOf(TExportFormat format)
{
    return TFormatRegistry::Instance().ForExport(format)->FileFilter();
}

const TDialogueFormat& FMFFormat()
{
    return *TFormatRegistry::Instance().ByKey(QStringLiteral("fmf"));
}

}

// Returns true only when the dialog was accepted and yielded a non-empty name; the file type the
// user picked in the dialog is read into chosenType and then ignored, so the format is always the
// one the caller passed.
bool TMainForm::AskExportFile(const QString& title, const QString& fileTypes, const QString& extension,
                              const QString& proposedName, QString& fileName)
{
    int chosenType = 0;
    return FDialogs->AskSaveFileName(title, fileTypes, extension, proposedName, fileName, chosenType)
        && !fileName.isEmpty();
}

// Forwards the manager's log lines to the main window's log, starting at index fromLine; a
// fromLine at or past the end copies nothing.
void TMainForm::CopyManagerLog(const TExportManager& manager, int fromLine)
{
    const QStringList& lines = manager.Log();
    for (int i = fromLine; i < lines.size(); ++i)
        AddLog(lines[i]);
}

// Starts from the manager's default options and overrides only the format and output path. The
// busy cursor lives until the function returns, so it covers the whole export.
TExportResult TMainForm::RunExport(TExportManager& manager, int format, const QString& outputPath)
{
    TExportOptions options = TExportManager::DefaultOptions();
    options.Format = TExportFormat(format);
    options.OutputPath = outputPath;
    TBusyCursor busy;
    return manager.Export(options);
}

// The manager's log is copied whether or not the export succeeded, so failure details reach the
// user before the caller logs its own summary.
bool TMainForm::RunManagerExport(TExportManager& manager, int format, const QString& outputPath)
{
    const bool ok = RunExport(manager, format, outputPath).Success;
    CopyManagerLog(manager);
    return ok;
}

void TMainForm::ExportJSON()
{
    QString file;
    if (!Project() || !AskExportFile(QStringLiteral("Export Dialogue JSON"), FilterOf(efJSON),
                                    QStringLiteral("json"), Project()->NPCName(), file))
        return;
    TExportManager manager(Project());
    if (RunManagerExport(manager, efJSON, file))
        AddLog(QStringLiteral("JSON export complete: ") + file);
    else
        AddLog(QStringLiteral("JSON export failed."), llError);
}

void TMainForm::ExportMSG()
{
    QString file;
    if (!Project() || !AskExportFile(QStringLiteral("Export .MSG File"), FilterOf(efMSG),
                                    QStringLiteral("msg"), Project()->NPCName().toLower(), file))
        return;
    TExportManager manager(Project());
    if (RunManagerExport(manager, efMSG, file))
        AddLog(QStringLiteral("MSG export complete: ") + file);
    else
        AddLog(QStringLiteral("MSG export failed."), llError);
}

void TMainForm::ExportSSL()
{
    QString file;
    if (!Project() || !AskExportFile(QStringLiteral("Export .SSL Script"), FilterOf(efSSL),
                                    QStringLiteral("ssl"), Project()->NPCScript().toLower(), file))
        return;
    TExportManager manager(Project());
    // The script and its messages replace the old pair together: a pair on
    // disk always comes from one export, even after a kill half-way.
    manager.HoldFiles();
    // The && skips the MSG run when the SSL run fails. The message path is the script path with
    // its extension swapped, e.g. "guard.ssl" gives "guard.msg".
    bool ok = RunManagerExport(manager, efSSL, file)
        && RunManagerExport(manager, efMSG, ExportFiles::ChangeFileExt(file, QStringLiteral(".msg")));
    // Each run has already copied its log lines; remembering the count lets only the lines added
    // by commit or discard be copied afterwards.
    const int logged = int(manager.Log().size());
    if (ok)
        ok = manager.CommitHeldFiles();
    else
        manager.DiscardHeldFiles();
    CopyManagerLog(manager, logged);
    if (ok)
        AddLog(QStringLiteral("SSL/MSG export complete: ") + file);
    else
        AddLog(QStringLiteral("SSL export failed."), llError);
}

void TMainForm::ExportFMF()
{
    QString file;
    // The proposed name is the lower-cased script name plus ".fmf", e.g. "Guard" gives
    // "guard.fmf".
    if (!Project() || !AskExportFile(QStringLiteral("Export .FMF File"), FMFFormat().FileFilter(),
                                    QStringLiteral("fmf"), Project()->NPCScript().toLower() + QStringLiteral(".fmf"), file))
        return;
    // FMF is written through the format registry rather than an export manager, with plain
    // default-constructed options and only the output path set.
    TBusyCursor busy;
    TExportLog log;   // the FMF writer logs nothing; the counts below say it all
    TFormatContext context{TExportOptions(), log};
    context.Options.OutputPath = file;
    const TFormatResult result = FMFFormat().Write(Project(), context);
    if (result.Success) {
        AddLog(QStringLiteral("FMF export complete: %1 (%2 nodes)").arg(file).arg(result.NodeCount));
        if (result.WarningCount > 0)
            AddLog(QStringLiteral("%1 warnings during export.").arg(result.WarningCount), llWarning);
        return;
    }
    AddLog(QStringLiteral("FMF export failed."), llError);
    // Each error from the writer goes on its own indented error line beneath the failure message.
    for (const QString& error : result.Errors)
        AddLog(QStringLiteral("  ") + error, llError);
}

void TMainForm::ExportEnginePackage()
{
    QString folder;
    if (!Project() || !FDialogs->AskFolder(QStringLiteral("Select Export Package Directory"), folder) || folder.isEmpty())
        return;
    const QString sep = QDir::separator();
    // The package goes into a subfolder named after the NPC, e.g. folder "out" and NPC "Bob" give
    // "out" + separator + "bob_pkg" + separator.
    const QString output = FolderWithSeparator(folder) + Project()->NPCName().toLower() + QStringLiteral("_pkg") + sep;
    TExportManager manager(Project());
    const TExportResult result = RunExport(manager, efPackage, output);
    // Copied before the success check, so the manager's lines show up on failure too.
    CopyManagerLog(manager);
    if (!result.Success) {
        AddLog(QStringLiteral("Package export failed."), llError);
        return;
    }
    AddLog(QStringLiteral("Package export complete: %1 files.").arg(result.FilesGenerated.size()));
    // Only the last path component of each generated file is logged, one indented line per file.
    for (const QString& path : std::as_const(result.FilesGenerated))
        AddLog(QStringLiteral("  ? ") + ExportFiles::LastComponent(path));
    FDialogs->Inform(QStringLiteral("Engine package exported successfully!\r\n%1 files written to:\r\n%2")
                         .arg(result.FilesGenerated.size())
                         .arg(output));
}

void TMainForm::ExportModPackage()
{
    QString folder;
    if (!Project() || !FDialogs->AskFolder(QStringLiteral("Select Mod Export Directory"), folder) || folder.isEmpty())
        return;
    const QString output = FolderWithSeparator(folder) + QStringLiteral("mod_") + Project()->NPCName().toLower()
        + QDir::separator();
    TExportManager manager(Project());
    TWorldMapProject& map = manager.ModExporter().WorldMap();
    // Three default areas are added to the manager's world map before export, each with its own
    // fixed position and size.
    map.GenerateDefaultArea(QStringLiteral("Arroyo"), 100, 150, lsMedium);
    map.GenerateDefaultArea(QStringLiteral("Klamath"), 200, 100, lsSmall);
    map.GenerateDefaultArea(QStringLiteral("Den"), 150, 200, lsLarge);
    // Every area in the map is renamed, not just the three added above: project "Quest" gives
    // "Quest Location 0", "Quest Location 1", and so on by index.
    for (size_t i = 0; i < map.Areas().size(); ++i)
        map.Areas()[i]->SetName(Project()->Name() + QStringLiteral(" Location %1").arg(i));
    if (RunManagerExport(manager, efMod, output)) {
        AddLog(QStringLiteral("Mod export complete: CITY.TXT, WORLD.TXT generated."));
        FDialogs->Inform(QStringLiteral("Mod package exported successfully!\r\nFiles written to:\r\n") + output);
    } else {
        AddLog(QStringLiteral("Mod export failed."), llError);
    }
}

void TMainForm::ExportGameScript()
{
    QString folder;
    if (!Project() || !FDialogs->AskFolder(QStringLiteral("Select Game Script Folder"), folder) || folder.isEmpty())
        return;
    TExportManager manager(Project());
    // New message numbers are part of the project now: one undo step.
    TExportResult result;
    // The export runs inside the project window call so that it counts as one undo step; result is
    // filled in by the lambda.
    RunProjectWindow(QStringLiteral("Message numbers"), [&] { result = RunExport(manager, efGameScript, folder); });
    // The manager's lines after its time stamp; its warnings are warning lines here.
    constexpr int StampLength = 10;
    // Lines are copied here directly rather than through CopyManagerLog, so each can get its own
    // level. A line whose text from the eleventh character on begins with "WARNING: " becomes a
    // warning line; all other lines are info.
    for (const QString& line : manager.Log())
        AddLog(line, line.mid(StampLength).startsWith(QLatin1String("WARNING: ")) ? llWarning : llInfo);
    if (!result.Success) {
        AddLog(QStringLiteral("Game script export failed."), llError);
        for (const QString& error : result.Errors)
            AddLog(QStringLiteral("  ") + error, llError);
        return;
    }
    // Lists every generated file, separated by commas, after the manager's own lines.
    AddLog(QStringLiteral("Game script export complete: ") + result.FilesGenerated.join(QStringLiteral(", ")));
    if (!result.Warnings.isEmpty())
        AddLog(QStringLiteral("%1 warnings during export.").arg(result.Warnings.size()), llWarning);
}

void TMainForm::RunImport(const QString& key, const QString& title)
{
    // Looks up the reader registered under key; its file filter drives the open dialog.
    const TDialogueFormat& format = *TFormatRegistry::Instance().Reader(key);
    QString file;
    if (!FDialogs->AskOpenFileName(title, format.FileFilter(), file) || file.isEmpty())
        return;
    // Files chosen here are read with default read options; game scripts go through
    // ImportGameScript to supply a message file.
    ImportFile(format, file, TReadOptions());
}

void TMainForm::ImportFile(const TDialogueFormat& format, const QString& file, const TReadOptions& options)
{
    const QString kind = format.Key().toUpper();
    std::unique_ptr<TDialogueProject> imported;
    // The lambda scopes the busy cursor to the read alone, so the cursor is restored before any
    // logging or project change.
    const TReadOutcome outcome = [&] {
        TBusyCursor busy;
        return format.ReadWith(file, options, imported);
    }();
    const TFormatResult& result = outcome.Result;
    // A read that reports success but produces no project is treated as a failure too. Its report
    // lines are still logged, indented, after the errors.
    if (!result.Success || !imported) {
        AddLog(kind + QStringLiteral(" import failed."), llError);
        for (const QString& line : ImportLog::ErrorLines(result.Errors))
            AddLog(QStringLiteral("  ") + line, llError);
        for (const QString& line : outcome.Report)
            AddLog(QStringLiteral("  ") + ImportLog::Printable(line));
        return;
    }
    // The project takes the file's base name, e.g. ".../guard.msg" gives "guard".
    imported->SetName(ExportFiles::BaseNameWithoutExtension(file));
    // Saving must ask for a name: the project file would replace the
    // imported script, message or FMF file.
    imported->SetFilePath(QString());
    // The import replaces the project's content without asking, as one undo
    // step that keeps the replaced document reachable.
    RunProjectWindow(kind + QStringLiteral(" import"), [&] { Project()->TakeContentFrom(*imported); });
    // Runs after the content swap so the view is fitted to the imported nodes.
    FCanvas->FitAll();
    AddLog(kind + QStringLiteral(" import complete: %1 nodes imported.").arg(result.NodeCount));
    for (const QString& line : outcome.Report)
        AddLog(QStringLiteral("  ") + ImportLog::Printable(line));
    // The warning summary uses the result's total count, not the number of report lines.
    if (result.TotalWarnings() > 0)
        AddLog(QStringLiteral("%1 warnings during import.").arg(result.TotalWarnings()), llWarning);
    UpdateTitle();   // no file name any more
}

void TMainForm::ImportGameScript()
{
    const TDialogueFormat& format = *TFormatRegistry::Instance().Reader(QStringLiteral("game"));
    QString script;
    if (!FDialogs->AskOpenFileName(QStringLiteral("Import Game Script"), format.FileFilter(), script)
        || script.isEmpty())
        return;
    // The script's lines live in its message file; when it is in none of
    // the usual places the writer points to it (or goes on without texts).
    TReadOptions options;
    // The user is asked for a message file only when none is found for the script. Cancelling that
    // dialog leaves CompanionPath empty, and the import still goes ahead.
    if (TGameMessageFile::Find(script).isEmpty()) {
        QString messages;
        if (FDialogs->AskOpenFileName(QStringLiteral("Choose the Message File of ") + ExportFiles::LastComponent(script),
                                      QStringLiteral("MSG File|*.msg|All Files|*.*"), messages))
            options.CompanionPath = messages;
    }
    // Shares the logging and project replacement of every other import; only the options differ.
    ImportFile(format, script, options);
}

void TMainForm::ImportSSL()
{
    // Like ImportMSG and ImportFMF, passes a registry key and dialog title to the shared import
    // path.
    RunImport(QStringLiteral("ssl"), QStringLiteral("Import .SSL Script"));
}

void TMainForm::ImportMSG()
{
    RunImport(QStringLiteral("msg"), QStringLiteral("Import .MSG File"));
}

void TMainForm::ImportFMF()
{
    RunImport(QStringLiteral("fmf"), QStringLiteral("Import .FMF File"));
}
