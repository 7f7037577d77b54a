// TMainForm: the writer's tools — find and replace, go to node, spelling,
// statistics and the voice script export. The windows hold the logic's
// thin layer; this file only opens them and lends them the window's
// selection, undo points and refresh.

#include "shell/MainForm.h"

#include "canvas/NodeCanvas.h"
#include "editors/FindReplaceForm.h"
#include "editors/GoToNodeForm.h"
#include "editors/SpellingForm.h"
#include "editors/SpellingSession.h"
#include "editors/StatisticsForm.h"
#include "interchange/FormatRegistry.h"
#include "document/ProjectChange.h"
#include "shell/BusyCursor.h"


TProjectEditHooks TMainForm::WriterToolHooks()
{
    TProjectEditHooks hooks;
    hooks.Project = [this] { return Project(); };
    hooks.SelectNode = [this](const QString& nodeID) { RunCommand([this, nodeID] { ShowNode(nodeID); }); };
    // A replacement or a dictionary word is one undo step; the views follow
    // the document's signals.
    hooks.BeforeChange = [this] { FWriterChange = std::make_unique<TDocumentChange>(*FDocument); };
    hooks.AfterChange = [this](const QString& logLine) {
        if (FWriterChange) {
            FWriterChange->Commit(logLine.isEmpty() ? QStringLiteral("Edit") : logLine);
            FWriterChange.reset();
        }
        if (!logLine.isEmpty())
            AddLog(logLine);
    };
    return hooks;
}

void TMainForm::WriterToolsFollowProject()
{
    if (!FStarted)
        return;
    TSpellingSession& session = TSpellingSession::Instance();
    session.SetHooks(WriterToolHooks());
    const QString line = session.UseProject(Project());
    // Spelling that works is not news at start-up; spelling that is off is.
    if (!line.isEmpty() && (FSpellingReported || !session.IsOn()))
        AddLog(line);
    FSpellingReported = true;
    if (FFindForm && FFindForm->isVisible())
        FFindForm->RunSearch();
}

void TMainForm::ShowNode(const QString& nodeID)
{
    if (!FDocument->Node(nodeID))
        return;
    FCanvas->CenterOnNode(nodeID);   // selects it in the document, which every view follows
}

void TMainForm::FindAndReplace()
{
    if (!Project())
        return;
    if (!FFindForm)
        FFindForm = new TFindReplaceForm(this, WriterToolHooks());
    FFindForm->Present();
}

void TMainForm::GoToNode()
{
    QString nodeID;
    if (!TGoToNodeForm::Execute(this, Project(), nodeID))
        return;
    ShowNode(nodeID);
}

void TMainForm::Spelling()
{
    if (!Project())
        return;
    WriterToolsFollowProject();
    if (!FSpellingForm)
        FSpellingForm = new TSpellingForm(this);
    FSpellingForm->Present();
}

void TMainForm::Statistics()
{
    TStatisticsForm::Execute(this, Project());
}

void TMainForm::ExportVoiceScript()
{
    const TDialogueFormat& format = *TFormatRegistry::Instance().Writer(QStringLiteral("voice"));
    QString file;
    if (!Project() || !AskExportFile(QStringLiteral("Export Voice Script"), format.FileFilter(), QStringLiteral("csv"),
                                    Project()->NPCScript().toLower() + QStringLiteral("_voice.csv"), file))
        return;
    TBusyCursor busy;
    TExportLog log;
    TFormatContext context{TExportOptions(), log};
    context.Options.OutputPath = file;
    const TFormatResult result = format.Write(Project(), context);
    if (result.Success) {
        AddLog(QStringLiteral("Voice script export complete: ") + file);
        return;
    }
    AddLog(QStringLiteral("Voice script export failed."), llError);
    for (const QString& error : result.Errors)
        AddLog(QStringLiteral("  ") + error, llError);
}
