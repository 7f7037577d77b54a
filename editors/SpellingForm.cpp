/*
 * Lists the project's spelling problems in a four-column table and lets the writer act on them.
 * TSpellingProblemModel holds a snapshot vector that Recheck replaces wholesale. The view, the add
 * button and activation all read rows back from that snapshot by row number, so each of them
 * checks that the row still exists. The form rechecks when it is presented, when Recheck is
 * pressed, and when the session reports changed words while the window is visible. The project and
 * node selection are reached only through the session's hooks.
 */
#include "editors/SpellingForm.h"

#include "editors/ModalFormStyle.h"
#include "editors/SpellingSession.h"
#include "shell/BusyCursor.h"
#include "shell/ThemeManager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

void TSpellingProblemModel::SetProblems(QVector<TSpellingProblem> problems)
{
    // A full reset rather than row inserts, since the whole list is recomputed each time; the view
    // loses its current index, which Recheck restores afterwards.
    beginResetModel();
    FProblems = std::move(problems);
    endResetModel();
}

int TSpellingProblemModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has children, so the view shows no expandable rows.
    return parent.isValid() ? 0 : int(FProblems.size());
}

int TSpellingProblemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : scColumnCount;
}

QVariant TSpellingProblemModel::data(const QModelIndex& index, int role) const
{
    // Display and tooltip roles get the same text, so hovering a cell shows long suggestion lists
    // in full.
    if (!index.isValid() || index.row() >= FProblems.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const TSpellingProblem& p = FProblems[index.row()];
    switch (index.column()) {
    // An empty node ID marks a word outside any node, shown under the float-messages label.
    case scNode: return p.Field.NodeID.isEmpty() ? QStringLiteral("(float messages)") : p.Field.NodeID;
    case scField: return ProjectTextFields::Describe(p.Field);
    case scWord: return p.Word;
    case scSuggestions: {
        // Suggestions are looked up each time the cell is asked for, capped at five, and nothing
        // is cached in the model.
        const QStringList s = TSpellingSession::Instance().Checker().Suggestions(p.Word, 5);
        return s.isEmpty() ? QStringLiteral("(none)") : s.join(QStringLiteral(", "));
    }
    default: return {};
    }
}

QVariant TSpellingProblemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const captions[scColumnCount] = { "Node", "Field", "Word", "Suggestions" };
    // Sections outside the four columns get an empty value rather than reading past the array.
    return section >= 0 && section < scColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

TSpellingForm::TSpellingForm(QWidget* owner) : TToolWindow(owner)
{
    setObjectName(QStringLiteral("frmSpelling"));
    setWindowTitle(QStringLiteral("Spelling"));
    auto* layout = new QVBoxLayout(this);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    layout->addWidget(lblCount);
    FModel = new TSpellingProblemModel(this);
    tvProblems = new QTreeView(this);
    tvProblems->setObjectName(QStringLiteral("tvProblems"));
    tvProblems->setRootIsDecorated(false);
    tvProblems->setUniformRowHeights(true);
    tvProblems->setAllColumnsShowFocus(true);
    tvProblems->setModel(FModel);
    // The first three columns get fixed widths, and the Suggestions column stretches over the
    // rest.
    tvProblems->header()->resizeSection(TSpellingProblemModel::scNode, 100);
    tvProblems->header()->resizeSection(TSpellingProblemModel::scField, 110);
    tvProblems->header()->resizeSection(TSpellingProblemModel::scWord, 120);
    tvProblems->header()->setStretchLastSection(true);
    layout->addWidget(tvProblems, 1);
    // Double-click, or Enter on the keyboard.
    connect(tvProblems, &QTreeView::activated, this, &TSpellingForm::ProblemActivated);

    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("&Add to Project Dictionary"), this);
    btnAdd->setObjectName(QStringLiteral("btnAddWord"));
    btnRecheck = new QPushButton(QStringLiteral("&Recheck"), this);
    btnRecheck->setObjectName(QStringLiteral("btnRecheck"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // With autoDefault off, no button becomes the default when it takes the focus, which leaves
    // Enter to the tree's activated signal.
    for (QPushButton* b : { btnAdd, btnRecheck, btnClose }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Index 2 falls between Recheck and Close, which pushes Close to the right edge.
    buttons->insertStretch(2);
    layout->addLayout(buttons);
    connect(btnAdd, &QPushButton::clicked, this, &TSpellingForm::AddCurrentWord);
    connect(btnRecheck, &QPushButton::clicked, this, &TSpellingForm::Recheck);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // A hidden window skips the recheck; Presented rechecks when the window is shown again.
    connect(&TSpellingSession::Instance(), &TSpellingSession::WordsChanged, this, [this] {
        if (isVisible())
            Recheck();
    });
    resize(680, 460);
    setMinimumSize(460, 300);
    ApplyTheme();
}

void TSpellingForm::ApplyTheme()
{
    ModalFormStyle::ThemeWindowBase(this, TThemeManager::Current());
    TThemeManager::ApplyToForm(this);
    ModalFormStyle::SetTextColor(lblCount, TThemeManager::Current().TextSecondary);
}


void TSpellingForm::Presented()
{
    // Rechecks on every presentation, since the project may have changed while the window was
    // closed.
    Recheck();
    tvProblems->setFocus();
}

void TSpellingForm::Recheck()
{
    TSpellingSession& session = TSpellingSession::Instance();
    // Without a Project hook the project counts as absent, and the list comes out empty.
    const TDialogueProject* project = session.Hooks().Project ? session.Hooks().Project() : nullptr;
    // With spelling off the list is cleared and the label says so, and the current-row restore
    // below is skipped.
    if (!session.IsOn()) {
        FModel->SetProblems({});
        lblCount->setText(QStringLiteral("Spelling is off: no Hunspell dictionary is installed."));
        return;
    }
    // The current row is remembered so that the selection stays near the same place after the
    // reset; with no current row it defaults to the first.
    const int row = tvProblems->currentIndex().isValid() ? tvProblems->currentIndex().row() : 0;
    {
        // The busy cursor lasts only for the whole-project check and ends when the block closes.
        TBusyCursor busy;
        FModel->SetProblems(project ? ProjectSpelling::Check(*project, session.Checker()) : QVector<TSpellingProblem>());
    }
    const int count = FModel->rowCount();
    lblCount->setText(count == 0 ? QStringLiteral("No spelling problems (%1 dictionary).").arg(session.Checker().Locale())
                                 : QStringLiteral("%1 spelling problem(s) (%2 dictionary).")
                                       .arg(count).arg(session.Checker().Locale()));
    // The saved row is clamped to the new count: with row 7 and only 3 problems left, row 2
    // becomes current.
    if (count > 0)
        tvProblems->setCurrentIndex(FModel->index(qMin(row, count - 1), 0));
}

void TSpellingForm::AddCurrentWord()
{
    const QModelIndex current = tvProblems->currentIndex();
    // The row is checked against the snapshot, which may be shorter than the row the view still
    // reports.
    if (!current.isValid() || current.row() >= FModel->Problems().size())
        return;
    // No refresh is needed here: the session emits WordsChanged, which rechecks this window while
    // it is visible.
    TSpellingSession::Instance().AddToProjectDictionary(FModel->Problems()[current.row()].Word);
}

void TSpellingForm::ProblemActivated(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= FModel->Problems().size())
        return;
    const QString& nodeID = FModel->Problems()[index.row()].Field.NodeID;
    const TProjectEditHooks& hooks = TSpellingSession::Instance().Hooks();
    // Float-message words have no node to select, and without the SelectNode hook activation does
    // nothing.
    if (!nodeID.isEmpty() && hooks.SelectNode)
        hooks.SelectNode(nodeID);
}
