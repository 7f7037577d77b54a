#pragma once
// TMainForm: the application's single main window. It owns the document
// (the open project, its selection, modified state and undo history) and
// the project manager, and runs every document command: new, open, save,
// recent files, autosave, the unsaved-changes guard, undo and redo, the
// imports and exports, and the commands that hand the project to the other
// windows. Its tree, panels, counters, status bar and title are views of
// the document: each follows the document's signals, so a command only
// changes the document and never refreshes a panel itself.
//
// Every command runs inside a boundary that catches unexpected errors and
// shows them in an error box; the window and the project stay usable.

#include "document/DialogueDocument.h"
#include "model/DialogueTypes.h"
#include "project/ProjectManager.h"
#include "shell/MainFormText.h"
#include "shell/RecentList.h"
#include "shell/ShellDialogs.h"
#include "shell/ThemeManager.h"
#include "shell/OptionTally.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class TNodeTextBox;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TExportManager;
class TDialogueFormat;
struct TReadOptions;
struct TExportResult;
class TNodeCanvas;
class TFindReplaceForm;
class TSpellingForm;
class TDocumentChange;
struct TProjectEditHooks;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int AutoSaveIntervalMs = 120 * 1000;
    static constexpr int MainToolbarHeight = 32;

    // Without `dialogs` the toolkit's own dialogs and message boxes are used.
    explicit TMainForm(std::unique_ptr<IShellDialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~TMainForm() override;

    TDialogueProject* Project() const { return FDocument->Project(); }
    TDialogueDocument* Document() const { return FDocument; }
    TNodeCanvas* Canvas() const { return FCanvas; }
    // The node the node panel shows: the last one to join the selection.
    QString SelectedNodeID() const { return FDocument->CurrentNodeID(); }
    const TRecentList& RecentProjects() const { return FRecent; }
    QStringList LogLines() const;
    QTimer* AutoSaveTimer() const { return FAutoSaveTimer; }

    // Commands (the menu, toolbar and keys start the same ones).
    void NewProject();
    void OpenProject();
    void OpenRecent(const QString& path);
    void SaveProject(bool saveAs);
    void Undo();
    void Redo();
    void SelectAll();
    void DeleteSelected();
    void AutoLayoutNodes();
    void ToggleGrid();
    void ToggleSnap();
    void ToggleMinimap();
    void ChangeTheme(TThemeStyle style);
    void AddNodeOfType(TNodeType type);
    void EditNodeProperties();
    void SetAsStartNode();
    void ApplyProjectInfo();
    void PreviewDialogue();
    void FloatMessageEditor();
    void LocalizationManager();
    void TranslationsWindow();
    void ValidationAnalysis();
    void ScriptEditor();
    void Settings();
    void About();
    void AutoSaveTick();
    // Offers the autosave copy an unsaved project left behind (called once
    // the window is shown).
    void OfferStartupRecovery();
    // Opens the project the program was started with (`arguments` without
    // the program's name); a wrong argument is reported, not fatal.
    void OpenStartupFiles(const QStringList& arguments);
    void ToggleLogPanel();
    void ClearLog();

    void ExportJSON();
    void ExportMSG();
    void ExportSSL();
    void ExportFMF();
    void ExportEnginePackage();
    void ExportModPackage();
    void ExportGameScript();
    void ImportSSL();
    void ImportMSG();
    void ImportFMF();
    void ImportGameScript();
    void AIDialogueGenerator();
    void AIDialogueTree();
    void AISpriteGenerator();

    // Writer's tools.
    void FindAndReplace();
    void GoToNode();
    void Spelling();
    void Statistics();
    void ExportVoiceScript();
    // Centres the canvas on the node and selects it there and in the tree.
    void ShowNode(const QString& nodeID);
    TFindReplaceForm* FindReplaceWindow() const { return FFindForm; }
    TSpellingForm* SpellingWindow() const { return FSpellingForm; }

    void AddLog(const QString& text, TLogLevel level = llInfo);

    // Canvas events.
    void CanvasNodeSelected(const QString& nodeID);
    void CanvasNodeDoubleClicked(const QString& nodeID);
    void CanvasConnectionMade(const QString& fromID, const QString& toID, int optIdx);


protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the controls.
    void BuildMenu();
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildViewMenu();
    void BuildProjectMenu();
    void BuildOtherMenus();
    void BuildStatusBar();
    void BuildMainPanel();
    QWidget* BuildLogPanel();
    QWidget* BuildLeftPanel();
    QWidget* BuildRightPanel();
    QWidget* BuildNodeInfoPage();
    QWidget* BuildProjectInfoPage();
    QWidget* BuildCanvasArea();
    QWidget* BuildCanvasToolbar();
    void BuildMainToolbar();
    void ConnectCanvas();
    void ApplyFormTheme();
    // The drawn pictures of the tool bars, the theme entries and the
    // buttons, in the current theme's colours.
    void ApplyCaptionIcons();
    // Controls placed by pixel grow to their captions in the theme's font;
    // panels keep room for what they hold.
    void FitCaptions();
    // The log's collapse button points the way a click moves the log.
    void ShowLogToggleState();

    QAction* AddAction(QMenu* menu, const QString& objectName, const QString& caption, const QKeySequence& key,
                       void (TMainForm::*command)());
    QAction* AddAction(QMenu* menu, const QString& objectName, const QString& caption, const QKeySequence& key,
                       const std::function<void()>& command);
    QPushButton* AddButton(QWidget* parent, const QString& objectName, const QString& caption, QRect geometry,
                           void (TMainForm::*command)());
    void RunCommand(const std::function<void()>& command);

    // Document lifecycle.
    bool GuardUnsavedChanges();
    void ReplaceProject(std::unique_ptr<TDialogueProject> project);
    void FinishOpen(std::unique_ptr<TDialogueProject> project);
    void OfferAutoSaveOf(TDialogueProject& project);
    bool WriteAutoSave();
    QString ExecutableAutoSavePath() const;
    void RemoveStaleAutoSave(const QString& savedFrom);

    // The views: each follows the document's signals.
    void ConnectDocument();
    void ProjectShown();
    void NodeListChanged();
    void NodeShownChanged(const QString& id);
    void SelectionShown();
    void ProjectInfoShown();
    void RebuildTree();
    void UpdateTreeItem(const QString& id);
    void SyncTreeSelection();
    void FillNodeInfo();
    void FillProjectInfo();
    void UpdateStatistics();
    void UpdateCounters();
    void UpdateStatusBar();
    void UpdateTitle();
    void UpdateUndoActions();
    void RebuildRecentMenu();
    void AddRecent(const QString& path);
    void NodeFieldsEdited();
    void TreeItemClicked(QTreeWidgetItem* item);
    void TreeItemDoubleClicked(QTreeWidgetItem* item);
    // Writes the Project tab's fields through a step when they differ from
    // the project (on leaving a field, on Apply and before Save).
    bool CommitProjectFields();
    // Runs a window that may change the project; what it changed, whatever
    // closed it, is one undo step. True when it changed something.
    bool RunProjectWindow(const QString& stepName, const std::function<void()>& window);

    // Imports and exports.
    bool AskExportFile(const QString& title, const QString& fileTypes, const QString& extension,
                       const QString& proposedName, QString& fileName);
    TExportResult RunExport(TExportManager& manager, int format, const QString& outputPath);
    bool RunManagerExport(TExportManager& manager, int format, const QString& outputPath);
    // The manager's log from `fromLine` on, into the window's log.
    void CopyManagerLog(const TExportManager& manager, int fromLine = 0);
    // Asks for a file and replaces the project with what the format with
    // command-line name `key` reads from it.
    void RunImport(const QString& key, const QString& title);
    // Replaces the project with what `format` reads from `file`, and logs
    // the outcome and the format's report.
    void ImportFile(const TDialogueFormat& format, const QString& file, const TReadOptions& options);
    bool RequireProject() const { return Project() != nullptr; }
    bool RequireOpenProject();
    // What the writer's tool windows call back into; their changes become
    // undo steps here and nowhere else.
    TProjectEditHooks WriterToolHooks();
    // Spelling follows the open project's locale and dictionary; open
    // find results are searched again in the project as it is now.
    void WriterToolsFollowProject();

    std::unique_ptr<IShellDialogs> FDialogs;
    TDialogueDocument* FDocument = nullptr;
    std::unique_ptr<TProjectManager> FProjectManager;
    TRecentList FRecent;
    bool FIgnoreNodeChanges = false;
    bool FPanelWriting = false;    // the node panel's own typing is going into the document
    bool FSyncingTree = false;     // the tree follows the selection; not a choice of the user's
    int FCommandDepth = 0;
    QHash<QString, QTreeWidgetItem*> FTreeItems;
    TOptionTally FOptionTally;

    QTimer* FAutoSaveTimer = nullptr;
    TFindReplaceForm* FFindForm = nullptr;
    TSpellingForm* FSpellingForm = nullptr;
    std::unique_ptr<TDocumentChange> FWriterChange;   // a writer tool's change, open until it ends
    bool FStarted = false;          // start-up finished: spelling is set up from then on
    bool FSpellingReported = false; // after the first set-up, every change of spelling is logged
    TNodeCanvas* FCanvas = nullptr;

    QMenu* FFileMenu = nullptr;
    QAction* FRecentHeading = nullptr;
    QAction* FGameScriptAction = nullptr;
    QAction* FUndoAction = nullptr;
    QAction* FRedoAction = nullptr;
    QAction* FGridAction = nullptr;
    QAction* FSnapAction = nullptr;
    QAction* FMinimapAction = nullptr;
    QActionGroup* FThemeGroup = nullptr;
    QList<QAction*> FThemeActions;
    QToolBar* FMainToolbar = nullptr;
    QList<QLabel*> FStatusPanels;

    QSplitter* FVerticalSplitter = nullptr;
    QWidget* FLogPanel = nullptr;
    QPlainTextEdit* FLog = nullptr;
    QTreeWidget* FTree = nullptr;
    QTabWidget* FRightPages = nullptr;

    QLabel* FNodeIDValue = nullptr;
    QLabel* FNodeTypeValue = nullptr;
    QLineEdit* FSpeakerEdit = nullptr;
    QPlainTextEdit* FTextMemo = nullptr;
    std::unique_ptr<TNodeTextBox> FTextBox;
    QLabel* FOptionsValue = nullptr;
    QPushButton* FEditPropertiesButton = nullptr;
    QPushButton* FStartNodeButton = nullptr;

    QLineEdit* FProjectNameEdit = nullptr;
    QLineEdit* FNPCNameEdit = nullptr;
    QLineEdit* FNPCScriptEdit = nullptr;
    QLineEdit* FAuthorEdit = nullptr;
    QLineEdit* FVersionEdit = nullptr;
    QLineEdit* FStartNodeEdit = nullptr;
    QPlainTextEdit* FDescriptionMemo = nullptr;
    QLabel* FStatisticsLabel = nullptr;

    QLabel* FZoomLabel = nullptr;
    QLabel* FNodesLabel = nullptr;
};
