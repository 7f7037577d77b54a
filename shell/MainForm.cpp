// The main window's document lifecycle, panels, canvas events and editing
// commands.

#include "shell/MainForm.h"

#include "ai/gui/AIDialogueForm.h"
#include "ai/gui/AIDialogueTreeForm.h"
#include "ai/gui/AISpriteForm.h"
#include "ai/gui/AISpriteFormLogic.h"
#include "canvas/NodeCanvas.h"
#include "editors/FloatMessageEditor.h"
#include "editors/Localization.h"
#include "editors/TranslationsForm.h"
#include "editors/NodeProperties.h"
#include "editors/ScriptEditor.h"
#include "editors/SpellingSession.h"
#include "editors/ValidationTools.h"
#include "document/DocumentCommands.h"
#include "document/ProjectChange.h"
#include "preview/gui/PreviewForm.h"
#include "export/ExportFiles.h"
#include "project/AppPaths.h"
#include "project/StartupArguments.h"
#include "shell/BusyCursor.h"
#include "shell/NodeTextBox.h"
#include "document/ProjectSnapshot.h"
#include "shell/SettingsForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

const char* const StretchMarginProperty = "tlwRightMargin";

// The largest node group the tree opens by itself to show a selected node.
constexpr int TreeGroupOpenedForSelection = 200;

// Sets a flag for the lifetime of the object (panels being filled, a
// command running) and restores the previous value.
class TFlagScope {
public:
    // Assigning true before anything else runs and saving the old value means nested scopes on the
    // same flag unwind correctly: an inner scope restores true rather than clearing a flag an
    // outer scope still holds.
    TFlagScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = FOld; }
private:
    bool& FFlag;
    bool FOld;
};

// Counts how deeply commands are nested; each RunCommand raises the count for its own duration,
// and the destructor lowers it again even when the command throws.
class TDepthScope {
public:
    explicit TDepthScope(int& depth) : FDepth(depth) { ++FDepth; }
    ~TDepthScope() { --FDepth; }
private:
    int& FDepth;
};

// Types at or beyond NodeTypeCount get an empty name rather than reading past the end of
// NodeTypeNames.
QString NodeTypeName(TNodeType type)
{
    return int(type) < NodeTypeCount ? QString::fromUtf8(NodeTypeNames[type]) : QString();
}

// The text field shows line breaks as "\n"; a node loaded from a file may
// hold "\r\n", which must not count as an edit.
}

// The theme is applied before any widget is built so every widget is created in its colours. The
// Build steps come before the Connect steps because ConnectCanvas and ConnectDocument connect to
// the canvas and the Project tab's edits, which must exist by then.
TMainForm::TMainForm(std::unique_ptr<IShellDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), FDialogs(std::move(dialogs))
{
    TThemeManager::ApplyTheme(tsAmber);
    if (!FDialogs)
        FDialogs = CreateQtShellDialogs(this);
    FProjectManager = std::make_unique<TProjectManager>(FDialogs.get());
    FDocument = new TDialogueDocument(this);
    setObjectName(QStringLiteral("MainForm"));
    resize(1280, 800);
    setMinimumSize(900, 600);

    BuildMenu();
    BuildStatusBar();
    BuildMainPanel();
    BuildMainToolbar();
    ConnectCanvas();
    ConnectDocument();
    ApplyFormTheme();

    FRecent.LoadFromUserStore();
    RebuildRecentMenu();

    FAutoSaveTimer = new QTimer(this);
    FAutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
    FAutoSaveTimer->setInterval(AutoSaveIntervalMs);
    // Each tick goes through RunCommand, so a failure inside it is reported in a dialog instead of
    // escaping the timer's event.
    connect(FAutoSaveTimer, &QTimer::timeout, this, [this] { RunCommand([this] { AutoSaveTick(); }); });
    FAutoSaveTimer->start();

    // The first project is made inside RunCommand so a failure while creating or showing it ends
    // in an error dialog rather than an exception leaving the constructor.
    RunCommand([this] {
        ReplaceProject(FProjectManager->NewProject());
        AddLog(QStringLiteral("New project created."));
    });
    AddLog(QStringLiteral("Tallowin initialized."));
    AddLog(QStringLiteral("Version 1.0.0  |  Desktop Edition"));
    AddLog(QStringLiteral("Right-click on the canvas to add nodes."));
    AddLog(QStringLiteral("Double-click a node to open properties."));
    const QString filesNotice = AppPaths::ProgramFilesNotice();
    if (!filesNotice.isEmpty())
        AddLog(filesNotice);
    UpdateUndoActions();
    // Set only after the first project and the log lines are in place.
    FStarted = true;
    WriterToolsFollowProject();
}

TMainForm::~TMainForm()
{
    // The spell checker outlives the window; it must not call back into it.
    TSpellingSession::Instance().SetHooks({});
    // The canvas must not keep pointing at the document while both go, and
    // the document, going first, must not call back into a window that is
    // half gone.
    if (FCanvas)
        FCanvas->SetProject(nullptr);
    disconnect(FDocument, nullptr, this, nullptr);
    disconnect(FDocument->UndoStack(), nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------
// Command boundary

void TMainForm::RunCommand(const std::function<void()>& command)
{
    if (!command)
        return;
    // The depth stays raised while the command runs, including through nested RunCommand calls,
    // and drops when this frame returns or unwinds.
    TDepthScope depth(FCommandDepth);
    QString failure;
    try {
        // On success the function returns here; everything below runs only after one of the
        // handlers has caught something.
        command();
        return;
    } catch (const EDialogueError& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("An unexpected error occurred.");
    }
    // A failure can stop a command midway through filling or writing the panels; both flags are
    // cleared so later typing in the node panel is not ignored and the panel is not left
    // unrefreshed.
    FIgnoreNodeChanges = false;
    FPanelWriting = false;
    // An exception that carried no text still gets a message, so the dialog is never blank.
    FDialogs->ShowError(failure.isEmpty() ? QStringLiteral("An unexpected error occurred.") : failure);
    // The title follows the modified flag, which the failed command may have changed before
    // throwing.
    UpdateTitle();
}

// ---------------------------------------------------------------------------
// Log

void TMainForm::AddLog(const QString& text, TLogLevel level)
{
    // Each line carries its level and the current time, formatted by MainFormText::LogLine.
    FLog->appendPlainText(MainFormText::LogLine(level, text, QTime::currentTime()));
    FLog->moveCursor(QTextCursor::End);
    FLog->verticalScrollBar()->setValue(FLog->verticalScrollBar()->maximum());
}

QStringList TMainForm::LogLines() const
{
    // An empty log splits into one empty string, which is removed so that an empty log gives an
    // empty list rather than one blank line.
    QStringList lines = FLog->toPlainText().split(QLatin1Char('\n'));
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    return lines;
}

void TMainForm::ClearLog() { FLog->clear(); }

void TMainForm::ToggleLogPanel()
{
    QList<int> sizes = FVerticalSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // A panel 30 pixels high or less counts as collapsed and opens to 140; otherwise it shrinks to
    // the 26-pixel title strip. For example, with a total of 800 and the log collapsed, the sizes
    // become 660 and 140.
    const int logHeight = FLogPanel->height() <= 30 ? 140 : 26;
    FVerticalSplitter->setSizes({ total - logHeight, logHeight });
}

// ---------------------------------------------------------------------------
// Document lifecycle

bool TMainForm::GuardUnsavedChanges()
{
    // With no project, or nothing changed, there is nothing to lose, so the caller may go on at
    // once.
    if (!Project() || !FDocument->IsModified())
        return true;
    // Cancel is the only answer that stops the caller; Yes tries to save and No discards.
    switch (FDialogs->Ask(MainFormText::UnsavedChangesQuestion(), true)) {
    case daYes:
        SaveProject(false);
        return true;   // goes on whether or not the save happened
    case daNo:
        return true;
    case daCancel:
        break;
    }
    return false;
}

void TMainForm::ReplaceProject(std::unique_ptr<TDialogueProject> project)
{
    // The document announces the replacement through ProjectReplaced, and ProjectShown, connected
    // to it, refreshes every view.
    FDocument->SetProject(std::move(project));
}

void TMainForm::NewProject()
{
    if (!GuardUnsavedChanges())
        return;
    ReplaceProject(FProjectManager->NewProject());
    AddLog(QStringLiteral("New project created."));
}

void TMainForm::OpenProject()
{
    if (!GuardUnsavedChanges())
        return;
    // Asked here rather than inside the manager so the wait cursor covers
    // the reading only, not the dialog.
    QString path;
    // A cancelled dialog and an empty name both leave the current project in place.
    if (!FDialogs->AskOpenFileName(TProjectManager::OpenTitle, TProjectManager::OpenFileTypes, path) || path.isEmpty())
        return;
    TBusyCursor busy;
    // A null result from the manager, meaning the open failed or was abandoned, is passed on and
    // FinishOpen ignores it.
    FinishOpen(FProjectManager->OpenProject(path));
}

void TMainForm::OpenRecent(const QString& path)
{
    if (!GuardUnsavedChanges())
        return;
    TBusyCursor busy;
    FinishOpen(FProjectManager->OpenProject(path));
}

void TMainForm::FinishOpen(std::unique_ptr<TDialogueProject> project)
{
    // A null project leaves the current one untouched and nothing is logged.
    if (!project)
        return;
    // Any newer auto-saved copy is offered before the project is shown, so a recovered copy
    // replaces the file's contents before any view sees it.
    OfferAutoSaveOf(*project);
    ReplaceProject(std::move(project));
    // Only a project read from a file goes into the recent list.
    if (!Project()->FilePath().isEmpty())
        AddRecent(Project()->FilePath());
    AddLog(QStringLiteral("Project loaded: %1  (%2 nodes)").arg(Project()->Name()).arg(Project()->NodeCount()));
}

void TMainForm::SaveProject(bool saveAs)
{
    if (!Project())
        return;
    // What was typed into the Project tab is part of what is saved.
    if (CommitProjectFields())
        AddLog(QStringLiteral("Project info updated."));
    // Taken before the save because Save As changes the path, and RemoveStaleAutoSave needs the
    // place the project was saved from.
    const QString previousPath = Project()->FilePath();
    // Remembered so a failed or cancelled save can restore the flag, whatever the manager did to
    // it during the attempt.
    const bool wasModified = FDocument->IsModified();
    if (FProjectManager->SaveProject(Project(), saveAs)) {
        FDocument->SetModified(false);
        AddLog(QStringLiteral("Project saved: ") + Project()->FilePath());
        // Runs only after a successful save, so a copy is never deleted while the file holds older
        // work.
        RemoveStaleAutoSave(previousPath);
    } else {
        // A failed save leaves the document as changed as it was.
        FDocument->SetModified(wasModified);
        AddLog(QStringLiteral("Save cancelled or failed."));
    }
    UpdateTitle();   // the file name may be new
}

QString TMainForm::ExecutableAutoSavePath() const
{
    // A default project has no file path, so this gives the name an unsaved project's copy takes
    // beside the executable; startup recovery and the stale-copy removal look for it there.
    const TDialogueProject unsaved;
    return MainFormText::AutoSavePath(unsaved, AppPaths::BesideExecutable(AppPaths::ExecutableBaseName()));
}

bool TMainForm::WriteAutoSave()
{
    const QString target =
        MainFormText::AutoSavePath(*Project(), AppPaths::BesideExecutable(AppPaths::ExecutableBaseName()));
    // A copy is written so the project keeps its file path, its modified
    // flag and its dates: the next Save still goes to the real file.
    try {
        // A write that fails is logged and reported as false instead of rethrown, so a failing
        // timer tick shows no error dialog.
        ProjectSnapshot::Clone(*Project())->SaveToFile(target);
    } catch (const EDialogueError& e) {
        AddLog(QStringLiteral("Auto-save failed."), llError);
        AddLog(QStringLiteral("  ") + e.Message(), llError);
        return false;
    }
    AddLog(QStringLiteral("Auto-saved to: ") + ExportFiles::LastComponent(target));
    return true;
}

void TMainForm::AutoSaveTick()
{
    // Nothing is written while the document is unchanged, so an unedited project never leaves a
    // copy behind.
    if (Project() && FDocument->IsModified())
        WriteAutoSave();
}

void TMainForm::RemoveStaleAutoSave(const QString& savedFrom)
{
    // Once saved, the copy of the state before is of no more use; left
    // behind it would be offered again on the next open or start.
    QStringList stale;
    // The copy from before the save sits beside the old file, or, for a never-saved project,
    // beside the executable. After a Save As from a.tlw to b.tlw, both a.autosave.tlw and
    // b.autosave.tlw are removed.
    stale << (savedFrom.isEmpty() ? ExecutableAutoSavePath()
                                  : ExportFiles::ChangeFileExt(savedFrom, QStringLiteral(".autosave.tlw")));
    stale << ExportFiles::ChangeFileExt(Project()->FilePath(), QStringLiteral(".autosave.tlw"));
    // A candidate that is the project file itself is skipped, and paths that do not exist are
    // ignored.
    for (const QString& path : std::as_const(stale))
        if (path != Project()->FilePath() && QFileInfo(path).isFile())
            QFile::remove(path);
}

void TMainForm::OfferAutoSaveOf(TDialogueProject& project)
{
    // An unsaved project has no file to compare against, so nothing is offered.
    if (project.FilePath().isEmpty())
        return;
    const QString copyPath = ExportFiles::ChangeFileExt(project.FilePath(), QStringLiteral(".autosave.tlw"));
    const QFileInfo copy(copyPath);
    // The copy is offered only when its modification time is later than the project file's; an
    // older or equal copy is ignored.
    if (!copy.isFile() || copy.lastModified() <= QFileInfo(project.FilePath()).lastModified())
        return;
    const QString question = QStringLiteral("An auto-saved copy newer than this project was found:\r\n%1\r\n"
                                            "Do you want to open the auto-saved copy instead?")
                                 .arg(QDir::toNativeSeparators(copyPath));
    if (FDialogs->Ask(question, false) != daYes)
        return;
    // The copy is read into a separate project first, so a copy that cannot be read leaves the
    // opened project as it was.
    TDialogueProject recovered;
    try {
        if (!recovered.LoadFromFile(copyPath))
            throw EDialogueError(QStringLiteral("The file is not a project."));
    } catch (const EDialogueError& e) {
        AddLog(QStringLiteral("The auto-saved copy could not be read: ") + e.Message(), llWarning);
        return;
    }
    // The recovered contents go into the project object that was just opened, which keeps the real
    // file's path, so saving writes to the real file.
    ProjectSnapshot::Restore(project, recovered);
    // Marked modified because the contents no longer match the file on disk; the user is asked
    // before closing.
    project.SetModified(true);
    AddLog(QStringLiteral("Opened the auto-saved copy: ") + ExportFiles::LastComponent(copyPath));
}

void TMainForm::OfferStartupRecovery()
{
    RunCommand([this] {
        const QString path = ExecutableAutoSavePath();
        if (!QFileInfo(path).isFile())
            return;
        const QString question = QStringLiteral("An auto-saved copy of an unsaved project was found:\r\n%1\r\n"
                                                "Do you want to open it?")
                                     .arg(QDir::toNativeSeparators(path));
        if (FDialogs->Ask(question, false) != daYes)
            return;
        auto recovered = std::make_unique<TDialogueProject>();
        // The exception leaves through RunCommand, which shows it as an error dialog.
        if (!recovered->LoadFromFile(path))
            throw EDialogueError(QStringLiteral("The auto-saved copy \"%1\" is not a project.").arg(path));
        // The path is cleared so the recovered project behaves as never saved and the next Save
        // asks for a file name instead of writing over the auto-saved copy.
        recovered->SetFilePath(QString());
        recovered->SetModified(true);
        ReplaceProject(std::move(recovered));
        AddLog(QStringLiteral("Recovered the auto-saved project: ") + Project()->Name());
    });
}

void TMainForm::OpenStartupFiles(const QStringList& arguments)
{
    // The arguments are captured by reference; this is safe only because RunCommand runs the
    // lambda before returning.
    RunCommand([this, &arguments] {
        const TStartupRequest request = StartupArguments::Read(arguments);
        // A malformed command line is reported as an error before any unsaved-changes question is
        // asked.
        if (!request.Error.isEmpty())
            throw EDialogueError(request.Error);
        // With no file named there is nothing to open, and a cancelled guard keeps the current
        // project.
        if (request.File.isEmpty() || !GuardUnsavedChanges())
            return;
        TBusyCursor busy;
        auto project = FProjectManager->OpenProject(request.File);
        if (!project)
            throw EDialogueError(StartupArguments::NotAProjectMessage(request.File));
        FinishOpen(std::move(project));
    });
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool proceed = false;
    // The guard runs inside RunCommand; if it throws, proceed stays false and the window stays
    // open.
    RunCommand([this, &proceed] { proceed = GuardUnsavedChanges(); });
    if (!proceed) {
        event->ignore();
        return;
    }
    // The timer is stopped first so no tick can run during the final write or after the window is
    // accepted.
    FAutoSaveTimer->stop();
    // Reached when the user answered No, or a Yes whose save failed: the unsaved work is still
    // written to the auto-save copy so it can be recovered later.
    if (Project() && FDocument->IsModified())
        RunCommand([this] { WriteAutoSave(); });
    event->accept();
}

// ---------------------------------------------------------------------------
// The views

void TMainForm::ConnectDocument()
{
    TDialogueDocument* d = FDocument;
    // ProjectReplaced drives the full refresh; the per-node signals below refresh only the parts
    // they affect.
    connect(d, &TDialogueDocument::ProjectReplaced, this, &TMainForm::ProjectShown);
    connect(d, &TDialogueDocument::NodeAdded, this, [this](const QString& id) {
        // The option tally is updated for the one node only; NodesReset recounts the whole project
        // instead.
        FOptionTally.Update(id, FDocument->Node(id));
        NodeListChanged();
    });
    connect(d, &TDialogueDocument::NodeRemoved, this, [this](const QString& id) {
        FOptionTally.Update(id, FDocument->Node(id));
        NodeListChanged();
    });
    connect(d, &TDialogueDocument::NodesReset, this, [this] {
        FOptionTally.Recount(Project());
        NodeListChanged();
    });
    connect(d, &TDialogueDocument::NodeChanged, this, &TMainForm::NodeShownChanged);
    connect(d, &TDialogueDocument::ProjectInfoChanged, this, &TMainForm::ProjectInfoShown);
    connect(d, &TDialogueDocument::FloatMessagesChanged, this, [this] {
        RebuildTree();
        UpdateStatistics();
    });
    connect(d, &TDialogueDocument::SelectionChanged, this, &TMainForm::SelectionShown);
    connect(d, &TDialogueDocument::ModifiedChanged, this, &TMainForm::UpdateTitle);
    // Spelling follows the project's locale and its dictionary.
    connect(d, &TDialogueDocument::ProjectReplaced, this, &TMainForm::WriterToolsFollowProject);
    connect(d, &TDialogueDocument::ProjectInfoChanged, this, &TMainForm::WriterToolsFollowProject);
    connect(d->UndoStack(), &QUndoStack::canUndoChanged, this, &TMainForm::UpdateUndoActions);
    connect(d->UndoStack(), &QUndoStack::canRedoChanged, this, &TMainForm::UpdateUndoActions);
    // The canvas's zoom is shown in the counters, so zoom changes refresh them.
    connect(FCanvas, &TNodeCanvas::OnZoomChanged, this, &TMainForm::UpdateCounters);

    // The Project tab's fields go into the project when they are left.
    for (QLineEdit* edit : {FProjectNameEdit, FNPCNameEdit, FNPCScriptEdit, FAuthorEdit, FVersionEdit, FStartNodeEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            RunCommand([this] {
                if (CommitProjectFields())
                    AddLog(QStringLiteral("Project info updated."));
            });
        });
    // QPlainTextEdit has no editingFinished signal; the event filter catches its focus loss and
    // commits the fields there.
    FDescriptionMemo->installEventFilter(this);
}

void TMainForm::ProjectShown()
{
    // The tally is recounted before the tree and the Project tab are filled because
    // UpdateStatistics, called while they are filled, reads its total.
    FOptionTally.Recount(Project());
    RebuildTree();
    FCanvas->FitAll();
    FillProjectInfo();
    FillNodeInfo();
    UpdateCounters();
    UpdateStatusBar();
    UpdateTitle();
    UpdateUndoActions();
}

void TMainForm::NodeListChanged()
{
    RebuildTree();
    UpdateStatistics();
    UpdateCounters();
    UpdateStatusBar();
}

void TMainForm::NodeShownChanged(const QString& id)
{
    // May be null when the node was not found; UpdateTreeItem and FOptionTally.Update are then
    // given a missing node.
    const TDialogueNode* node = FDocument->Node(id);
    UpdateTreeItem(id);
    FOptionTally.Update(id, node);
    UpdateStatistics();
    // The node panel's own typing is in the panel already.
    if (id == FDocument->CurrentNodeID() && !FPanelWriting)
        FillNodeInfo();
}

void TMainForm::SelectionShown()
{
    FillNodeInfo();
    UpdateCounters();
    SyncTreeSelection();
}

void TMainForm::ProjectInfoShown()
{
    FillProjectInfo();
    // Only the root caption depends on project info, so the tree is not rebuilt.
    if (QTreeWidgetItem* root = FTree->topLevelItem(0))
        root->setText(0, MainFormText::TreeRootCaption(*Project()));
    UpdateStatusBar();
    UpdateTitle();
}

void TMainForm::RebuildTree()
{
    // Painting is suspended while the tree is emptied and filled, and turned back on before the
    // selection is synced.
    FTree->setUpdatesEnabled(false);
    FTree->clear();
    FTreeItems.clear();
    if (TDialogueProject* project = Project()) {
        auto* root = new QTreeWidgetItem(QStringList(MainFormText::TreeRootCaption(*project)));
        // Groups appear in the order their type first occurs.
        QVector<QTreeWidgetItem*> groups(NodeTypeCount, nullptr);
        QVector<QList<QTreeWidgetItem*>> members(NodeTypeCount);
        // Capacity is reserved in advance, since the loop puts at most one entry per node into the
        // map.
        FTreeItems.reserve(project->NodeCount());
        for (const auto& node : project->Nodes()) {
            // An out-of-range type is filed under group 0 rather than indexing past the vectors.
            const int type = int(node->NodeType()) < NodeTypeCount ? int(node->NodeType()) : 0;
            // A group is made under the root when its type is first met, so groups appear in that
            // order; its children are only attached after the loop, in one addChildren call per
            // group.
            if (!groups[type])
                groups[type] = new QTreeWidgetItem(root, QStringList(NodeTypeName(TNodeType(type))));
            auto* item = new QTreeWidgetItem(QStringList(MainFormText::TreeNodeCaption(*node)));
            // UserRole holds the node's ID for clicks; UserRole + 1 holds the type so
            // UpdateTreeItem can spot a node that changed type.
            item->setData(0, Qt::UserRole, node->ID());
            item->setData(0, Qt::UserRole + 1, int(node->NodeType()));
            members[type].append(item);
            // When two nodes share an ID, the map keeps the first one's row; the later row still
            // appears in the tree.
            if (!FTreeItems.contains(node->ID()))
                FTreeItems.insert(node->ID(), item);
        }
        for (int type = 0; type < NodeTypeCount; ++type)
            if (groups[type])
                groups[type]->addChildren(members[type]);
        const int floatCount = int(project->FloatMessages().size());
        // The float-message group appears only when there is at least one message; its rows carry
        // no ID, so clicking them selects nothing.
        if (floatCount > 0) {
            auto* group = new QTreeWidgetItem(root, QStringList(MainFormText::TreeFloatGroupCaption(floatCount)));
            QList<QTreeWidgetItem*> items;
            for (const auto& fm : project->FloatMessages())
                items << new QTreeWidgetItem(QStringList(MainFormText::TreeFloatCaption(*fm)));
            group->addChildren(items);
        }
        FTree->addTopLevelItem(root);
        root->setExpanded(true);
    }
    FTree->setUpdatesEnabled(true);
    // Clearing the tree dropped its current item, so the selected node's row is found again in the
    // new items.
    SyncTreeSelection();
}

void TMainForm::UpdateTreeItem(const QString& id)
{
    QTreeWidgetItem* item = FTreeItems.value(id);
    const TDialogueNode* node = FDocument->Node(id);
    if (!item || !node)
        return;
    // A node of another type belongs in another group.
    if (item->data(0, Qt::UserRole + 1).toInt() != int(node->NodeType())) {
        RebuildTree();
        return;
    }
    item->setText(0, MainFormText::TreeNodeCaption(*node));
}

void TMainForm::SyncTreeSelection()
{
    // While the flag is set, TreeItemClicked ignores the tree's own signals, so moving the tree's
    // current item does not change the document's selection.
    TFlagScope syncing(FSyncingTree);
    // With no current node, or one without a row, item is null and setCurrentItem clears the
    // tree's current row.
    QTreeWidgetItem* item = FTreeItems.value(FDocument->CurrentNodeID());
    if (item == FTree->currentItem())
        return;
    // The tree shows the node, opening its group, unless the group is so
    // large that finding a row in it would cost the tree a walk over
    // thousands on every selection: such a group is only opened by the user.
    FTree->setCurrentItem(item);
    QTreeWidgetItem* group = item ? item->parent() : nullptr;
    // For example, a closed group of 150 nodes is opened to show the row, but one of 5,000 stays
    // closed; it is scrolled to only if the user has already opened it.
    if (group && !group->isExpanded() && group->childCount() <= TreeGroupOpenedForSelection)
        group->setExpanded(true);
    if (group && group->isExpanded())
        FTree->scrollToItem(item);
}

void TMainForm::FillNodeInfo()
{
    // Set while the widgets are filled so the edit signals they raise are not taken by
    // NodeFieldsEdited as the user's typing.
    TFlagScope ignore(FIgnoreNodeChanges);
    const TDialogueNode* node = FDocument->CurrentNode();
    if (node) {
        // At most the first 18 characters of the ID are shown.
        FNodeIDValue->setText(node->ID().left(18));
        FNodeTypeValue->setText(NodeTypeName(node->NodeType()));
        // The speaker is only replaced when it differs, so a refresh caused by the user's own edit
        // does not move their cursor.
        if (FSpeakerEdit->text() != node->Speaker())
            FSpeakerEdit->setText(node->Speaker());
        FTextBox->Show(node);
        FOptionsValue->setText(QStringLiteral("%1 option(s)").arg(node->PlayerOptions().size()));
        FStartNodeButton->setText(MainFormText::StartButtonCaption(node->IsStartNode()));
    } else {
        FNodeIDValue->setText(QString(MainFormText::NoValue));
        FNodeTypeValue->setText(QString(MainFormText::NoValue));
        FSpeakerEdit->clear();
        FTextBox->Show(nullptr);
        FOptionsValue->setText(QStringLiteral("0"));
        FStartNodeButton->setText(MainFormText::StartButtonCaption(false));
    }
    FEditPropertiesButton->setEnabled(node != nullptr);
    FStartNodeButton->setEnabled(node != nullptr);
}

void TMainForm::FillProjectInfo()
{
    // The same flag as the node panel, so filling these fields is not mistaken for editing either.
    TFlagScope ignore(FIgnoreNodeChanges);
    const TDialogueProject* project = Project();
    if (!project)
        return;
    FProjectNameEdit->setText(project->Name());
    FNPCNameEdit->setText(project->NPCName());
    FNPCScriptEdit->setText(project->NPCScript());
    FAuthorEdit->setText(project->Author());
    FVersionEdit->setText(project->Version());
    FStartNodeEdit->setText(project->StartNodeID());
    FDescriptionMemo->setPlainText(project->Description());
    UpdateStatistics();
}

void TMainForm::UpdateStatistics()
{
    if (const TDialogueProject* project = Project())
        FStatisticsLabel->setText(MainFormText::StatisticsLine(*project, FOptionTally.Total()));
}

void TMainForm::UpdateCounters()
{
    // With no project the counter shows zero selected, whatever the document still reports.
    const int selected = Project() ? int(FDocument->Selection().size()) : 0;
    FNodesLabel->setText(MainFormText::NodeCounter(Project(), selected));
    FZoomLabel->setText(MainFormText::ZoomCounter(FCanvas->Zoom()));
}

void TMainForm::UpdateStatusBar()
{
    const QStringList texts = MainFormText::StatusPanels(Project(), TThemeManager::StyleName());
    // Panels and texts are paired by position up to the shorter of the two lists; any extra on
    // either side is left alone.
    for (int i = 0; i < FStatusPanels.size() && i < texts.size(); ++i)
        FStatusPanels[i]->setText(texts[i]);
}

void TMainForm::UpdateTitle() { setWindowTitle(MainFormText::WindowTitle(Project())); }

// ---------------------------------------------------------------------------
// Recent list

void TMainForm::RebuildRecentMenu()
{
    const QList<QAction*> actions = FFileMenu->actions();
    // Every action after the heading is treated as a recent entry and rebuilt from the list.
    const qsizetype heading = actions.indexOf(FRecentHeading);
    for (qsizetype i = heading + 1; i < actions.size(); ++i) {
        FFileMenu->removeAction(actions[i]);
        // The name is cleared so nothing that looks actions up by their miRecent names finds the
        // one waiting for deferred deletion.
        actions[i]->setObjectName(QString());
        actions[i]->deleteLater();   // may be the entry being triggered
    }
    const QStringList& items = FRecent.Items();
    // No more than MaxEntries entries are shown, however long the stored list is.
    for (int i = 0; i < items.size() && i < TRecentList::MaxEntries; ++i) {
        QAction* entry = FFileMenu->addAction(TRecentList::MenuCaption(i, items[i]));
        entry->setObjectName(QStringLiteral("miRecent%1").arg(i));
        entry->setToolTip(items[i]);
        entry->setStatusTip(items[i]);
        const QString path = items[i];
        // The path is captured by value so the entry opens the same file even after the list
        // changes; the open runs through RunCommand so failures reach a dialog.
        connect(entry, &QAction::triggered, this, [this, path] { RunCommand([this, path] { OpenRecent(path); }); });
    }
}

void TMainForm::AddRecent(const QString& path)
{
    // The list is stored at once, so it survives even if the application ends abnormally.
    FRecent.Add(path);
    FRecent.SaveToUserStore();
    RebuildRecentMenu();
}

// ---------------------------------------------------------------------------
// Undo and redo

void TMainForm::UpdateUndoActions()
{
    FUndoAction->setEnabled(FDocument->CanUndo());
    FRedoAction->setEnabled(FDocument->CanRedo());
    // The toolbar may not have been built yet when this runs; its copies of the actions are found
    // by their object names.
    if (FMainToolbar) {
        if (QAction* undo = FMainToolbar->findChild<QAction*>(QStringLiteral("tbUndo")))
            undo->setEnabled(FDocument->CanUndo());
        if (QAction* redo = FMainToolbar->findChild<QAction*>(QStringLiteral("tbRedo")))
            redo->setEnabled(FDocument->CanRedo());
    }
}

void TMainForm::Undo()
{
    // False from the document means the undo stack had nothing to undo.
    if (!FDocument->Undo()) {
        AddLog(QStringLiteral("Nothing to undo."));
        return;
    }
    AddLog(QStringLiteral("Undo: (state restored)"));
    // The restored state may hold other project info, so the writer tools are pointed at the
    // project again.
    WriterToolsFollowProject();
}

void TMainForm::Redo()
{
    if (!FDocument->Redo()) {
        AddLog(QStringLiteral("Nothing to redo."));
        return;
    }
    AddLog(QStringLiteral("Redo: (state restored)"));
    // Done for the same reason as after Undo.
    WriterToolsFollowProject();
}

// ---------------------------------------------------------------------------
// Editing commands

void TMainForm::SelectAll() { FCanvas->SelectAll(); }

void TMainForm::DeleteSelected()
{
    if (!Project())
        return;
    // Exactly what is selected, and shown, everywhere.
    const QStringList ids = FDocument->Selection();
    // The count is taken before the nodes are deleted, so the log reports how many were removed.
    const int count = int(ids.size());
    if (count == 0)
        return;
    if (FDialogs->Ask(QStringLiteral("Delete %1 selected node(s)?").arg(count), false) != daYes)
        return;
    // All the selected nodes go in a single document call.
    FDocument->DeleteNodes(ids);
    AddLog(QStringLiteral("Deleted %1 node(s).").arg(count));
}

void TMainForm::AutoLayoutNodes()
{
    if (!Project())
        return;
    FCanvas->AutoLayout();
    AddLog(QStringLiteral("Auto-layout applied."));
}

void TMainForm::ToggleGrid()
{
    // The canvas's own setting is the source of truth; the menu check mark is set from it
    // afterwards.
    FCanvas->SetShowGrid(!FCanvas->ShowGrid());
    FGridAction->setChecked(FCanvas->ShowGrid());
    FCanvas->update();
}

void TMainForm::ToggleSnap()
{
    // Only snapping changes, so the canvas is not repainted, unlike the grid and minimap toggles.
    FCanvas->SetSnapToGrid(!FCanvas->SnapToGrid());
    FSnapAction->setChecked(FCanvas->SnapToGrid());
}

void TMainForm::ToggleMinimap()
{
    FCanvas->SetShowMinimap(!FCanvas->ShowMinimap());
    FMinimapAction->setChecked(FCanvas->ShowMinimap());
    FCanvas->update();
}

void TMainForm::ChangeTheme(TThemeStyle style)
{
    TThemeManager::ApplyTheme(style);
    // The index is checked first so a style with no menu action sets no check mark.
    if (int(style) < FThemeActions.size())
        FThemeActions[int(style)]->setChecked(true);
    // The form's own colours are applied after the global theme, which they follow.
    ApplyFormTheme();
    AddLog(QStringLiteral("Theme changed to: ") + TThemeManager::StyleName());
    UpdateStatusBar();
}

void TMainForm::AddNodeOfType(TNodeType type)
{
    if (!Project())
        return;
    QRandomGenerator* random = QRandomGenerator::global();
    // The node lands near the canvas's middle with a random offset; bounded excludes its upper
    // bound, so on an 800 by 600 canvas x falls in 360..439 and y in 270..329.
    const int x = FCanvas->width() / 2 + random->bounded(-40, 40);
    const int y = FCanvas->height() / 2 + random->bounded(-30, 30);
    FCanvas->AddNode(type, x, y);
    AddLog(QStringLiteral("Added node: ") + NodeTypeName(type));
}

void TMainForm::NodeFieldsEdited()
{
    // Edits raised while FillNodeInfo or FillProjectInfo fill the panel come from code, not the
    // user, and are dropped.
    if (FIgnoreNodeChanges)
        return;
    const TDialogueNode* node = FDocument->CurrentNode();
    if (!node)
        return;
    qsizetype position = 0;
    qsizetype length = 0;
    QString with;
    const QString speaker = FSpeakerEdit->text();
    // TakeEdit reports the range of the node's text that was replaced and what replaced it, so
    // only that change is sent to the document.
    const bool textChanged = FTextBox->TakeEdit(*node, position, length, with);
    // Nothing is sent when neither the text nor the speaker differs from the node.
    if (!textChanged && speaker == node->Speaker())
        return;
    // A stretch of typing in one node is one undo step; the document keeps
    // only the characters replaced.
    TFlagScope writing(FPanelWriting);
    FDocument->TypeInNode(node->ID(), speaker, position, length, with);
}

void TMainForm::TreeItemClicked(QTreeWidgetItem* item)
{
    // Signals raised while SyncTreeSelection moves the tree are ignored, so they do not feed back
    // into the selection.
    if (FSyncingTree)
        return;
    const QString id = item ? item->data(0, Qt::UserRole).toString() : QString();
    // Group rows and float-message rows carry no ID, and a row whose node has gone matches
    // nothing; clicking them changes no selection.
    if (id.isEmpty() || !FDocument->Node(id))
        return;
    FDocument->SelectOnly(id);
}

void TMainForm::TreeItemDoubleClicked(QTreeWidgetItem* item)
{
    const QString id = item ? item->data(0, Qt::UserRole).toString() : QString();
    if (id.isEmpty() || !FDocument->Node(id))
        return;
    // The node is selected first because EditNodeProperties works on the current node.
    FDocument->SelectOnly(id);
    EditNodeProperties();
}

void TMainForm::SetAsStartNode()
{
    const TDialogueNode* node = FDocument->CurrentNode();
    if (!node)
        return;
    const QString id = node->ID();
    FDocument->SetStartNode(id);
    // At most 12 characters of the ID are logged.
    AddLog(QStringLiteral("Start node set to: ") + id.left(12));
}

bool TMainForm::CommitProjectFields()
{
    if (!Project())
        return false;
    TProjectInfoFields fields;
    fields.Name = FProjectNameEdit->text();
    fields.NPCName = FNPCNameEdit->text();
    fields.NPCScript = FNPCScriptEdit->text();
    fields.Author = FAuthorEdit->text();
    fields.Version = FVersionEdit->text();
    // The start node ID goes in as typed, with no check that such a node exists.
    fields.StartNodeID = FStartNodeEdit->text();   // as typed, not looked up
    fields.Description = FDescriptionMemo->toPlainText();
    // Callers log "Project info updated." only when this returns true.
    return FDocument->EditProjectInfo(fields);
}

void TMainForm::ApplyProjectInfo()
{
    if (!Project())
        return;
    // The result is ignored, so this logs the update even when nothing changed.
    CommitProjectFields();
    AddLog(QStringLiteral("Project info updated."));
}

// ---------------------------------------------------------------------------
// Canvas events

void TMainForm::CanvasNodeSelected(const QString& nodeID)
{
    // Only a node that exists brings the node page to the front; selection itself is shown through
    // SelectionChanged.
    if (FDocument->Node(nodeID))
        FRightPages->setCurrentIndex(0);
}

void TMainForm::CanvasNodeDoubleClicked(const QString& nodeID)
{
    // An unknown ID changes neither the selection nor the page.
    if (!FDocument->Node(nodeID))
        return;
    FDocument->SelectOnly(nodeID);
    FRightPages->setCurrentIndex(0);
    EditNodeProperties();
}

void TMainForm::CanvasConnectionMade(const QString& fromID, const QString& toID, int optIdx)
{
    const TDialogueNode* source = FDocument->Node(fromID);
    if (!source)
        return;
    const int count = int(source->PlayerOptions().size());
    // Index -1 means the node's next link, not an option.
    if (optIdx == -1) {
        FDocument->SetLink(fromID, -1, toID);
        AddLog(QStringLiteral("Connected %1 -> %2 (next)").arg(fromID, toID));
    } else if (optIdx >= 0 && optIdx < count) {
        FDocument->SetLink(fromID, optIdx, toID);
        AddLog(QStringLiteral("Connected %1 option %2 -> %3").arg(fromID).arg(optIdx).arg(toID));
    } else {
        // Nothing changed, so nothing is marked modified.
        AddLog(QStringLiteral("ERROR: optIdx %1 out of range for %2 (count=%3)").arg(optIdx).arg(fromID).arg(count));
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Losing focus in the description memo commits the Project tab, which stands in for the
    // editingFinished that the line edits use.
    if (watched == FDescriptionMemo && event->type() == QEvent::FocusOut) {
        RunCommand([this] {
            if (CommitProjectFields())
                AddLog(QStringLiteral("Project info updated."));
        });
    } else if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("pnlCanvasToolbar")) {
        auto* bar = static_cast<QWidget*>(watched);
        auto* buttons = bar->findChild<QWidget*>(QStringLiteral("pnlCanvasButtons"));
        auto* counters = bar->findChild<QWidget*>(QStringLiteral("pnlCanvasCounters"));
        // The counters are pinned to the bar's right edge and hidden when the bar cannot hold them
        // beside the buttons. For example, a 500-pixel bar with 380 pixels of buttons and 150 of
        // counters hides them.
        counters->setGeometry(bar->width() - counters->width(), 0, counters->width(), bar->height());
        counters->setVisible(bar->width() >= buttons->width() + counters->width());
    } else if (event->type() == QEvent::Resize && watched == FLogPanel) {
        // Too short for the memo (collapsed, or dragged down), the log shows
        // its title strip alone instead of laying the memo over it.
        auto* strip = FLogPanel->findChild<QWidget*>(QStringLiteral("pnlLogHeader"));
        // The memo shows only when the panel is tall enough for the title strip plus the memo's
        // minimum height.
        FLog->setVisible(FLogPanel->height() >= strip->height() + FLog->minimumSizeHint().height());
        ShowLogToggleState();
    } else if (event->type() == QEvent::Resize && watched->isWidgetType()) {
        auto* page = static_cast<QWidget*>(watched);
        for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QVariant margin = child->property(StretchMarginProperty);
            // Each direct child that holds the margin property is stretched to the page's right
            // edge less that margin, never narrower than 40. For example, a 400-pixel page, a
            // child at x 100 and a margin of 20 give a width of 280.
            if (margin.isValid())
                child->resize(qMax(40, page->width() - child->x() - margin.toInt()), child->height());
        }
    }
    // Every event, handled or not, is passed on to QMainWindow, so none is filtered out here.
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Windows

bool TMainForm::RunProjectWindow(const QString& stepName, const std::function<void()>& window)
{
    // With no project the window is not run at all, and nothing is recorded.
    if (!Project())
        return false;
    // Whatever closes the window, what it changed is one step and marks the
    // project modified; a window that fails has its change taken back.
    TDocumentChange change(*FDocument);
    window();
    return change.Commit(stepName);
}

void TMainForm::EditNodeProperties()
{
    TDialogueNode* node = FDocument->CurrentNode();
    if (!node)
        return;
    // The ID is copied before the window runs, and the log line uses this copy.
    const QString id = node->ID();
    bool confirmed = false;
    // The window runs inside a document change, so its edits become one undo step named "Node
    // properties".
    RunProjectWindow(QStringLiteral("Node properties"),
                     [&] { confirmed = TNodePropertiesForm::Execute(this, node, Project()); });
    if (confirmed)
        AddLog(QStringLiteral("Node properties updated: ") + id.left(12));
}

void TMainForm::PreviewDialogue()
{
    if (!Project())
        return;
    AddLog(QStringLiteral("Opening dialogue preview..."));
    // The preview runs outside RunProjectWindow, so no document change is opened for it.
    TPreviewForm::RunPreview(this, Project(), SelectedNodeID());
}

void TMainForm::FloatMessageEditor()
{
    RunProjectWindow(QStringLiteral("Float messages"), [this] { TFloatMessageForm::Execute(this, Project()); });
}

void TMainForm::LocalizationManager()
{
    RunProjectWindow(QStringLiteral("Localization"), [this] { TLocalizationForm::Execute(this, Project()); });
}

void TMainForm::TranslationsWindow()
{
    if (!Project())
        return;
    // Each change in the window is one undo step: the window says before it
    // changes the project, which closes the step before and opens the next.
    std::unique_ptr<TDocumentChange> step;
    // Commits the open step, if there is one, and drops it; calling it with no step open does
    // nothing.
    const auto closeStep = [&] {
        if (step)
            step->Commit(QStringLiteral("Translations"));
        step.reset();
    };
    // The callback runs before each change the window makes. The first call opens step A; the
    // second commits A and opens B; the closeStep after the window commits B.
    const bool changed = TTranslationsForm::Execute(this, Project(), [&] {
        closeStep();
        step = std::make_unique<TDocumentChange>(*FDocument);
    });
    closeStep();
    if (changed)
        AddLog(QStringLiteral("Translations updated."));
}

void TMainForm::ValidationAnalysis()
{
    // Its Auto-Fix is the one change it makes, one undo step with the
    // window; a double-clicked issue or search result selects its node
    // everywhere.
    RunProjectWindow(QStringLiteral("Auto-fix"), [this] {
        TValidationForm::Execute(this, Project(), {}, [this](const QString& id) {
            // An ID reported by the window selects its node only while that node still exists.
            if (FDocument->Node(id))
                FDocument->SelectOnly(id);
        });
    });
}

void TMainForm::ScriptEditor()
{
    // The editor works on the script's code; the script name stays a name,
    // which the exports use for file names.
    QString text = MainFormText::ScriptEditorText(Project() ? Project()->NPCScriptCode() : QString());
    // A cancelled editor, or a project that went away while it was open, changes nothing.
    if (!TScriptEditorForm::Execute(this, text) || !Project())
        return;
    // The whole current header is copied and only its script code replaced, so the command pushed
    // changes that field alone, as one undo step.
    TProjectHeader header = TProjectHeader::Of(*Project());
    header.NPCScriptCode = MainFormText::ScriptCodeFromEditor(text);
    FDocument->Push(std::make_unique<TProjectHeaderCommand>(*FDocument, header, QStringLiteral("NPC script")));
    AddLog(QStringLiteral("NPC script updated."));
}

void TMainForm::Settings()
{
    if (TSettingsForm::Execute(this))
        AddLog(QStringLiteral("Settings updated."));
}

void TMainForm::About() { FDialogs->Inform(MainFormText::AboutText()); }

// ---------------------------------------------------------------------------
// AI windows

bool TMainForm::RequireOpenProject()
{
    if (Project())
        return true;
    // The user is told why nothing opened instead of the window failing silently.
    FDialogs->Inform(QStringLiteral("Please create or open a project first."));
    return false;
}

void TMainForm::AIDialogueGenerator()
{
    if (!RequireOpenProject())
        return;
    TAIDialogueResult result;
    // The generator dialog runs before the document change opens, so only applying its result is
    // recorded.
    if (!TfrmAIDialogue::Execute(this, result))
        return;
    AIDialogueWriter::TApplyResult outcome;
    RunProjectWindow(QStringLiteral("AI dialogue"), [&] {
        // The selected node is read when the result is applied, after the generator dialog has
        // closed.
        outcome = AIDialogueWriter::ApplyResult(*Project(), SelectedNodeID(), result.Flags, result.GeneratedText,
                                                result.NPCName);
        if (outcome.SelectNode)
            FDocument->SelectOnly(outcome.NodeID);
    });
    if (!outcome.LogLine.isEmpty())
        AddLog(outcome.LogLine);
}

void TMainForm::AIDialogueTree()
{
    if (!RequireOpenProject())
        return;
    std::unique_ptr<TDialogueNode> root;
    // Both a cancelled dialog and a missing root leave the project unchanged.
    if (!TAIDialogueTreeForm::Execute(this, root) || !root)
        return;
    RunProjectWindow(QStringLiteral("AI dialogue tree"),
                     [&] { ::AIDialogueTree::AddRootToProject(*Project(), *root); });
    AddLog(QStringLiteral("AI dialogue tree added to project"));
}

void TMainForm::AISpriteGenerator()
{
    if (!RequireOpenProject())
        return;
    TRgbaImage sheet;
    // An empty sheet is treated like a cancel and nothing is saved.
    if (!TfrmAISprte::Execute(this, sheet) || sheet.IsNull())
        return;
    QString path;
    QString error;
    bool saved = false;
    // The sheet is saved inside a document change; whether it succeeded is read from saved
    // afterwards, not from RunProjectWindow's return value.
    RunProjectWindow(QStringLiteral("Sprite sheet"), [&] {
        saved = AISpriteLogic::SaveSheetIntoProject(*Project(), sheet, QDateTime::currentDateTime(), path, error);
    });
    // On failure the error text from the save is logged, and the user sees no dialog.
    if (!saved) {
        AddLog(QStringLiteral("Sprite sheet could not be saved: ") + error, llError);
        return;
    }
    AddLog(QStringLiteral("Sprite sheet saved: ") + QFileInfo(path).fileName());
    FDialogs->Inform(AISpriteLogic::SavedIntoProjectMessage(path));
}
