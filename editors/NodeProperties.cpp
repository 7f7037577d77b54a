/*
 * Edits one dialogue node in a modal dialog with four tabs: general fields, player options,
 * conditions and scripts. The constructor builds the widgets, themes them, fills the four node
 * pickers from the project and then loads the node, in that order because each step uses what the
 * one before made. While the user moves between rows, unsaved edits to the shown option, condition
 * or script are kept in maps, options and scripts by address and conditions by row, and StoreAll
 * writes them and the general fields into the node on Apply or OK. Adding, deleting and moving
 * entries, and typing an option's text, change the node at once and then call LiveEdited. The
 * FLoading flag, set through TLoadingGuard, stops signal handlers from treating the form's own
 * filling of fields as user edits.
 */
#include "editors/NodeProperties.h"

#include "editors/ModalFormControls.h"
#include "editors/ModalFormStyle.h"
#include "editors/ModalFormText.h"
#include "editors/SpellUnderline.h"
#include "shell/ThemeManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace ModalFormControls;
using namespace ModalFormStyle;

namespace {

// Every colour and font the form applies comes from the theme manager's current theme, read each
// time ApplyTheme runs.
const TTLWTheme& Theme() { return TThemeManager::Current(); }

// Fixed width of the captions in the grid's first column; captions placed inside the control
// column get 0 and size to their text.
constexpr int CaptionWidth = 110;
// Default width of the general page's wide inputs and memos.
constexpr int ControlWidth = 300;
// Width of most number spinners: reputation, karma, weight, the option requirements and the XP
// reward.
constexpr int SpinWidth = 80;

// Sets a flag for the lifetime of a scope and then puts back the value it had before, not false,
// so guards can nest: a guard inside a Rebuild call made from LoadNode leaves FLoading true until
// LoadNode's own guard ends.
class TLoadingGuard {
public:
    explicit TLoadingGuard(bool& flag) : FFlag(flag), FWas(flag) { FFlag = true; }
    ~TLoadingGuard() { FFlag = FWas; }
private:
    bool& FFlag;
    bool FWas;
};

// With no row selected there is nothing the detail fields could edit. The
// condition count below the condition fields is no input and stays as it is.
void EnableDetails(QWidget* details, bool enabled, const QWidget* notAnInput = nullptr)
{
    // With no exception given, the panel itself is switched, which enables or disables every
    // widget inside it at once.
    if (!notAnInput) {
        details->setEnabled(enabled);
        return;
    }
    // Only direct children are switched here, so the excluded widget keeps its own state; widgets
    // nested deeper follow their direct parent.
    for (QWidget* w : details->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != notAnInput)
            w->setEnabled(enabled);
}

// A condition row was deleted: its kept edits go, those of the rows after
// it move up one place with their rows.
void ForgetConditionRow(std::map<int, TCondition>& kept, int row)
{
    // Builds a new map rather than renumbering in place, because the key of a std::map entry
    // cannot be changed. Example: kept rows {0, 2, 3} with row 2 deleted give {0, 2}, where the
    // new 2 holds what was row 3's edit.
    std::map<int, TCondition> moved;
    for (auto& [index, condition] : kept)
        if (index != row)
            moved.emplace(index > row ? index - 1 : index, std::move(condition));
    kept = std::move(moved);
}

// Lays the widgets out left to right with 6 pixels between them; with stretch the spare width goes
// after the last widget, so each keeps its own width instead of spreading.
QHBoxLayout* Line(std::initializer_list<QWidget*> widgets, bool stretch = true)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    for (QWidget* w : widgets)
        line->addWidget(w);
    if (stretch)
        line->addStretch(1);
    return line;
}

// A message number: 0 is shown as not numbered yet.
QSpinBox* MessageNumberSpin(QWidget* parent, const char* name)
{
    // The range starts at 0 so that the special text below, which a spin box shows at its minimum,
    // stands for the not-numbered value.
    QSpinBox* spin = NamedSpin(parent, name, 0, std::numeric_limits<int>::max(), 100);
    spin->setSpecialValueText(QStringLiteral("(none yet)"));
    spin->setToolTip(QStringLiteral("The line's number in the game's message file. The game export numbers the "
                                    "lines that have none and keeps the numbers already given."));
    return spin;
}

QListWidget* NewList(QWidget* parent, const char* name, int width)
{
    // The list only gets an initial width here; ListAndDetails sets the real split, and 120 is the
    // narrowest the user can drag it to.
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setMinimumWidth(120);
    list->resize(width, list->height());
    return list;
}

QWidget* NewPanel(QWidget* parent, const char* name)
{
    // A bare widget whose object name lets the detail panel be found by name.
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// Captions in the first column, controls in the second.
QGridLayout* CaptionGrid(QWidget* owner, QMargins margins, int rowSpacing)
{
    // The grid becomes owner's layout, with 8 pixels between the caption column and the control
    // column.
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(margins);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(rowSpacing);
    return grid;
}

// The rows keep to the top; the control column takes the spare width.
void CloseCaptionGrid(QGridLayout* grid, int rowCount)
{
    // The empty row after the last one takes all the spare height, which keeps the rows at the
    // top; column 1 takes the spare width.
    grid->setRowStretch(rowCount, 1);
    grid->setColumnStretch(1, 1);
}

// Puts a list left of its details with a splitter between them.
QSplitter* ListAndDetails(QWidget* parent, QListWidget* list, QWidget* details, int listWidth)
{
    // Example: a listWidth of 200 asks for 200 and 600 pixels, which the splitter scales to its
    // real width; stretch factor 1 on the details gives them the extra width when the dialog
    // grows, and neither side can be collapsed to nothing.
    auto* splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(list);
    splitter->addWidget(details);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ listWidth, 800 - listWidth });
    return splitter;
}

}

// Returns false without showing anything when the node or project is null; otherwise runs the
// dialog modally and reports whether it was accepted. Apply stores into the node without closing
// and list edits apply at once, so the node may have changed even when this returns false.
bool TNodePropertiesForm::Execute(QWidget* owner, TDialogueNode* aNode, TDialogueProject* aProject,
                                  std::function<void()> onLiveEdit)
{
    if (!aNode || !aProject)
        return false;
    TNodePropertiesForm form(owner, aNode, aProject, std::move(onLiveEdit));
    return form.exec() == QDialog::Accepted;
}

TNodePropertiesForm::TNodePropertiesForm(QWidget* owner, TDialogueNode* aNode, TDialogueProject* aProject,
                                         std::function<void()> onLiveEdit)
    : QDialog(owner), FNode(aNode), FProject(aProject), FOnLiveEdit(std::move(onLiveEdit))
{
    // ChooseFile goes through this member rather than calling QFileDialog itself; this chooser
    // opens over the form with no start directory.
    FFileChooser = [this](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, QString(), filter);
    };
    setWindowTitle(QStringLiteral("Node Properties"));
    setSizeGripEnabled(true);
    resize(820, 680);
    // Order matters: ApplyTheme walks the widgets BuildControls made, FillPickers fills their
    // combo boxes, and LoadNode needs FPicker from FillPickers to place the node links.
    BuildControls();
    ApplyTheme();
    FillPickers();
    LoadNode();
}

TNodePropertiesForm::~TNodePropertiesForm() = default;

// ---------------------------------------------------------------- building

void TNodePropertiesForm::BuildControls()
{
    // Header band, tab pages and button band stack in one column; only the tabs get a stretch, so
    // they take the spare height.
    QVBoxLayout* root = BareColumn(this);

    const TTitleBand header = TitleBand(this, 44, QStringLiteral("Node Properties"), 14);
    pnlHeader = header.Band;
    lblTitle = header.Title;
    // The Ignored horizontal policy lets a long node title be cut off instead of widening the
    // dialog.
    lblTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    root->addWidget(pnlHeader);

    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    // Each page builder creates and wires its own widgets and stores them in the form's members;
    // this order only sets the order of the tabs.
    tabPages->addTab(BuildGeneralPage(), QStringLiteral("&General"));
    tabPages->addTab(BuildOptionsPage(), QStringLiteral("&Player Options"));
    tabPages->addTab(BuildConditionsPage(), QStringLiteral("Co&nditions"));
    tabPages->addTab(BuildScriptsPage(), QStringLiteral("Sc&ripts"));
    root->addWidget(tabPages, 1);

    pnlButtons = Band(42, this);
    auto* buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->setSpacing(6);
    buttons->addStretch(1);
    btnOK = NamedButton(pnlButtons, "btnOK", QStringLiteral("&OK"), QSize(88, 28));
    btnApply = NamedButton(pnlButtons, "btnApply", QStringLiteral("&Apply"), QSize(88, 28));
    btnCancel = NamedButton(pnlButtons, "btnCancel", QStringLiteral("&Cancel"), QSize(88, 28));
    for (QPushButton* b : { btnOK, btnApply, btnCancel })
        buttons->addWidget(b);
    root->addWidget(pnlButtons);

    connect(btnOK, &QPushButton::clicked, this, &TNodePropertiesForm::accept);
    // Apply stores everything but leaves the dialog open; OK goes through the overridden accept,
    // which stores before closing; Cancel closes without storing what is still only in the fields
    // or the kept maps.
    connect(btnApply, &QPushButton::clicked, this, &TNodePropertiesForm::StoreAll);
    connect(btnCancel, &QPushButton::clicked, this, &TNodePropertiesForm::reject);
}

QLabel* TNodePropertiesForm::AddCaption(QGridLayout* grid, int row, int column, const QString& text, QWidget* buddy)
{
    // Column-0 captions get the fixed CaptionWidth so all controls start in one line. Every
    // caption is recorded in FCaptions so ApplyTheme can colour them together.
    QLabel* label = Caption(text, buddy, column == 0 ? CaptionWidth : 0, grid->parentWidget());
    FCaptions << label;
    grid->addWidget(label, row, column);
    return label;
}

QLabel* TNodePropertiesForm::AddField(QGridLayout* grid, int& row, const QString& caption,
                                      std::initializer_list<QWidget*> widgets)
{
    // The first widget becomes the caption's buddy, so the caption's mnemonic focuses it; the list
    // must not be empty. The caption is returned so a memo's caption can be aligned to the top,
    // and row moves on by one.
    QLabel* label = AddCaption(grid, row, 0, caption, *widgets.begin());
    grid->addLayout(Line(widgets), row++, 1);
    return label;
}

QWidget* TNodePropertiesForm::BuildGeneralPage()
{
    // The page has no parent until addTab in BuildControls takes it.
    auto* page = new QWidget;
    QGridLayout* grid = CaptionGrid(page, QMargins(10, 10, 10, 10), 5);
    int row = 0;
    // Captions that sit inside a control line, such as Quest Flag beside Quest ID; they join
    // FCaptions for theming but get no fixed width.
    auto inlineCaption = [&](const QString& text, QWidget* buddy) {
        QLabel* label = Caption(text, buddy, 0, page);
        FCaptions << label;
        return label;
    };

    cmbNodeType = FixedList(page, "cmbNodeType", NodePropertiesText::NodeTypeItems(), ControlWidth);
    AddField(grid, row, QStringLiteral("Node T&ype:"), { cmbNodeType });

    edtSpeaker = NamedEdit(page, "edtSpeaker", ControlWidth);
    AddField(grid, row, QStringLiteral("&Speaker:"), { edtSpeaker });

    memoText = WrappedMemo(page, "memoText", QSize(ControlWidth, 80));
    TSpellUnderline::Attach(memoText);
    AddField(grid, row, QStringLiteral("&Dialogue Text:"), { memoText })->setAlignment(Qt::AlignRight | Qt::AlignTop);

    memoNotes = WrappedMemo(page, "memoNotes", QSize(ControlWidth, 54));
    AddField(grid, row, QStringLiteral("Not&es:"), { memoNotes })->setAlignment(Qt::AlignRight | Qt::AlignTop);

    edtPortrait = NamedEdit(page, "edtPortrait", ControlWidth);
    btnPortrait = NamedButton(page, "btnPortrait", QStringLiteral("..."), QSize(28, 24));
    AddField(grid, row, QStringLiteral("Portra&it File:"), { edtPortrait, btnPortrait });

    edtVoice = NamedEdit(page, "edtVoice", ControlWidth);
    btnVoice = NamedButton(page, "btnVoice", QStringLiteral("..."), QSize(28, 24));
    AddField(grid, row, QStringLiteral("&Voice File:"), { edtVoice, btnVoice });

    cmbNextNode = EditablePicker(page, "cmbNextNode", ControlWidth);
    AddField(grid, row, QStringLiteral("Ne&xt Node:"), { cmbNextNode });

    edtQuestID = NamedEdit(page, "edtQuestID", 120);
    edtQuestFlag = NamedEdit(page, "edtQuestFlag", 120);
    AddCaption(grid, row, 0, QStringLiteral("&Quest ID:"), edtQuestID);
    // Two inputs share one row: the row's caption goes in column 0 and the second input's caption
    // sits inline between them, in the same Line.
    grid->addLayout(Line({ edtQuestID, inlineCaption(QStringLiteral("Quest F&lag:"), edtQuestFlag), edtQuestFlag }),
                    row++, 1);

    spnReputation = NamedSpin(page, "spnReputation", -1000, 1000, SpinWidth);
    spnKarma = NamedSpin(page, "spnKarma", -1000, 1000, SpinWidth);
    AddCaption(grid, row, 0, QStringLiteral("Rep&utation:"), spnReputation);
    grid->addLayout(Line({ spnReputation, inlineCaption(QStringLiteral("&Karma:"), spnKarma), spnKarma }), row++, 1);

    edtTag = NamedEdit(page, "edtTag", 120);
    spnWeight = NamedSpin(page, "spnWeight", 1, 100, SpinWidth);
    AddCaption(grid, row, 0, QStringLiteral("&Tag:"), edtTag);
    grid->addLayout(Line({ edtTag, inlineCaption(QStringLiteral("&Weight:"), spnWeight), spnWeight }), row++, 1);

    chkStartNode = NamedCheck(page, "chkStartNode", QStringLiteral("Mark as Start Node (&first node in dialogue)"));
    // A check box carries its own caption, so it goes straight into the control column.
    grid->addWidget(chkStartNode, row++, 1);

    memoComment = WrappedMemo(page, "memoComment", QSize(ControlWidth, 60));
    AddField(grid, row, QStringLiteral("Co&mment:"), { memoComment })->setAlignment(Qt::AlignRight | Qt::AlignTop);

    edtCombatScript = NamedEdit(page, "edtCombatScript", ControlWidth);
    AddField(grid, row, QStringLiteral("Com&bat Script:"), { edtCombatScript });

    // The node's place in the game script and its message file.
    spnMsgNumber = MessageNumberSpin(page, "spnMsgNumber");
    edtProcedure = NamedEdit(page, "edtProcedure", 160);
    edtProcedure->setPlaceholderText(QStringLiteral("from the node ID"));
    edtProcedure->setToolTip(QStringLiteral("The name of this node's procedure in the game script; empty = made from "
                                            "the node ID."));
    AddCaption(grid, row, 0, QStringLiteral("Message Number:"), spnMsgNumber);
    grid->addLayout(Line({ spnMsgNumber, inlineCaption(QStringLiteral("Procedure:"), edtProcedure), edtProcedure }),
                    row++, 1);

    CloseCaptionGrid(grid, row);

    // The browse buttons fill their edit only when a file is actually chosen; see ChooseFile.
    connect(btnPortrait, &QPushButton::clicked, this, [this] {
        ChooseFile(edtPortrait, QStringLiteral("Select Portrait Image"),
                   QStringLiteral("Image Files (*.png *.jpg *.bmp *.gif);;All Files (*.*)"));
    });
    connect(btnVoice, &QPushButton::clicked, this, [this] {
        ChooseFile(edtVoice, QStringLiteral("Select Voice Audio"),
                   QStringLiteral("Audio Files (*.wav *.ogg *.mp3);;All Files (*.*)"));
    });
    return page;
}

QFrame* TNodePropertiesForm::BuildToolStrip(QWidget* parent, std::initializer_list<QPushButton*> buttons)
{
    // The buttons were made with the page as parent and are moved into the strip here; the
    // trailing stretch keeps them at the left.
    QFrame* strip = Band(36, parent);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(6);
    for (QPushButton* b : buttons) {
        b->setParent(strip);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return strip;
}

void TNodePropertiesForm::FrameListPage(QWidget* page, QFrame* toolStrip, QListWidget* list, QWidget* details,
                                        int listWidth)
{
    // Relies on the page already having the QVBoxLayout from BareColumn, which each list page's
    // builder sets first; the tool strip goes on top and the split view takes all the spare
    // height.
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    column->addWidget(toolStrip);
    column->addWidget(ListAndDetails(page, list, details, listWidth), 1);
}

void TNodePropertiesForm::ShowSelectedRows(QListWidget* list, void (TNodePropertiesForm::*show)(int))
{
    // Row changes that happen while FLoading is set, as during list rebuilds, are not shown. The
    // row is passed along, but each Show method reads the list's current row itself.
    connect(list, &QListWidget::currentRowChanged, this, [this, show](int row) {
        if (!FLoading)
            (this->*show)(row);
    });
}

QWidget* TNodePropertiesForm::BuildOptionsPage()
{
    auto* page = new QWidget;
    BareColumn(page);
    btnAddOption = NamedButton(page, "btnAddOption", QStringLiteral("+ A&dd Option"), QSize(110, 26));
    btnDeleteOption = NamedButton(page, "btnDeleteOption", QStringLiteral("D&elete"), QSize(70, 26));
    btnOptionUp = NamedButton(page, "btnOptionUp", QStringLiteral("&Up"), QSize(56, 26));
    btnOptionDown = NamedButton(page, "btnOptionDown", QStringLiteral("Do&wn"), QSize(56, 26));
    QFrame* strip = BuildToolStrip(page, { btnAddOption, btnDeleteOption, btnOptionUp, btnOptionDown });

    lstOptions = NewList(page, "lstOptions", 200);
    QWidget* details = NewPanel(page, "pnlOptionDetails");
    // Kept so ShowOption can enable or disable all the option fields at once.
    pnlOptionDetails = details;
    QGridLayout* grid = CaptionGrid(details, QMargins(10, 8, 10, 8), 5);
    int row = 0;

    // Width 0: the edit fills the control column.
    edtOptionText = NamedEdit(details, "edtOptionText", 0);
    AddCaption(grid, row, 0, QStringLiteral("Option Te&xt:"), edtOptionText);
    grid->addWidget(edtOptionText, row++, 1);

    cmbTargetNode = EditablePicker(details, "cmbTargetNode", 240);
    AddField(grid, row, QStringLiteral("&Target Node:"), { cmbTargetNode });

    chkHidden = NamedCheck(details, "chkHidden", QStringLiteral("&Hidden (conditionally shown)"));
    grid->addWidget(chkHidden, row++, 1);

    edtItemReq = NamedEdit(details, "edtItemReq", 200);
    AddField(grid, row, QStringLiteral("&Item Req:"), { edtItemReq });

    spnRepReq = NamedSpin(details, "spnRepReq", -1000, 1000, SpinWidth);
    AddField(grid, row, QStringLiteral("Reputation Re&q:"), { spnRepReq });

    spnKarmaReq = NamedSpin(details, "spnKarmaReq", -1000, 1000, SpinWidth);
    AddField(grid, row, QStringLiteral("&Karma Req:"), { spnKarmaReq });

    // How the option is offered in the game script.
    cmbIntelligence = FixedList(details, "cmbIntelligence", NodePropertiesText::IntelligenceKindItems(), 190);
    spnIntelligence = NamedSpin(details, "spnIntelligence", 1, 10, 56);
    // One tip for both controls, since the combo gives the kind of requirement and the spinner its
    // amount.
    const QString iqTip = QStringLiteral(
        "The intelligence a player needs to be offered this option. The games' average is 4. "
        "\"At most\" makes an option only a dim-witted player sees (the games use at most 3).");
    cmbIntelligence->setToolTip(iqTip);
    spnIntelligence->setToolTip(iqTip);
    cmbReaction = FixedList(details, "cmbReaction", NodePropertiesText::ReactionItems(), 90);
    cmbReaction->setToolTip(QStringLiteral("How the NPC takes this answer: a good, neutral or bad reaction."));
    // Placed inline in the intelligence line, so it is added to FCaptions by hand rather than
    // through AddCaption.
    QLabel* reactionCaption = Caption(QStringLiteral("Reaction:"), cmbReaction, 0, details);
    FCaptions << reactionCaption;
    AddField(grid, row, QStringLiteral("Intelligence Le&vel:"),
             { cmbIntelligence, spnIntelligence, reactionCaption, cmbReaction });

    edtGuard = NamedEdit(details, "edtGuard", 0);
    edtGuard->setPlaceholderText(QStringLiteral("e.g. global_var(GVAR_WELL_QUEST) == 2"));
    edtGuard->setToolTip(QStringLiteral("Offered only while this condition holds in the game. Written into the "
                                        "script exactly as typed; empty = always offered."));
    AddCaption(grid, row, 0, QStringLiteral("Script Guard:"), edtGuard);
    grid->addWidget(edtGuard, row++, 1);

    spnOptionMsg = MessageNumberSpin(details, "spnOptionMsg");
    AddField(grid, row, QStringLiteral("Message Num&ber:"), { spnOptionMsg });

    chkSkillCheck = NamedCheck(details, "chkSkillCheck", QStringLiteral("Requires &Skill Check"));
    grid->addWidget(chkSkillCheck, row++, 1);

    // The skill panel spans both columns. It must be built before the toggled connection below,
    // which needs pnlSkillCheck to exist.
    grid->addWidget(BuildSkillPanel(details), row++, 0, 1, 2);
    CloseCaptionGrid(grid, row);

    FrameListPage(page, strip, lstOptions, details, 200);
    ShowSelectedRows(lstOptions, &TNodePropertiesForm::ShowOption);
    connect(btnAddOption, &QPushButton::clicked, this, &TNodePropertiesForm::AddOptionClicked);
    connect(btnDeleteOption, &QPushButton::clicked, this, &TNodePropertiesForm::DeleteOptionClicked);
    connect(btnOptionUp, &QPushButton::clicked, this, [this] { MoveOptionClicked(-1); });
    connect(btnOptionDown, &QPushButton::clicked, this, [this] { MoveOptionClicked(+1); });
    connect(edtOptionText, &QLineEdit::textChanged, this, &TNodePropertiesForm::OptionTextTyped);
    // Ticking the box shows the panel at once; DisplayOption sets the box and the panel together
    // when a row is shown.
    connect(chkSkillCheck, &QCheckBox::toggled, pnlSkillCheck, &QWidget::setVisible);
    connect(cmbIntelligence, &QComboBox::currentIndexChanged, this, &TNodePropertiesForm::IntelligenceKindChosen);
    // Gives the intelligence controls a default-constructed choice, so the spinner's enabled state
    // matches the kind before any option is shown.
    ShowIntelligence({});
    return page;
}

QFrame* TNodePropertiesForm::BuildSkillPanel(QWidget* parent)
{
    pnlSkillCheck = new QFrame(parent);
    pnlSkillCheck->setObjectName(QStringLiteral("pnlSkillCheck"));
    pnlSkillCheck->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Fixed at 200 pixels high and hidden until the shown option has a skill check.
    pnlSkillCheck->setFixedHeight(200);
    QGridLayout* grid = CaptionGrid(pnlSkillCheck, QMargins(8, 6, 8, 6), 4);
    int row = 0;

    cmbSkill = FixedList(pnlSkillCheck, "cmbSkill", NodePropertiesText::SkillItems(), 160);
    AddField(grid, row, QStringLiteral("Ski&ll:"), { cmbSkill });

    trkDifficulty = DifficultySlider(pnlSkillCheck);
    // Shows the slider's value; it is rewritten on every valueChanged below.
    lblDifficulty = new QLabel(QStringLiteral("50"), pnlSkillCheck);
    lblDifficulty->setObjectName(QStringLiteral("lblDifficulty"));
    lblDifficulty->setMinimumWidth(40);
    AddField(grid, row, QStringLiteral("Difficult&y:"), { trkDifficulty, lblDifficulty });

    spnXPReward = NamedSpin(pnlSkillCheck, "spnXPReward", 0, 9999, SpinWidth);
    AddField(grid, row, QStringLiteral("XP Reward:"), { spnXPReward });

    cmbSuccessNode = EditablePicker(pnlSkillCheck, "cmbSuccessNode", 200);
    AddField(grid, row, QStringLiteral("Success ->"), { cmbSuccessNode });

    cmbFailureNode = EditablePicker(pnlSkillCheck, "cmbFailureNode", 200);
    AddField(grid, row, QStringLiteral("&Failure ->"), { cmbFailureNode });

    edtSuccessMsg = NamedEdit(pnlSkillCheck, "edtSuccessMsg", 0);
    AddCaption(grid, row, 0, QStringLiteral("Success &Message:"), edtSuccessMsg);
    grid->addWidget(edtSuccessMsg, row++, 1);

    edtFailureMsg = NamedEdit(pnlSkillCheck, "edtFailureMsg", 0);
    AddCaption(grid, row, 0, QStringLiteral("Failure Message:"), edtFailureMsg);
    grid->addWidget(edtFailureMsg, row++, 1);
    grid->setColumnStretch(1, 1);

    pnlSkillCheck->setVisible(false);
    // The label shows the value as a percentage: 75 gives "75%".
    connect(trkDifficulty, &QSlider::valueChanged, this,
            [this](int value) { lblDifficulty->setText(QString::number(value) + QLatin1Char('%')); });
    return pnlSkillCheck;
}

QWidget* TNodePropertiesForm::BuildConditionsPage()
{
    auto* page = new QWidget;
    BareColumn(page);
    btnAddCondition = NamedButton(page, "btnAddCondition", QStringLiteral("+ A&dd Condition"), QSize(120, 26));
    btnDeleteCondition = NamedButton(page, "btnDeleteCondition", QStringLiteral("D&elete"), QSize(70, 26));
    QFrame* strip = BuildToolStrip(page, { btnAddCondition, btnDeleteCondition });

    lstConditions = NewList(page, "lstConditions", 200);
    QWidget* details = NewPanel(page, "pnlConditionDetails");
    pnlConditionDetails = details;
    QGridLayout* grid = CaptionGrid(details, QMargins(10, 8, 10, 8), 5);
    int row = 0;

    cmbCondType = FixedList(details, "cmbCondType", NodePropertiesText::ConditionTypeItems(), 200);
    AddField(grid, row, QStringLiteral("Condition &Type:"), { cmbCondType });

    edtCondVariable = NamedEdit(details, "edtCondVariable", 200);
    AddField(grid, row, QStringLiteral("&Variable/Key:"), { edtCondVariable });

    cmbCondOperator = FixedList(details, "cmbCondOperator", NodePropertiesText::OperatorItems(), 80);
    AddField(grid, row, QStringLiteral("Operator:"), { cmbCondOperator });

    edtCondValue = NamedEdit(details, "edtCondValue", 200);
    AddField(grid, row, QStringLiteral("Va&lue:"), { edtCondValue });

    cmbCondBoolOp = FixedList(details, "cmbCondBoolOp", NodePropertiesText::BoolOpItems(), 80);
    AddField(grid, row, QStringLiteral("&Boolean Op:"), { cmbCondBoolOp });

    // Not an input: ShowCondition leaves it enabled when the details are disabled, and
    // RebuildConditionList rewrites its count.
    lblCondSummary = BoldLabel(QStringLiteral("Total conditions: 0"), 0, details);
    lblCondSummary->setObjectName(QStringLiteral("lblCondSummary"));
    grid->addWidget(lblCondSummary, row++, 0, 1, 2);
    CloseCaptionGrid(grid, row);

    FrameListPage(page, strip, lstConditions, details, 200);
    ShowSelectedRows(lstConditions, &TNodePropertiesForm::ShowCondition);
    connect(btnAddCondition, &QPushButton::clicked, this, &TNodePropertiesForm::AddConditionClicked);
    connect(btnDeleteCondition, &QPushButton::clicked, this, &TNodePropertiesForm::DeleteConditionClicked);
    return page;
}

QWidget* TNodePropertiesForm::BuildScriptsPage()
{
    auto* page = new QWidget;
    BareColumn(page);
    btnAddScript = NamedButton(page, "btnAddScript", QStringLiteral("+ A&dd Script"), QSize(110, 26));
    btnDeleteScript = NamedButton(page, "btnDeleteScript", QStringLiteral("D&elete"), QSize(70, 26));
    QFrame* strip = BuildToolStrip(page, { btnAddScript, btnDeleteScript });

    lstScripts = NewList(page, "lstScripts", 180);
    QWidget* details = NewPanel(page, "pnlScriptDetails");
    pnlScriptDetails = details;
    // A plain column instead of a caption grid, so the code box can take all the spare height.
    auto* column = new QVBoxLayout(details);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(5);

    cmbScriptEvent = FixedList(details, "cmbScriptEvent", NodePropertiesText::ScriptEventItems(), 200);
    auto* eventCaption = Caption(QStringLiteral("E&vent Type:"), cmbScriptEvent, 0, details);
    FCaptions << eventCaption;
    column->addLayout(Line({ eventCaption, cmbScriptEvent }));

    chkScriptEnabled = NamedCheck(details, "chkScriptEnabled", QStringLiteral("Scrip&t Enabled"));
    column->addWidget(chkScriptEnabled);

    memoScriptCode = new QPlainTextEdit(details);
    memoScriptCode->setObjectName(QStringLiteral("memoScriptCode"));
    // No wrapping, with both bars always shown, so long code lines keep their layout; ApplyTheme
    // gives it the theme's monospace font.
    memoScriptCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoScriptCode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoScriptCode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblScriptCode = BoldLabel(QStringLiteral("Scr&ipt Code:"), 0, details);
    lblScriptCode->setBuddy(memoScriptCode);
    column->addWidget(lblScriptCode);
    column->addWidget(memoScriptCode, 1);

    lblScriptHint = new QLabel(
        QStringLiteral("Tip: Use player.skill[SPEECH], global_var[\"VAR_NAME\"], npc.reputation, etc."), details);
    lblScriptHint->setObjectName(QStringLiteral("lblScriptHint"));
    lblScriptHint->setWordWrap(true);
    SetPointSize(lblScriptHint, 8);
    column->addWidget(lblScriptHint);

    FrameListPage(page, strip, lstScripts, details, 180);
    ShowSelectedRows(lstScripts, &TNodePropertiesForm::ShowScript);
    connect(btnAddScript, &QPushButton::clicked, this, &TNodePropertiesForm::AddScriptClicked);
    connect(btnDeleteScript, &QPushButton::clicked, this, &TNodePropertiesForm::DeleteScriptClicked);
    return page;
}

void TNodePropertiesForm::ApplyTheme()
{
    const TTLWTheme& t = Theme();
    ThemeWindowBase(this, t);
    SetBackground(pnlHeader, t.BgMedium);
    SetBackground(pnlButtons, t.BgMedium);
    SetTextColor(lblTitle, t.AccentPrimary);
    SetBackground(tabPages, t.BgDark);
    // Every descendant is checked once: text inputs, combo boxes and spinners get the light
    // background, check boxes and the skill panel the dark one, lists the medium one; other
    // widgets keep what ThemeWindowBase gave them.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QSpinBox*>(w))
            SetColors(w, t.BgLight, t.TextPrimary);
        else if (qobject_cast<QCheckBox*>(w) || w == pnlSkillCheck)
            SetColors(w, t.BgDark, t.TextPrimary);
        else if (qobject_cast<QListWidget*>(w))
            SetColors(w, t.BgMedium, t.TextPrimary);
    }
    ThemeCaptions(FCaptions, t);
    SetFontName(memoScriptCode, t.MonoFontName);
    SetTextColor(memoScriptCode, t.AccentPrimary);
    // The theme manager's form-wide pass runs last, after the per-widget colours above.
    TThemeManager::ApplyToForm(this);
}

// ---------------------------------------------------------------- loading

void TNodePropertiesForm::FillPickers()
{
    // One picker built from the project and this node serves all four combo boxes, so an index
    // means the same node in each; every entry carries its node ID as item data.
    FPicker = std::make_unique<TNodePicker>(*FProject, FNode);
    for (QComboBox* picker : { cmbNextNode, cmbTargetNode, cmbSuccessNode, cmbFailureNode }) {
        picker->clear();
        for (const TNodePickerEntry& e : FPicker->Entries())
            picker->addItem(e.Text, e.NodeID);
        // Nothing is selected after filling; ShowPicker later chooses the entry for each stored
        // link.
        picker->setCurrentIndex(-1);
        WidenListToEntries(picker);
    }
}

void TNodePropertiesForm::ShowPicker(QComboBox* picker, const QString& nodeID)
{
    // A link to a node that is not among the entries gets no selected entry and is shown as typed
    // text instead, so the ID stays visible; PickerLink later turns index and text back into a
    // link.
    const int index = FPicker->IndexOfNode(nodeID);
    picker->setCurrentIndex(index);
    if (index < 0)
        picker->setEditText(nodeID);
    // Show the start of a long entry: the id comes first.
    picker->lineEdit()->setCursorPosition(0);
}

QString TNodePropertiesForm::PickerLink(QComboBox* picker) const
{
    // Hands both the selected index and the shown text to the picker, which covers links chosen
    // from the list as well as ones typed or kept as text.
    return FPicker->LinkFor(picker->currentIndex(), picker->currentText());
}

void TNodePropertiesForm::LoadNode()
{
    // Held for the whole load, so no handler treats the filled fields as user edits.
    TLoadingGuard guard(FLoading);
    const TNodeGeneralFields f = TNodeGeneralFields::From(*FNode);
    cmbNodeType->setCurrentIndex(f.NodeType);
    edtSpeaker->setText(f.Speaker);
    memoText->setPlainText(f.Text);
    memoNotes->setPlainText(f.Notes);
    edtPortrait->setText(f.PortraitFile);
    edtVoice->setText(f.VoiceFile);
    ShowPicker(cmbNextNode, FNode->NextNodeID());
    edtQuestID->setText(f.QuestID);
    edtQuestFlag->setText(f.QuestFlag);
    spnReputation->setValue(f.Reputation);
    spnKarma->setValue(f.Karma);
    edtTag->setText(f.Tag);
    spnWeight->setValue(f.RandomWeight);
    chkStartNode->setChecked(f.IsStartNode);
    memoComment->setPlainText(f.Comment);
    edtCombatScript->setText(f.CombatScript);
    spnMsgNumber->setValue(f.MsgNumber);
    edtProcedure->setText(f.ProcedureName);
    lblTitle->setText(NodePropertiesText::Title(*FNode));
    // Rebuilding with -1 selects no row, so each details panel starts blank and disabled.
    RebuildOptionList(-1);
    RebuildConditionList(-1);
    RebuildScriptList(-1);
}

void TNodePropertiesForm::RebuildOptionList(int select)
{
    {
        // The guard covers only the clear and refill, whose currentRowChanged signals are then
        // ignored.
        TLoadingGuard guard(FLoading);
        lstOptions->clear();
        for (const auto& option : FNode->PlayerOptions())
            lstOptions->addItem(NodePropertiesText::OptionCaption(*option));
    }
    // After the guard, selecting a row emits currentRowChanged, which runs ShowOption through
    // ShowSelectedRows unless an outer guard keeps FLoading set; with no row to select no signal
    // comes, so ShowOption is called directly. ShowOption first keeps the fields of the option
    // still shown, so its unsaved edits survive the rebuild.
    if (select >= 0)
        lstOptions->setCurrentRow(select);
    else
        ShowOption(-1);
}

void TNodePropertiesForm::RebuildConditionList(int select)
{
    {
        TLoadingGuard guard(FLoading);
        lstConditions->clear();
        for (const TCondition& c : FNode->Conditions())
            lstConditions->addItem(NodePropertiesText::ConditionCaption(c));
        // The count is rewritten on every rebuild, so adds and deletes show at once.
        lblCondSummary->setText(QStringLiteral("Total conditions: ") + QString::number(FNode->Conditions().size()));
    }
    // Same selection logic as RebuildOptionList.
    if (select >= 0)
        lstConditions->setCurrentRow(select);
    else
        ShowCondition(-1);
}

void TNodePropertiesForm::RebuildScriptList(int select)
{
    {
        TLoadingGuard guard(FLoading);
        lstScripts->clear();
        for (const auto& script : FNode->Scripts())
            lstScripts->addItem(NodePropertiesText::ScriptCaption(*script));
    }
    if (select >= 0)
        lstScripts->setCurrentRow(select);
    else
        ShowScript(-1);
}

// Selecting a row this way runs the same Show path as a click, unless FLoading is set.
void TNodePropertiesForm::SelectOption(int row) { lstOptions->setCurrentRow(row); }
void TNodePropertiesForm::SelectCondition(int row) { lstConditions->setCurrentRow(row); }
void TNodePropertiesForm::SelectScript(int row) { lstScripts->setCurrentRow(row); }

TPlayerOption* TNodePropertiesForm::SelectedOption() const
{
    const int row = lstOptions->currentRow();
    const auto& options = FNode->PlayerOptions();
    // The list row is used as the index into the node's options, so the list must mirror the
    // node's order; -1 or a row past the end gives null.
    return row >= 0 && row < int(options.size()) ? options[size_t(row)].get() : nullptr;
}

TCondition* TNodePropertiesForm::SelectedCondition() const
{
    const int row = lstConditions->currentRow();
    // Returns a pointer into the node's condition container, usable only until that container
    // changes.
    return row >= 0 && row < FNode->Conditions().size() ? &FNode->Conditions()[row] : nullptr;
}

TNodeScript* TNodePropertiesForm::SelectedScript() const
{
    const int row = lstScripts->currentRow();
    const auto& scripts = FNode->Scripts();
    return row >= 0 && row < int(scripts.size()) ? scripts[size_t(row)].get() : nullptr;
}

void TNodePropertiesForm::ShowOption(int row)
{
    Q_UNUSED(row);
    // The fields still hold the previous option's values, so they are kept for that option before
    // anything is loaded over them.
    KeepShownOption();
    const TPlayerOption* option = SelectedOption();
    // Remembered by address, so the next switch knows whose values the fields hold.
    FShownOption = option;
    EnableDetails(pnlOptionDetails, option != nullptr);
    if (!option) {
        TOptionDetails blank;
        blank.SkillCheck.Difficulty = trkDifficulty->value();   // left where it is
        DisplayOption(blank);
        return;
    }
    // Unsaved edits made earlier in this session win over the option's stored values.
    const auto kept = FKeptOptions.find(option);
    DisplayOption(kept != FKeptOptions.end() ? kept->second : TOptionDetails::From(*option));
}

void TNodePropertiesForm::DisplayOption(const TOptionDetails& d)
{
    // Guarded so that filling edtOptionText does not write into the option through
    // OptionTextTyped, and setting the intelligence combo does not run IntelligenceKindChosen.
    TLoadingGuard guard(FLoading);
    edtOptionText->setText(d.Text);
    ShowPicker(cmbTargetNode, d.TargetNodeID);
    chkHidden->setChecked(d.IsHidden);
    chkSkillCheck->setChecked(d.HasSkillCheck);
    pnlSkillCheck->setVisible(d.HasSkillCheck);
    edtItemReq->setText(d.ItemRequired);
    spnRepReq->setValue(d.ReputationRequired);
    spnKarmaReq->setValue(d.KarmaRequired);
    ShowIntelligence(TIntelligenceChoice::From(d.IntelligenceRequired));
    // A stored reaction outside the list is shown as neutral.
    cmbReaction->setCurrentIndex(int(d.Reaction) < ReactionCount ? int(d.Reaction) : int(rcNeutral));
    edtGuard->setText(d.Guard);
    edtGuard->setCursorPosition(0);
    spnOptionMsg->setValue(d.MsgNumber);
    // The skill fields are loaded even while hidden, so ticking the box
    // starts from this option's own record, not the previous option's.
    const int skill = int(d.SkillCheck.Skill);
    // A skill outside the list is shown as the first entry.
    cmbSkill->setCurrentIndex(skill >= 0 && skill < SkillTypeCount ? skill : 0);
    trkDifficulty->setValue(d.SkillCheck.Difficulty);
    spnXPReward->setValue(d.SkillCheck.XPReward);
    edtSuccessMsg->setText(d.SkillCheck.SuccessMessage);
    edtFailureMsg->setText(d.SkillCheck.FailureMessage);
    ShowPicker(cmbSuccessNode, d.SkillCheck.SuccessNodeID);
    ShowPicker(cmbFailureNode, d.SkillCheck.FailureNodeID);
}

void TNodePropertiesForm::ShowIntelligence(const TIntelligenceChoice& choice)
{
    // Guarded because setting the combo index fires IntelligenceKindChosen.
    TLoadingGuard guard(FLoading);
    // A value beyond the games' 1..10 from a hand-edited file is shown and kept, not clipped.
    spnIntelligence->setMaximum(std::max(10, choice.Amount));
    // Example: an amount of 12 first raises the maximum to 12, so setValue does not clip it; an
    // amount of 7 keeps the maximum at 10.
    spnIntelligence->setValue(choice.Amount);
    cmbIntelligence->setCurrentIndex(choice.Kind);
    // The amount can only be edited when the kind asks for one.
    spnIntelligence->setEnabled(choice.Kind != ikNone);
}

void TNodePropertiesForm::IntelligenceKindChosen(int kind)
{
    // Ignored while the form loads, since ShowIntelligence has already set the amount for the
    // shown option.
    if (FLoading)
        return;
    // Coming from no requirement, start at the games' usual value for the kind.
    if (!spnIntelligence->isEnabled())
        spnIntelligence->setValue(TIntelligenceChoice::UsualAmount(kind));
    // A disabled spinner here marks the no-requirement kind, which is what the check above relies
    // on the next time a kind is chosen.
    spnIntelligence->setEnabled(kind != ikNone);
}

void TNodePropertiesForm::ShowCondition(int row)
{
    Q_UNUSED(row);
    KeepShownCondition();
    const TCondition* c = SelectedCondition();
    // Conditions are tracked by row, not address, since the container holds them by value; -1
    // means no condition is shown.
    FShownCondition = c ? lstConditions->currentRow() : -1;
    // The summary label is excluded so the total stays readable while no condition is selected.
    EnableDetails(pnlConditionDetails, c != nullptr, lblCondSummary);
    if (!c) {
        DisplayCondition(TCondition());
        for (QComboBox* list : { cmbCondType, cmbCondOperator, cmbCondBoolOp })
            list->setCurrentIndex(-1);   // no value rather than a default that looks like one
        return;
    }
    // The kept edits for this row win over the stored condition.
    const auto kept = FKeptConditions.find(FShownCondition);
    DisplayCondition(kept != FKeptConditions.end() ? kept->second : *c);
}

void TNodePropertiesForm::DisplayCondition(const TCondition& c)
{
    // An index of -1 clears a combo; ShownCondition then keeps the stored value for that field.
    cmbCondType->setCurrentIndex(c.CondType);
    edtCondVariable->setText(c.Variable);
    cmbCondOperator->setCurrentIndex(c.Operator);
    edtCondValue->setText(c.Value);
    cmbCondBoolOp->setCurrentIndex(c.BoolOp);
}

void TNodePropertiesForm::ShowScript(int row)
{
    Q_UNUSED(row);
    KeepShownScript();
    const TNodeScript* script = SelectedScript();
    // Remembered by address, like options, so the next switch keeps these fields for this script.
    FShownScript = script;
    EnableDetails(pnlScriptDetails, script != nullptr);
    if (!script) {
        DisplayScript(TScriptDetails());
        // The event combo shows no value rather than the first event.
        cmbScriptEvent->setCurrentIndex(-1);
        return;
    }
    const auto kept = FKeptScripts.find(script);
    DisplayScript(kept != FKeptScripts.end() ? kept->second : TScriptDetails::From(*script));
}

void TNodePropertiesForm::DisplayScript(const TScriptDetails& d)
{
    cmbScriptEvent->setCurrentIndex(d.EventType);
    chkScriptEnabled->setChecked(d.IsEnabled);
    memoScriptCode->setPlainText(d.Code);
}

// ---------------------------------------------------------------- storing

TOptionDetails TNodePropertiesForm::ShownOptionDetails(const TPlayerOption& option) const
{
    // Builds the option's details from the fields. Values the fields cannot express come from the
    // option itself: its reaction when the combo has no valid index, and every skill-check member
    // not set below. The skill fields are read even while their panel is hidden.
    TOptionDetails d;
    d.Text = edtOptionText->text();
    d.TargetNodeID = PickerLink(cmbTargetNode);
    d.IsHidden = chkHidden->isChecked();
    d.HasSkillCheck = chkSkillCheck->isChecked();
    d.ItemRequired = edtItemReq->text();
    d.ReputationRequired = spnRepReq->value();
    d.KarmaRequired = spnKarmaReq->value();
    // Kind and amount are joined back into one requirement value.
    d.IntelligenceRequired = TIntelligenceChoice{ cmbIntelligence->currentIndex(), spnIntelligence->value() }
                                 .Required();
    const int reaction = cmbReaction->currentIndex();
    d.Reaction = reaction >= 0 && reaction < ReactionCount ? TReaction(reaction) : option.Reaction;
    d.MsgNumber = spnOptionMsg->value();
    d.Guard = edtGuard->text();
    d.SkillCheck = option.SkillCheck;
    // A combo with no selection keeps the stored skill.
    if (cmbSkill->currentIndex() >= 0)
        d.SkillCheck.Skill = TSkillType(cmbSkill->currentIndex());
    d.SkillCheck.Difficulty = trkDifficulty->value();
    d.SkillCheck.XPReward = spnXPReward->value();
    d.SkillCheck.SuccessMessage = edtSuccessMsg->text();
    d.SkillCheck.FailureMessage = edtFailureMsg->text();
    d.SkillCheck.SuccessNodeID = PickerLink(cmbSuccessNode);
    d.SkillCheck.FailureNodeID = PickerLink(cmbFailureNode);
    return d;
}

TCondition TNodePropertiesForm::ShownCondition() const
{
    // Needs FShownCondition to be a valid row, which KeepShownCondition checks. Starting from the
    // stored condition means any combo left at -1 keeps that field's stored value.
    TCondition c = FNode->Conditions()[FShownCondition];
    if (cmbCondType->currentIndex() >= 0)
        c.CondType = TConditionType(cmbCondType->currentIndex());
    c.Variable = edtCondVariable->text();
    if (cmbCondOperator->currentIndex() >= 0)
        c.Operator = TConditionOperator(cmbCondOperator->currentIndex());
    c.Value = edtCondValue->text();
    if (cmbCondBoolOp->currentIndex() >= 0)
        c.BoolOp = TBoolOp(cmbCondBoolOp->currentIndex());
    return c;
}

TScriptDetails TNodePropertiesForm::ShownScriptDetails(const TNodeScript& script) const
{
    // The edited code is passed with the script's stored code to ModalFormText::KeepLineEnds, as
    // the general page does for its memos.
    return TScriptDetails{ cmbScriptEvent->currentIndex(), chkScriptEnabled->isChecked(),
                           ModalFormText::KeepLineEnds(memoScriptCode->toPlainText(), script.ScriptCode) };
}

void TNodePropertiesForm::KeepShownOption()
{
    // Records the fields for the option shown, replacing any older kept values for it; nothing
    // happens when no option is shown.
    if (FShownOption)
        FKeptOptions[FShownOption] = ShownOptionDetails(*FShownOption);
}

void TNodePropertiesForm::KeepShownCondition()
{
    // Checked against the current count, so only an existing row is recorded.
    if (FShownCondition >= 0 && FShownCondition < FNode->Conditions().size())
        FKeptConditions[FShownCondition] = ShownCondition();
}

void TNodePropertiesForm::KeepShownScript()
{
    if (FShownScript)
        FKeptScripts[FShownScript] = ShownScriptDetails(*FShownScript);
}

void TNodePropertiesForm::StoreShownDetails()
{
    // The shown fields are captured first, since the kept maps otherwise hold only the entries the
    // user switched away from.
    KeepShownOption();
    KeepShownCondition();
    KeepShownScript();
    // Only options still in the node are written, found by address; kept entries for anything else
    // are dropped by the clear below.
    for (const auto& option : FNode->PlayerOptions()) {
        const auto kept = FKeptOptions.find(option.get());
        if (kept != FKeptOptions.end())
            kept->second.StoreInto(*option);
    }
    // Conditions are written back by row, skipping rows past the end.
    for (const auto& [row, condition] : FKeptConditions)
        if (row < FNode->Conditions().size())
            FNode->Conditions()[row] = condition;
    for (const auto& script : FNode->Scripts()) {
        const auto kept = FKeptScripts.find(script.get());
        if (kept != FKeptScripts.end())
            kept->second.StoreInto(*script);
    }
    // Cleared after writing, so the node's stored values become the source again; the FShown
    // members stay set, so the next switch still keeps the fields.
    FKeptOptions.clear();
    FKeptConditions.clear();
    FKeptScripts.clear();
}

void TNodePropertiesForm::StoreGeneral()
{
    TNodeGeneralFields f;
    f.NodeType = cmbNodeType->currentIndex();
    f.Speaker = edtSpeaker->text();
    // Each memo's text is passed with the node's stored text to ModalFormText::KeepLineEnds before
    // storing.
    f.Text = ModalFormText::KeepLineEnds(memoText->toPlainText(), FNode->Text());
    f.Notes = ModalFormText::KeepLineEnds(memoNotes->toPlainText(), FNode->Notes());
    f.PortraitFile = edtPortrait->text();
    f.VoiceFile = edtVoice->text();
    f.QuestID = edtQuestID->text();
    f.QuestFlag = edtQuestFlag->text();
    f.Reputation = spnReputation->value();
    f.Karma = spnKarma->value();
    f.Tag = edtTag->text();
    f.RandomWeight = spnWeight->value();
    f.IsStartNode = chkStartNode->isChecked();
    f.Comment = ModalFormText::KeepLineEnds(memoComment->toPlainText(), FNode->Comment());
    f.CombatScript = edtCombatScript->text();
    f.MsgNumber = spnMsgNumber->value();
    f.ProcedureName = edtProcedure->text();
    f.StoreInto(*FNode, FProject);
    // The next-node link is stored separately, after the general fields.
    FNode->SetNextNodeID(PickerLink(cmbNextNode));
}

void TNodePropertiesForm::RefreshCaptions()
{
    // Captions are updated in place without clearing the lists, so the current rows and shown
    // details stay as they are; each loop stops at the shorter of list and node.
    TLoadingGuard guard(FLoading);
    const auto& options = FNode->PlayerOptions();
    for (int i = 0; i < lstOptions->count() && i < int(options.size()); ++i)
        lstOptions->item(i)->setText(NodePropertiesText::OptionCaption(*options[size_t(i)]));
    const auto& conditions = FNode->Conditions();
    for (int i = 0; i < lstConditions->count() && i < conditions.size(); ++i)
        lstConditions->item(i)->setText(NodePropertiesText::ConditionCaption(conditions[i]));
    const auto& scripts = FNode->Scripts();
    for (int i = 0; i < lstScripts->count() && i < int(scripts.size()); ++i)
        lstScripts->item(i)->setText(NodePropertiesText::ScriptCaption(*scripts[size_t(i)]));
    lblTitle->setText(NodePropertiesText::Title(*FNode));
}

void TNodePropertiesForm::StoreAll()
{
    // Details first, then the general fields, then the captions, so the captions and title are
    // made from the values just stored.
    StoreShownDetails();
    StoreGeneral();
    RefreshCaptions();
}

void TNodePropertiesForm::accept()
{
    // Stores before closing, so OK applies everything Apply would.
    StoreAll();
    QDialog::accept();
}

// ---------------------------------------------------------------- immediate edits

void TNodePropertiesForm::LiveEdited()
{
    // A callback given to Execute takes over. Otherwise the owner and every widget under it that
    // is not in this dialog's window are repainted, so they show the changed node.
    if (FOnLiveEdit) {
        FOnLiveEdit();
        return;
    }
    if (QWidget* owner = parentWidget()) {
        owner->update();
        for (QWidget* w : owner->findChildren<QWidget*>())
            if (w->window() != this)
                w->update();
    }
}

void TNodePropertiesForm::OptionTextTyped(const QString& text)
{
    // Skipped while loading, so filling the field from DisplayOption does not write back into the
    // option.
    if (FLoading)
        return;
    TPlayerOption* option = SelectedOption();
    if (!option)
        return;
    // Written straight into the option rather than the kept map, so the list caption and the live
    // view change as the user types; currentItem exists because SelectedOption found the current
    // row.
    option->Text = text;
    lstOptions->currentItem()->setText(NodePropertiesText::OptionCaption(*option));
    LiveEdited();
}

void TNodePropertiesForm::ChooseFile(QLineEdit* target, const QString& title, const QString& filter)
{
    // With no chooser, or an empty result such as a cancelled dialog, the edit keeps its text.
    const QString path = FFileChooser ? FFileChooser(title, filter) : QString();
    if (!path.isEmpty())
        target->setText(path);
}

void TNodePropertiesForm::AddOptionClicked()
{
    // The row returned by AddOption is selected; the ShowOption this causes first keeps the fields
    // of the option shown before.
    RebuildOptionList(NodeListOps::AddOption(*FNode));
    LiveEdited();
}

void TNodePropertiesForm::DeleteOptionClicked()
{
    const int row = lstOptions->currentRow();
    const TPlayerOption* option = SelectedOption();
    if (!option)
        return;
    // Its edits go with it (a later option may be made at the same address).
    FKeptOptions.erase(option);
    // Cleared so the ShowOption run by the rebuild does not keep the fields for the deleted
    // option; the row was read before the deletion, and DeleteOption returns the row to select
    // next.
    FShownOption = nullptr;
    RebuildOptionList(NodeListOps::DeleteOption(*FNode, row));
    LiveEdited();
}

void TNodePropertiesForm::MoveOptionClicked(int delta)
{
    const int moved = NodeListOps::MoveOption(*FNode, lstOptions->currentRow(), delta);
    // A negative result means nothing moved.
    if (moved < 0)
        return;
    // The same option stays selected, so its unsaved details stay valid.
    TLoadingGuard guard(FLoading);
    // The guard stops setCurrentRow from running ShowOption, so the fields are neither kept nor
    // reloaded; FShownOption still points at the moved option.
    RefreshCaptions();
    lstOptions->setCurrentRow(moved);
    LiveEdited();
}

void TNodePropertiesForm::AddConditionClicked()
{
    RebuildConditionList(NodeListOps::AddCondition(*FNode));
    LiveEdited();
}

void TNodePropertiesForm::DeleteConditionClicked()
{
    const int row = lstConditions->currentRow();
    // Returns without any change when DeleteCondition reports nothing deleted.
    if (!NodeListOps::DeleteCondition(*FNode, row))
        return;
    // Kept edits are renumbered before the rebuild so they stay with their rows: with row 1 of 3
    // deleted, row 2's kept edit becomes row 1's. FShownCondition is cleared so the rebuild's
    // ShowCondition does not keep the fields under the deleted row's number.
    ForgetConditionRow(FKeptConditions, row);
    FShownCondition = -1;
    RebuildConditionList(-1);
    LiveEdited();
}

void TNodePropertiesForm::AddScriptClicked()
{
    RebuildScriptList(NodeListOps::AddScript(*FNode));
    LiveEdited();
}

void TNodePropertiesForm::DeleteScriptClicked()
{
    const TNodeScript* script = SelectedScript();
    if (!script)
        return;
    // Erased by address as for options, and FShownScript is cleared, so the rebuild does not keep
    // fields for the deleted script.
    FKeptScripts.erase(script);
    FShownScript = nullptr;
    // Deleted by the current row, the same row SelectedScript resolved above.
    NodeListOps::DeleteScript(*FNode, lstScripts->currentRow());
    RebuildScriptList(-1);
    LiveEdited();
}
