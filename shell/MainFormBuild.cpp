// The main window's controls: menu, toolbars, side panels, log panel,
// canvas area and status bar, built in code.

#include "shell/MainForm.h"

#include "canvas/NodeCanvas.h"
#include "editors/SpellUnderline.h"
#include "shell/CaptionFit.h"
#include "shell/CaptionIcons.h"
#include "shell/NodeTextBox.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Widgets that keep a fixed distance to their parent's right edge.
const char* const StretchMarginProperty = "tlwRightMargin";

// Creates a label placed by pixel rectangle rather than by a layout. A pointSize of 0 keeps the
// inherited font size, while bold is always written, so passing false clears any inherited bold.
// For example, AddLabel(page, "Node ID:", QRect(4, 6, 72, 16), 7) gives a 7-point, non-bold
// caption at x 4, y 6.
QLabel* AddLabel(QWidget* parent, const QString& text, QRect geometry, int pointSize = 0, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    QFont f = label->font();
    if (pointSize > 0)
        f.setPointSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

// Builds the 8-point bold heading that sits above a side panel. It has no geometry because the
// panel's vertical layout places it, and the contents margins give the text room from the panel's
// edges.
QLabel* PanelTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont f = title->font();
    f.setPointSize(8);
    f.setBold(true);
    title->setFont(f);
    title->setContentsMargins(4, 4, 2, 4);
    return title;
}

// Only records the margin as a dynamic property on the widget; nothing is resized here.
// FitCaptions reads the property back when it works out how wide a property page must stay.
void StretchToRight(QWidget* w, int margin) { w->setProperty(StretchMarginProperty, margin); }

// Every splitter here gets a 4-pixel handle and refuses to collapse a child to zero, so a panel
// dragged small stops at its minimum size instead of vanishing.
QSplitter* Splitter(Qt::Orientation orientation, QWidget* parent)
{
    auto* splitter = new QSplitter(orientation, parent);
    splitter->setHandleWidth(4);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

}

// Wraps the member-function pointer in a std::function that captures this and the pointer, then
// hands it to the other overload, so both kinds of command end up connected the same way.
QAction* TMainForm::AddAction(QMenu* menu, const QString& objectName, const QString& caption,
                              const QKeySequence& key, void (TMainForm::*command)())
{
    return AddAction(menu, objectName, caption, key, std::function<void()>([this, command] { (this->*command)(); }));
}

// Every menu entry is built here. An empty key sets no shortcut at all. A window-wide shortcut
// context lets the key work wherever the focus is inside the main window, not only while the menu
// is open. Each trigger goes through RunCommand, so an unexpected error ends in the error box
// rather than escaping the event loop.
QAction* TMainForm::AddAction(QMenu* menu, const QString& objectName, const QString& caption,
                              const QKeySequence& key, const std::function<void()>& command)
{
    auto* action = menu->addAction(caption);
    action->setObjectName(objectName);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // An empty std::function tests false, so entries built without a command, such as the Recent
    // Projects heading, get no connection.
    if (command)
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    return action;
}

// The pixel-placed counterpart of AddAction for push buttons: the click runs the member command
// inside RunCommand.
QPushButton* TMainForm::AddButton(QWidget* parent, const QString& objectName, const QString& caption,
                                  QRect geometry, void (TMainForm::*command)())
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    connect(button, &QPushButton::clicked, this, [this, command] { RunCommand([this, command] { (this->*command)(); }); });
    return button;
}

// The call order fixes the menu bar's order: File, Edit, View and Project, then Tools, Import and
// Help from BuildOtherMenus.
void TMainForm::BuildMenu()
{
    BuildFileMenu();
    BuildEditMenu();
    BuildViewMenu();
    BuildProjectMenu();
    BuildOtherMenus();
}

// The Game Script action is kept in FGameScriptAction because BuildProjectMenu adds the same
// action to the Export submenu. Recent entries are built later and go below the heading that ends
// this menu.
void TMainForm::BuildFileMenu()
{
    FFileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    FFileMenu->setObjectName(QStringLiteral("miFile"));
    AddAction(FFileMenu, QStringLiteral("miNewProject"), QStringLiteral("&New Project"), QKeySequence(QStringLiteral("Ctrl+N")), &TMainForm::NewProject);
    AddAction(FFileMenu, QStringLiteral("miOpenProject"), QStringLiteral("&Open Project..."), QKeySequence(QStringLiteral("Ctrl+O")), &TMainForm::OpenProject);
    AddAction(FFileMenu, QStringLiteral("miSave"), QStringLiteral("&Save"), QKeySequence(QStringLiteral("Ctrl+S")), [this] { SaveProject(false); });
    AddAction(FFileMenu, QStringLiteral("miSaveAs"), QStringLiteral("Save &As..."), QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] { SaveProject(true); });
    FFileMenu->addSeparator();
    FGameScriptAction = AddAction(FFileMenu, QStringLiteral("miExportGameScript"), QStringLiteral("Export &Game Script..."), QKeySequence(), &TMainForm::ExportGameScript);
    AddAction(FFileMenu, QStringLiteral("miExportVoiceScript"), QStringLiteral("Export &Voice Script..."), QKeySequence(), &TMainForm::ExportVoiceScript);
    FFileMenu->addSeparator();
    // Exit only asks the window to close, so the close goes through closeEvent, the same as
    // closing the window by its frame.
    AddAction(FFileMenu, QStringLiteral("miExit"), QStringLiteral("E&xit"), QKeySequence(QStringLiteral("Alt+F4")), [this] { close(); });
    FFileMenu->addSeparator();
    // The heading is given an empty command, so it is a caption only; it is disabled straight
    // after so it cannot be chosen.
    FRecentHeading = AddAction(FFileMenu, QStringLiteral("miRecentProjects"), QStringLiteral("Recent Projects"), QKeySequence(), std::function<void()>());
    FRecentHeading->setEnabled(false);
    FFileMenu->addSeparator();   // removed when the recent entries are first built
}

// Undo and Redo are kept in members so their enabled state can follow the undo history.
void TMainForm::BuildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("miEdit"));
    FUndoAction = AddAction(edit, QStringLiteral("miUndo"), QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z")), &TMainForm::Undo);
    FRedoAction = AddAction(edit, QStringLiteral("miRedo"), QStringLiteral("&Redo"), QKeySequence(QStringLiteral("Ctrl+Y")), &TMainForm::Redo);
    edit->addSeparator();
    AddAction(edit, QStringLiteral("miSelectAll"), QStringLiteral("Select &All"), QKeySequence(QStringLiteral("Ctrl+A")), &TMainForm::SelectAll);
    AddAction(edit, QStringLiteral("miDeleteSelected"), QStringLiteral("&Delete Selected"), QKeySequence(Qt::Key_Delete), &TMainForm::DeleteSelected);
    edit->addSeparator();
    AddAction(edit, QStringLiteral("miAutoLayout"), QStringLiteral("Auto-Layout Nodes"), QKeySequence(), &TMainForm::AutoLayoutNodes);
    edit->addSeparator();
    AddAction(edit, QStringLiteral("miFindReplace"), QStringLiteral("&Find and Replace..."), QKeySequence(QStringLiteral("Ctrl+Shift+F")), &TMainForm::FindAndReplace);
    // Ctrl+G stays Show Grid.
    AddAction(edit, QStringLiteral("miGoToNode"), QStringLiteral("&Go to Node..."), QKeySequence(QStringLiteral("Ctrl+J")), &TMainForm::GoToNode);

    // Keys the window maps itself, next to the menu shortcuts.
    auto* editKey = new QAction(this);
    // QAction's default shortcut context is the window, so these two keys work anywhere in the
    // main window even though neither appears in a menu.
    editKey->setObjectName(QStringLiteral("actEditProperties"));
    editKey->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    connect(editKey, &QAction::triggered, this, [this] { RunCommand([this] { EditNodeProperties(); }); });
    // The action must be added to the window for its shortcut to be active at all; an action that
    // belongs to no widget receives no key presses.
    addAction(editKey);
    auto* deleteKey = new QAction(this);
    deleteKey->setObjectName(QStringLiteral("actCtrlDelete"));
    // Ctrl+Del runs the same DeleteSelected command as the Delete key in the Edit menu.
    deleteKey->setShortcut(QKeySequence(QStringLiteral("Ctrl+Del")));
    connect(deleteKey, &QAction::triggered, this, [this] { RunCommand([this] { DeleteSelected(); }); });
    addAction(deleteKey);
}

// The grid, snap and minimap entries start checked to match the canvas, which BuildCanvasArea
// creates with all three turned on. Themes live in an exclusive action group, so checking one
// unchecks the others.
void TMainForm::BuildViewMenu()
{
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("miView"));
    FGridAction = AddAction(view, QStringLiteral("miShowGrid"), QStringLiteral("Show &Grid"), QKeySequence(QStringLiteral("Ctrl+G")), &TMainForm::ToggleGrid);
    FSnapAction = AddAction(view, QStringLiteral("miSnapToGrid"), QStringLiteral("&Snap to Grid"), QKeySequence(QStringLiteral("Ctrl+Shift+G")), &TMainForm::ToggleSnap);
    FMinimapAction = AddAction(view, QStringLiteral("miShowMinimap"), QStringLiteral("Show &Minimap"), QKeySequence(), &TMainForm::ToggleMinimap);
    for (QAction* a : { FGridAction, FSnapAction, FMinimapAction }) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    view->addSeparator();
    QMenu* themes = view->addMenu(QStringLiteral("&Terminal Theme"));
    themes->setObjectName(QStringLiteral("miTerminalTheme"));
    FThemeGroup = new QActionGroup(this);
    FThemeGroup->setExclusive(true);
    // Each entry carries a disc in its theme's colour.
    const QStringList captions = { QStringLiteral("Amber Terminal (Classic)"), QStringLiteral("Green Phosphor"),
                                   QStringLiteral("Cyan Digital"), QStringLiteral("Red Alert"),
                                   QStringLiteral("Vault-Tec White") };
    // Each entry's tag is cast straight to TThemeStyle, so the captions must stay in the enum's
    // order. Tag 0, Amber, starts checked.
    for (int tag = 0; tag < captions.size(); ++tag) {
        QAction* a = themes->addAction(CaptionIcons::ThemeSwatch(TThemeStyle(tag)), captions[tag]);
        a->setObjectName(QStringLiteral("miTheme%1").arg(tag));
        a->setData(tag);
        a->setCheckable(true);
        a->setChecked(tag == 0);
        FThemeGroup->addAction(a);
        FThemeActions << a;
        connect(a, &QAction::triggered, this,
                [this, tag] { RunCommand([this, tag] { ChangeTheme(TThemeStyle(tag)); }); });
    }
    view->addSeparator();
    // Zoom changes only the canvas's view, and each zoom command calls UpdateCounters itself right
    // after. Ctrl+F is Fit All here; Find and Replace uses Ctrl+Shift+F.
    AddAction(view, QStringLiteral("miZoomIn"), QStringLiteral("Zoom In"), QKeySequence(QStringLiteral("Ctrl+=")), [this] { FCanvas->ZoomIn(); UpdateCounters(); });
    AddAction(view, QStringLiteral("miZoomOut"), QStringLiteral("Zoom Out"), QKeySequence(QStringLiteral("Ctrl+-")), [this] { FCanvas->ZoomOut(); UpdateCounters(); });
    AddAction(view, QStringLiteral("miFitAll"), QStringLiteral("Fit All Nodes"), QKeySequence(QStringLiteral("Ctrl+F")), [this] { FCanvas->FitAll(); UpdateCounters(); });
}

// Entries with a key, such as Preview and Validation, can also be reached from the keyboard; the
// Export submenu collects the file exports.
void TMainForm::BuildProjectMenu()
{
    QMenu* project = menuBar()->addMenu(QStringLiteral("&Project"));
    project->setObjectName(QStringLiteral("miProject"));
    AddAction(project, QStringLiteral("miPreview"), QStringLiteral("&Preview Dialogue..."), QKeySequence(QStringLiteral("Ctrl+P")), &TMainForm::PreviewDialogue);
    project->addSeparator();
    AddAction(project, QStringLiteral("miFloatMessages"), QStringLiteral("Float &Message Editor..."), QKeySequence(), &TMainForm::FloatMessageEditor);
    AddAction(project, QStringLiteral("miLocalization"), QStringLiteral("&Localization Manager..."), QKeySequence(), &TMainForm::LocalizationManager);
    AddAction(project, QStringLiteral("miTranslations"), QStringLiteral("&Translations..."), QKeySequence(), &TMainForm::TranslationsWindow);
    AddAction(project, QStringLiteral("miScriptEditor"), QStringLiteral("Script &Editor..."), QKeySequence(), &TMainForm::ScriptEditor);
    project->addSeparator();
    AddAction(project, QStringLiteral("miValidation"), QStringLiteral("&Validation && Analysis..."), QKeySequence(QStringLiteral("Ctrl+Shift+V")), &TMainForm::ValidationAnalysis);
    AddAction(project, QStringLiteral("miStatistics"), QStringLiteral("S&tatistics..."), QKeySequence(), &TMainForm::Statistics);
    project->addSeparator();
    QMenu* exports = project->addMenu(QStringLiteral("&Export"));
    exports->setObjectName(QStringLiteral("miExport"));
    AddAction(exports, QStringLiteral("miExportJSON"), QStringLiteral("Export as &JSON..."), QKeySequence(), &TMainForm::ExportJSON);
    AddAction(exports, QStringLiteral("miExportMSG"), QStringLiteral("Export as .&MSG File..."), QKeySequence(), &TMainForm::ExportMSG);
    AddAction(exports, QStringLiteral("miExportSSL"), QStringLiteral("Export as .&SSL Script..."), QKeySequence(), &TMainForm::ExportSSL);
    AddAction(exports, QStringLiteral("miExportFMF"), QStringLiteral("Export as .&FMF File..."), QKeySequence(), &TMainForm::ExportFMF);
    // The same QAction object appears in both menus, so its single connection made in
    // BuildFileMenu serves either entry.
    exports->addAction(FGameScriptAction);   // the File menu's command, beside the other exports too
    exports->addSeparator();
    AddAction(exports, QStringLiteral("miExportPackage"), QStringLiteral("Export &Engine Package..."), QKeySequence(), &TMainForm::ExportEnginePackage);
    exports->addSeparator();
    AddAction(exports, QStringLiteral("miExportMod"), QStringLiteral("Export &Mod Package..."), QKeySequence(), &TMainForm::ExportModPackage);
}

// The Tools menu holds a nested Tools submenu for the sprite generator; Spelling sits directly in
// the outer menu and is bound to F7.
void TMainForm::BuildOtherMenus()
{
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("miTools"));
    QMenu* toolsSub = tools->addMenu(QStringLiteral("&Tools"));
    toolsSub->setObjectName(QStringLiteral("miToolsSub"));
    AddAction(toolsSub, QStringLiteral("miAISprite"), QStringLiteral("AI &Sprite Generator..."), QKeySequence(), &TMainForm::AISpriteGenerator);
    AddAction(tools, QStringLiteral("miSpelling"), QStringLiteral("S&pelling..."), QKeySequence(Qt::Key_F7), &TMainForm::Spelling);

    QMenu* import = menuBar()->addMenu(QStringLiteral("&Import"));
    import->setObjectName(QStringLiteral("miImport"));
    AddAction(import, QStringLiteral("miImportSSL"), QStringLiteral("Import from .&SSL Script..."), QKeySequence(), &TMainForm::ImportSSL);
    AddAction(import, QStringLiteral("miImportMSG"), QStringLiteral("Import from .&MSG File..."), QKeySequence(), &TMainForm::ImportMSG);
    AddAction(import, QStringLiteral("miImportFMF"), QStringLiteral("Import from .&FMF File..."), QKeySequence(), &TMainForm::ImportFMF);
    AddAction(import, QStringLiteral("miImportGameScript"), QStringLiteral("Import &Game Script and Messages..."), QKeySequence(), &TMainForm::ImportGameScript);
    import->addSeparator();
    AddAction(import, QStringLiteral("miAIDialogue"), QStringLiteral("AI &Dialogue Generator..."), QKeySequence(), &TMainForm::AIDialogueGenerator);
    AddAction(import, QStringLiteral("miAIDialogueTree"), QStringLiteral("AI &Dialogue Tree..."), QKeySequence(), &TMainForm::AIDialogueTree);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("miHelp"));
    AddAction(help, QStringLiteral("miSettings"), QStringLiteral("&Settings..."), QKeySequence(), &TMainForm::Settings);
    AddAction(help, QStringLiteral("miAbout"), QStringLiteral("&About Tallowin"), QKeySequence(), &TMainForm::About);
}

// Builds four fixed-width status panels of 260, 200, 200 and 200 pixels. FStatusPanels keeps them
// in that order, so an index into it picks one panel. Disabling the size grip keeps the last
// panel's width exact.
void TMainForm::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    for (int width : { 260, 200, 200, 200 }) {
        auto* panel = new QLabel(bar);
        panel->setFixedWidth(width);
        panel->setProperty("tlwStatusPanel", true);
        bar->addWidget(panel);
        FStatusPanels << panel;
    }
}

// The main tool bar cannot be moved or floated. Its captions sit beside their pictures, and
// ApplyCaptionIcons sets those pictures later.
void TMainForm::BuildMainToolbar()
{
    FMainToolbar = new QToolBar(QStringLiteral("Main"), this);
    FMainToolbar->setObjectName(QStringLiteral("tbMain"));
    FMainToolbar->setMovable(false);
    FMainToolbar->setFloatable(false);
    FMainToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, FMainToolbar);

    struct TButton { const char* name; const char* caption; const char* hint; std::function<void()> run; };
    const std::vector<TButton> buttons = {
        { "tbNew", "New", "New Project (Ctrl+N)", [this] { NewProject(); } },
        { "tbOpen", "Open", "Open Project (Ctrl+O)", [this] { OpenProject(); } },
        { "tbSave", "Save", "Save Project (Ctrl+S)", [this] { SaveProject(false); } },
        { nullptr, nullptr, nullptr, nullptr },
        { "tbUndo", "Undo", "Undo (Ctrl+Z)", [this] { Undo(); } },
        { "tbRedo", "Redo", "Redo (Ctrl+Y)", [this] { Redo(); } },
        { nullptr, nullptr, nullptr, nullptr },
        { "tbPreview", "Preview", "Preview Dialogue (Ctrl+P)", [this] { PreviewDialogue(); } },
        { nullptr, nullptr, nullptr, nullptr },
        { "tbValidate", "Validate", "Validate Project", [this] { ValidationAnalysis(); } },
        { "tbExport", "Export", "Export Engine Package", [this] { ExportEnginePackage(); } },
        { nullptr, nullptr, nullptr, nullptr },
        { "tbFloatMsgs", "Float Msgs", "Edit Float Messages", [this] { FloatMessageEditor(); } },
        { "tbLocalize", "Localize", "Localization Manager", [this] { LocalizationManager(); } },
    };
    // A row with a null name stands for a separator, which is how the groups in the table above
    // are divided.
    for (const TButton& b : buttons) {
        if (!b.name) {
            FMainToolbar->addSeparator();
            continue;
        }
        QAction* a = FMainToolbar->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromUtf8(b.name));
        a->setToolTip(QString::fromUtf8(b.hint));
        // The table is a local vector that goes away when this method returns, so the command is
        // copied into the lambda instead of being referenced from the table.
        const std::function<void()> run = b.run;
        connect(a, &QAction::triggered, this, [this, run] { RunCommand(run); });
    }
}

// A vertical splitter holds the three side-by-side panels on top and the log below. The stretch
// factors send any extra width to the canvas (index 1) and any extra height to the top area. The
// sizes 220/800/260 and 600/140 are only the starting split.
void TMainForm::BuildMainPanel()
{
    auto* pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    FVerticalSplitter = Splitter(Qt::Vertical, pnlMain);
    FVerticalSplitter->setObjectName(QStringLiteral("splLog"));
    auto* horizontal = Splitter(Qt::Horizontal, FVerticalSplitter);
    horizontal->setObjectName(QStringLiteral("splSides"));
    horizontal->addWidget(BuildLeftPanel());
    horizontal->addWidget(BuildCanvasArea());
    horizontal->addWidget(BuildRightPanel());
    horizontal->setStretchFactor(0, 0);
    horizontal->setStretchFactor(1, 1);
    horizontal->setStretchFactor(2, 0);
    horizontal->setSizes({ 220, 800, 260 });
    FVerticalSplitter->addWidget(horizontal);
    FVerticalSplitter->addWidget(BuildLogPanel());
    FVerticalSplitter->setStretchFactor(0, 1);
    FVerticalSplitter->setStretchFactor(1, 0);
    FVerticalSplitter->setSizes({ 600, 140 });
    layout->addWidget(FVerticalSplitter);
    setCentralWidget(pnlMain);
}

// The panel's minimum height, 26, equals the header strip's fixed height, so the splitter can
// shrink the log down to its header but no further. ShowLogToggleState counts any height of 30 or
// less as collapsed.
QWidget* TMainForm::BuildLogPanel()
{
    FLogPanel = new QWidget;
    FLogPanel->setObjectName(QStringLiteral("pnlBottom"));
    FLogPanel->setMinimumHeight(26);
    auto* layout = new QVBoxLayout(FLogPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new QWidget(FLogPanel);
    strip->setObjectName(QStringLiteral("pnlLogHeader"));
    strip->setFixedHeight(26);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(6, 2, 12, 2);
    stripLayout->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("OUTPUT LOG"), strip);
    QFont f = title->font();
    f.setPointSize(8);
    f.setBold(true);
    title->setFont(f);
    stripLayout->addWidget(title);
    stripLayout->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("Clear"), strip);
    clear->setObjectName(QStringLiteral("btnClearLog"));
    clear->setFixedSize(56, 22);
    connect(clear, &QPushButton::clicked, this, [this] { ClearLog(); });
    stripLayout->addWidget(clear);
    // The chevron has no text; ShowLogToggleState gives it its icon, its tooltip and its
    // accessible name.
    auto* toggle = new QPushButton(strip);   // a drawn chevron
    toggle->setObjectName(QStringLiteral("btnToggleLog"));
    toggle->setFixedSize(36, 22);
    connect(toggle, &QPushButton::clicked, this, [this] { ToggleLogPanel(); });
    stripLayout->addWidget(toggle);
    layout->addWidget(strip);

    FLog = new QPlainTextEdit(FLogPanel);
    FLog->setObjectName(QStringLiteral("memoLog"));
    FLog->setReadOnly(true);
    FLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    FLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Courier New"), 8);
    mono.setStyleHint(QFont::Monospace);
    FLog->setFont(mono);
    layout->addWidget(FLog, 1);
    // The log panel's events reach this window's eventFilter.
    FLogPanel->installEventFilter(this);
    return FLogPanel;
}

// Holds the node tree above a strip of add-node buttons. The tree's clicks, key moves and
// double-clicks each run inside RunCommand.
QWidget* TMainForm::BuildLeftPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlLeft"));
    panel->setMinimumWidth(120);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTitle(QStringLiteral("PROJECT NODES"), panel));

    FTree = new QTreeWidget(panel);
    FTree->setObjectName(QStringLiteral("tvProject"));
    FTree->setHeaderHidden(true);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setUniformRowHeights(true);
    FTree->setAutoScroll(false);   // following the selection opens no group (see SyncTreeSelection)
    connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { RunCommand([this, item] { TreeItemClicked(item); }); });
    // Arrow keys in the tree select as clicks do. Only while the tree has the
    // focus: a rebuild moves the current item too, and that is no choice of
    // the user's. Items that name no node (root, groups) select nothing.
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (FTree->hasFocus() && item)
            RunCommand([this, item] { TreeItemClicked(item); });
    });
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { RunCommand([this, item] { TreeItemDoubleClicked(item); }); });
    layout->addWidget(FTree, 1);

    auto* strip = new QWidget(panel);
    strip->setObjectName(QStringLiteral("pnlAddNode"));
    strip->setFixedHeight(108);
    AddLabel(strip, QStringLiteral("ADD NODE:"), QRect(4, 2, 100, 14), 7, true);
    struct TAdd { const char* caption; TNodeType type; };
    const TAdd adds[] = { { "+ NPC Dialogue", ntNPCDialogue }, { "+ Player Reply", ntPlayerReply },
                          { "+ Conditional", ntConditional }, { "+ Script Node", ntScript },
                          { "+ End Dialogue", ntEndDialogue }, { "+ Comment", ntComment } };
    // The buttons form two columns at x 2 and x 104, in rows 26 pixels apart starting at y 18. For
    // example, i = 3 gives x 104 and y 18 + 26 × 1 = 44. FitCaptions later reflows the columns to
    // the widest caption.
    for (int i = 0; i < 6; ++i) {
        auto* button = new QToolButton(strip);
        // The object name and the tag property both carry the node type's number, so a button can
        // be tied to its type without reading its caption.
        button->setObjectName(QStringLiteral("btnAdd%1").arg(int(adds[i].type)));
        button->setText(QString::fromUtf8(adds[i].caption));
        button->setAutoRaise(true);
        button->setProperty("tag", int(adds[i].type));
        button->setGeometry(i % 2 == 0 ? 2 : 104, 18 + 26 * (i / 2), 96, 24);
        const TNodeType type = adds[i].type;
        connect(button, &QToolButton::clicked, this, [this, type] { RunCommand([this, type] { AddNodeOfType(type); }); });
    }
    layout->addWidget(strip);
    return panel;
}

QWidget* TMainForm::BuildRightPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlRight"));
    panel->setMinimumWidth(120);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTitle(QStringLiteral("PROPERTIES"), panel));
    FRightPages = new QTabWidget(panel);
    FRightPages->setObjectName(QStringLiteral("pcProperties"));
    FRightPages->addTab(BuildNodeInfoPage(), QStringLiteral("Node"));
    FRightPages->addTab(BuildProjectInfoPage(), QStringLiteral("Project"));
    layout->addWidget(FRightPages, 1);
    return panel;
}

// Controls are placed by pixel. The text caption and the memo are marked to stretch to the right
// edge with an 8-pixel margin. TNodeTextBox is given the memo and its caption.
QWidget* TMainForm::BuildNodeInfoPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsNodeInfo"));
    page->installEventFilter(this);
    const QString none(MainFormText::NoValue);
    AddLabel(page, QStringLiteral("Node ID:"), QRect(4, 6, 72, 16), 7);
    FNodeIDValue = AddLabel(page, none, QRect(78, 6, 160, 16));
    FNodeIDValue->setObjectName(QStringLiteral("lblNodeID"));
    AddLabel(page, QStringLiteral("Type:"), QRect(4, 24, 72, 16), 7);
    FNodeTypeValue = AddLabel(page, none, QRect(78, 24, 160, 16));
    FNodeTypeValue->setObjectName(QStringLiteral("lblNodeType"));
    AddLabel(page, QStringLiteral("Speaker:"), QRect(4, 42, 72, 16), 7);
    FSpeakerEdit = new QLineEdit(page);
    FSpeakerEdit->setObjectName(QStringLiteral("edtSpeaker"));
    FSpeakerEdit->setGeometry(78, 40, 170, 22);
    QLabel* textCaption = AddLabel(page, QStringLiteral("Text:"), QRect(4, 68, 240, 14), 7);
    textCaption->setObjectName(QStringLiteral("lblNodeTextCaption"));
    StretchToRight(textCaption, 8);
    FTextMemo = new QPlainTextEdit(page);
    FTextMemo->setObjectName(QStringLiteral("memoNodeText"));
    FTextMemo->setGeometry(4, 82, 240, 90);
    FTextMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    FTextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TSpellUnderline::Attach(FTextMemo);
    StretchToRight(FTextMemo, 8);
    FTextBox = std::make_unique<TNodeTextBox>(FTextMemo, textCaption);
    AddLabel(page, QStringLiteral("Options:"), QRect(4, 176, 72, 16), 7);
    FOptionsValue = AddLabel(page, QStringLiteral("0"), QRect(78, 176, 160, 16));
    FOptionsValue->setObjectName(QStringLiteral("lblOptions"));
    FEditPropertiesButton = AddButton(page, QStringLiteral("btnEditProperties"), QStringLiteral("Open Full Properties..."),
                                      QRect(4, 196, 240, 28), &TMainForm::EditNodeProperties);
    FStartNodeButton = AddButton(page, QStringLiteral("btnSetStart"), MainFormText::StartButtonCaption(false),
                                 QRect(4, 230, 240, 28), &TMainForm::SetAsStartNode);
    // textChanged fires on any change to a field's text, including text set by code, not only
    // typing. Both the speaker and the text field lead to NodeFieldsEdited.
    connect(FSpeakerEdit, &QLineEdit::textChanged, this, [this] { RunCommand([this] { NodeFieldsEdited(); }); });
    connect(FTextMemo, &QPlainTextEdit::textChanged, this, [this] { RunCommand([this] { NodeFieldsEdited(); }); });
    return page;
}

// Each field has a label at its y and a line edit 16 pixels below it, and rows are 38 pixels
// apart. For example, Version sits at y 158, so its edit sits at y 174. Every label and edit
// stretches to the right with an 8-pixel margin.
QWidget* TMainForm::BuildProjectInfoPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsProjectInfo"));
    page->installEventFilter(this);
    struct TField { const char* label; const char* name; int y; QLineEdit** edit; };
    const TField fields[] = {
        { "Project Name:", "edtProjectName", 6, &FProjectNameEdit },
        { "NPC Name:", "edtNPCName", 44, &FNPCNameEdit },
        { "NPC Script:", "edtNPCScript", 82, &FNPCScriptEdit },
        { "Author:", "edtAuthor", 120, &FAuthorEdit },
        { "Version:", "edtVersion", 158, &FVersionEdit },
        { "Start Node ID:", "edtStartNode", 196, &FStartNodeEdit },
    };
    for (const TField& f : fields) {
        StretchToRight(AddLabel(page, QString::fromUtf8(f.label), QRect(4, f.y, 80, 16)), 8);
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromUtf8(f.name));
        edit->setGeometry(4, f.y + 16, 240, 22);
        StretchToRight(edit, 8);
        *f.edit = edit;
    }
    StretchToRight(AddLabel(page, QStringLiteral("Description:"), QRect(4, 236, 80, 14), 7), 8);
    FDescriptionMemo = new QPlainTextEdit(page);
    FDescriptionMemo->setObjectName(QStringLiteral("memoDescription"));
    FDescriptionMemo->setGeometry(4, 250, 240, 60);
    FDescriptionMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    FDescriptionMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StretchToRight(FDescriptionMemo, 8);
    FStatisticsLabel = AddLabel(page, QStringLiteral("Nodes: 0  |  Options: 0"), QRect(4, 312, 250, 16), 7);
    FStatisticsLabel->setObjectName(QStringLiteral("lblStats"));
    StretchToRight(FStatisticsLabel, 4);
    AddButton(page, QStringLiteral("btnApplyProject"), QStringLiteral("Apply Project Info"), QRect(4, 330, 240, 28),
              &TMainForm::ApplyProjectInfo);
    return page;
}

// The canvas starts with grid, snap and minimap turned on, matching the View menu entries that
// BuildViewMenu creates already checked.
QWidget* TMainForm::BuildCanvasArea()
{
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("pnlCanvasHost"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildCanvasToolbar());
    FCanvas = new TNodeCanvas(host);
    FCanvas->setObjectName(QStringLiteral("NodeCanvas"));
    FCanvas->SetShowGrid(true);
    FCanvas->SetSnapToGrid(true);
    FCanvas->SetShowMinimap(true);
    FCanvas->setMinimumSize(200, 150);

    layout->addWidget(FCanvas, 1);
    return host;
}

// The left part is a fixed 400 pixels wide, with buttons at fixed x positions and the zoom label
// at x 294. A stretch pushes the 200-pixel counters panel to the right.
QWidget* TMainForm::BuildCanvasToolbar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("pnlCanvasToolbar"));
    bar->setFixedHeight(32);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* left = new QWidget(bar);
    left->setObjectName(QStringLiteral("pnlCanvasButtons"));
    left->setFixedWidth(400);
    struct TTool { const char* name; const char* caption; const char* hint; int x; std::function<void()> run; };
    const std::vector<TTool> tools = {
        { "btnZoomIn", "+", "Zoom In (Ctrl+=)", 4, [this] { FCanvas->ZoomIn(); UpdateCounters(); } },
        { "btnZoomOut", "-", "Zoom Out (Ctrl+-)", 42, [this] { FCanvas->ZoomOut(); UpdateCounters(); } },
        { "btnZoomReset", "1:1", "Reset Zoom (Ctrl+0)", 80, [this] { FCanvas->ZoomReset(); UpdateCounters(); } },
        { "btnFitAll", "", "Fit All (Ctrl+F)", 118, [this] { FCanvas->FitAll(); UpdateCounters(); } },
        { "btnAutoLayout", "", "Auto-Layout Nodes", 164, [this] { AutoLayoutNodes(); } },
        { "btnToggleGrid", "", "Toggle Grid", 210, [this] { ToggleGrid(); } },
        { "btnToggleMinimap", "", "Toggle Minimap", 248, [this] { ToggleMinimap(); } },
    };
    for (const TTool& t : tools) {
        auto* button = new QToolButton(left);
        button->setObjectName(QString::fromUtf8(t.name));
        button->setText(QString::fromUtf8(t.caption));
        button->setToolTip(QString::fromUtf8(t.hint));
        button->setAutoRaise(true);
        button->setGeometry(t.x, 4, 36, 24);
        // Picture-only buttons are named by their hint without the shortcut.
        button->setAccessibleName(QString::fromUtf8(t.hint).section(QStringLiteral(" ("), 0, 0));
        const std::function<void()> run = t.run;
        connect(button, &QToolButton::clicked, this, [this, run] { RunCommand(run); });
    }
    FZoomLabel = AddLabel(left, QStringLiteral("Zoom: 100%"), QRect(294, 8, 100, 16), 8);
    FZoomLabel->setObjectName(QStringLiteral("lblZoom"));
    layout->addWidget(left);
    layout->addStretch(1);

    auto* right = new QWidget(bar);
    right->setObjectName(QStringLiteral("pnlCanvasCounters"));
    right->setFixedWidth(200);
    FNodesLabel = AddLabel(right, QStringLiteral("Nodes: 0  |  Selected: 0"), QRect(4, 8, 192, 16), 8);
    FNodesLabel->setObjectName(QStringLiteral("lblNodes"));
    // Kept at the right edge by hand, outside the layout: a narrow window
    // hides the counters (the status bar counts the nodes too) rather than
    // cutting them or the side panels.
    bar->installEventFilter(this);
    return bar;
}

// The canvas gets the document first, then its selection, double-click and connection events are
// routed through RunCommand. Its log messages go straight into the window's log.
void TMainForm::ConnectCanvas()
{
    FCanvas->SetDocument(FDocument);
    connect(FCanvas, &TNodeCanvas::OnNodeSelect, this,
            [this](const QString& id) { RunCommand([this, id] { CanvasNodeSelected(id); }); });
    connect(FCanvas, &TNodeCanvas::OnNodeDblClick, this,
            [this](const QString& id) { RunCommand([this, id] { CanvasNodeDoubleClicked(id); }); });
    connect(FCanvas, &TNodeCanvas::OnConnectionMade, this, [this](const QString& from, const QString& to, int opt) {
        RunCommand([this, from, to, opt] { CanvasConnectionMade(from, to, opt); });
    });
    connect(FCanvas, &TNodeCanvas::OnLog, this, [this](const QString& msg) { AddLog(msg); });
}

// Colours every drawn picture in the current theme's primary text colour. Controls are looked up
// by object name, and a name with no match is skipped. The preview picture goes on both the
// toolbar button and the Project menu entry.
void TMainForm::ApplyCaptionIcons()
{
    const TTLWTheme& t = TThemeManager::Current();
    const QColor text(ColorRed(t.TextPrimary), ColorGreen(t.TextPrimary), ColorBlue(t.TextPrimary));
    struct TPicture { const char* name; TCaptionIcon icon; };
    const TPicture actions[] = { { "tbPreview", ciPreview }, { "tbValidate", ciValidate }, { "tbExport", ciExport },
                                 { "miPreview", ciPreview } };
    for (const TPicture& p : actions)
        if (auto* a = findChild<QAction*>(QString::fromLatin1(p.name)))
            a->setIcon(CaptionIcons::Make(p.icon, text));
    const TPicture buttons[] = { { "btnFitAll", ciFitAll }, { "btnAutoLayout", ciAutoLayout },
                                 { "btnToggleGrid", ciGrid }, { "btnToggleMinimap", ciMinimap },
                                 { "btnSetStart", ciStartNode } };
    for (const TPicture& p : buttons)
        if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(p.name))) {
            b->setIcon(CaptionIcons::Make(p.icon, text));
            b->setIconSize(QSize(16, 16));
        }
    // The log toggle's chevron is drawn in the theme's colour too, so it is redrawn together with
    // the other pictures.
    ShowLogToggleState();
}

// Expects the add-node strip and both property pages to exist already, so it can run only after
// BuildMainPanel; the strip lookup is used without a check.
void TMainForm::FitCaptions()
{
    // The add-node buttons: two columns as wide as the widest caption.
    auto* strip = findChild<QWidget*>(QStringLiteral("pnlAddNode"));
    const QList<QToolButton*> adds = strip->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    // The width passed in, 96, is the width the buttons were built with. With a resulting width of
    // 110, the second column moves to x 2 + 110 + 6 = 118 and the left panel's minimum becomes
    // max(120, 230) = 230. With 96, the second column stays at 104 and the minimum is 202.
    const int width = CaptionFit::WidestOf(QList<QWidget*>(adds.cbegin(), adds.cend()), 96);
    for (int i = 0; i < adds.size(); ++i)
        adds[i]->setGeometry(i % 2 == 0 ? 2 : 2 + width + 6, adds[i]->y(), width, adds[i]->height());
    findChild<QWidget*>(QStringLiteral("pnlLeft"))->setMinimumWidth(qMax(120, 2 * width + 6 + 4));
    // The property pages place their controls by pixel: a page is never
    // made smaller than what it holds, so the splitters shrink the canvas
    // and the log instead.
    for (QWidget* page : { FRightPages->widget(0), FRightPages->widget(1) }) {
        QSize needed;
        for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QVariant margin = child->property(StretchMarginProperty);
            // A stretching child keeps only its left offset, 40 pixels of itself and its margin.
            // For example, the description memo at x 4 with margin 8 needs 52. A fixed child needs
            // its right edge plus 5: the 240-wide button at x 4 has right edge 243, so it needs
            // 248.
            const int right = margin.isValid() ? child->x() + 40 + margin.toInt() : child->geometry().right() + 5;
            // The height needed is the lowest bottom edge plus 7. On the Project page, the Apply
            // button at y 330 with height 28 has bottom 357, so the page keeps at least 364
            // pixels.
            needed = needed.expandedTo(QSize(right, child->geometry().bottom() + 7));
        }
        page->setMinimumSize(needed);
    }
}

// Called from ApplyCaptionIcons, which can run before the log panel exists; the early return
// covers that. The tooltip names what a click will do, not the current state, and the accessible
// name repeats it.
void TMainForm::ShowLogToggleState()
{
    auto* toggle = findChild<QPushButton*>(QStringLiteral("btnToggleLog"));
    if (!toggle)
        return;
    const TTLWTheme& t = TThemeManager::Current();
    const QColor text(ColorRed(t.TextPrimary), ColorGreen(t.TextPrimary), ColorBlue(t.TextPrimary));
    // A log shrunk to its 26-pixel header, or to anything up to 30, counts as collapsed, so the
    // chevron then offers to expand it.
    const bool collapsed = FLogPanel->height() <= 30;
    toggle->setIcon(CaptionIcons::Make(collapsed ? ciExpand : ciCollapse, text));
    toggle->setToolTip(collapsed ? QStringLiteral("Show Output Log") : QStringLiteral("Hide Output Log"));
    toggle->setAccessibleName(toggle->toolTip());
}

// The steps run in order. The theme is applied first, then the tool bar's fixed height is
// restored. The pictures are redrawn in the new colours. FitCaptions then re-measures the captions
// against the theme's font, and the canvas rebuilds its buffer before repainting.
void TMainForm::ApplyFormTheme()
{
    TThemeManager::ApplyToForm(this);
    // Setting the tool bar's icon size, as the theme does, drops its fixed
    // height back to what its buttons need.
    FMainToolbar->setFixedHeight(MainToolbarHeight);
    ApplyCaptionIcons();
    FitCaptions();
    FCanvas->RebuildBuffer();
    FCanvas->update();
}
