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
#include "shell/BusyCursor.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

TProjectEditHooks TMainForm::WriterToolHooks()
{
    TProjectEditHooks hooks;
    hooks.Project = [this] { return FProject.get(); };
    hooks.SelectNode = [this](const QString& nodeID) { RunCommand([this, nodeID] { ShowNode(nodeID); }); };
    hooks.BeforeChange = [this] { RecordUndoPoint(); };
    hooks.AfterChange = [this](const QString& logLine) {
        RefreshAfterEdit();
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
    const QString line = session.UseProject(FProject.get());
    // Spelling that works is not news at start-up; spelling that is off is.
    if (!line.isEmpty() && (FSpellingReported || !session.IsOn()))
        AddLog(line);
    FSpellingReported = true;
    if (FFindForm && FFindForm->isVisible())
        FFindForm->RunSearch();
}

void TMainForm::SelectTreeItem(const QString& nodeID)
{
    for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == nodeID) {
            FTree->setCurrentItem(*it);
            FTree->scrollToItem(*it);
            return;
        }
    }
}

void TMainForm::ShowNode(const QString& nodeID)
{
    if (!FProject || !FProject->FindNode(nodeID))
        return;
    FCanvas->CenterOnNode(nodeID);   // selects it, which the canvas reports back
    SelectTreeItem(nodeID);
    UpdateCounters();
}

void TMainForm::FindAndReplace()
{
    if (!FProject)
        return;
    if (!FFindForm)
        FFindForm = new TFindReplaceForm(this, WriterToolHooks());
    FFindForm->Present();
}

void TMainForm::GoToNode()
{
    QString nodeID;
    if (!TGoToNodeForm::Execute(this, FProject.get(), nodeID))
        return;
    ShowNode(nodeID);
}

void TMainForm::Spelling()
{
    if (!FProject)
        return;
    WriterToolsFollowProject();
    if (!FSpellingForm)
        FSpellingForm = new TSpellingForm(this);
    FSpellingForm->Present();
}

void TMainForm::Statistics()
{
    TStatisticsForm::Execute(this, FProject.get());
}

void TMainForm::ExportVoiceScript()
{
    const TDialogueFormat& format = *TFormatRegistry::Instance().Writer(QStringLiteral("voice"));
    QString file;
    if (!FProject || !AskExportFile(QStringLiteral("Export Voice Script"), format.FileFilter(), QStringLiteral("csv"),
                                    FProject->NPCScript().toLower() + QStringLiteral("_voice.csv"), file))
        return;
    TBusyCursor busy;
    TExportLog log;
    TFormatContext context{TExportOptions(), log};
    context.Options.OutputPath = file;
    const TFormatResult result = format.Write(FProject.get(), context);
    if (result.Success) {
        AddLog(QStringLiteral("Voice script export complete: ") + file);
        return;
    }
    AddLog(QStringLiteral("Voice script export failed."), llError);
    for (const QString& error : result.Errors)
        AddLog(QStringLiteral("  ") + error, llError);
}
