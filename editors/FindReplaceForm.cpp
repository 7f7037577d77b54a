/*
 * Builds and drives a tool window that searches every text field of a dialogue project and
 * replaces matches. Edits in the find box restart a single-shot timer. The timer's timeout, the
 * option and kind boxes, Enter and the replace buttons all lead to RunSearch, which turns the
 * boxes into a TSearchQuery, builds a TTextMatcher and refills the result model. Choosing a row
 * calls the SelectNode hook. A replacement uses the Project, BeforeChange and AfterChange hooks in
 * that order, then searches again so the list matches the changed text. FStatusIsError keeps the
 * status colour across theme changes.
 */
#include "editors/FindReplaceForm.h"

#include "editors/MatchHighlightDelegate.h"
#include "editors/ModalFormStyle.h"
#include "editors/SearchResultModel.h"
#include "shell/ThemeManager.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Captions of the field-kind boxes, in the order of TTextFieldKind.
const char* const KindCaptions[TextFieldKindCount] = {
    "Node te&xts", "Spea&kers", "&Option texts", "Note&s", "Co&mments", "F&loat messages", "Script co&de"
};

}

TFindReplaceForm::TFindReplaceForm(QWidget* owner, TProjectEditHooks hooks)
    : TToolWindow(owner), FHooks(std::move(hooks))
{
    setObjectName(QStringLiteral("frmFindReplace"));
    setWindowTitle(QStringLiteral("Find and Replace"));
    // BuildControls must run before ApplyTheme, which reads lblStatus and restyles the widgets
    // created here.
    BuildControls();
    resize(720, 520);
    setMinimumSize(520, 380);
    ApplyTheme();
}

void TFindReplaceForm::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("Text to find"));
    edtReplace = new QLineEdit(this);
    edtReplace->setObjectName(QStringLiteral("edtReplace"));
    edtReplace->setPlaceholderText(QStringLiteral("Replacement (\\1 for a group of a regular expression)"));
    auto* findCaption = new QLabel(QStringLiteral("Fi&nd:"), this);
    findCaption->setBuddy(edtFind);
    auto* replaceCaption = new QLabel(QStringLiteral("Replace wi&th:"), this);
    replaceCaption->setBuddy(edtReplace);
    fields->addWidget(findCaption, 0, 0);
    fields->addWidget(edtFind, 0, 1);
    fields->addWidget(replaceCaption, 1, 0);
    fields->addWidget(edtReplace, 1, 1);
    layout->addLayout(fields);

    auto* kinds = new QGroupBox(QStringLiteral("Look in"), this);
    auto* kindGrid = new QGridLayout(kinds);
    // Every kind box starts checked, so a fresh search looks everywhere. k / 4 and k % 4 lay the
    // boxes out four to a row, so kind 5 goes to row 1, column 1.
    for (int k = 0; k < TextFieldKindCount; ++k) {
        FKindBoxes[k] = new QCheckBox(QString::fromLatin1(KindCaptions[k]), kinds);
        FKindBoxes[k]->setObjectName(QStringLiteral("chkKind%1").arg(k));
        FKindBoxes[k]->setChecked(true);
        kindGrid->addWidget(FKindBoxes[k], k / 4, k % 4);
        // Toggling a kind box searches at once, without the typing pause.
        connect(FKindBoxes[k], &QCheckBox::toggled, this, &TFindReplaceForm::RunSearch);
    }
    layout->addWidget(kinds);

    auto* options = new QHBoxLayout;
    chkCase = new QCheckBox(QStringLiteral("Match &case"), this);
    chkWholeWords = new QCheckBox(QStringLiteral("&Whole words"), this);
    chkRegex = new QCheckBox(QStringLiteral("Regular e&xpression"), this);
    for (QCheckBox* box : { chkCase, chkWholeWords, chkRegex }) {
        options->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &TFindReplaceForm::RunSearch);
    }
    options->addStretch();
    layout->addLayout(options);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);

    auto* resultsCaption = new QLabel(QStringLiteral("Res&ults:"), this);
    layout->addWidget(resultsCaption);
    FModel = new TSearchResultModel(this);
    tvResults = new QTreeView(this);
    tvResults->setObjectName(QStringLiteral("tvResults"));
    tvResults->setRootIsDecorated(false);
    tvResults->setUniformRowHeights(true);
    tvResults->setAllColumnsShowFocus(true);
    tvResults->setModel(FModel);
    // Only the line column gets the highlight delegate, which reads the match range the model
    // stores under MatchRangeRole.
    tvResults->setItemDelegateForColumn(TSearchResultModel::rcLine,
                                        new TMatchHighlightDelegate(TSearchResultModel::MatchRangeRole, tvResults));
    tvResults->header()->resizeSection(TSearchResultModel::rcNode, 110);
    tvResults->header()->resizeSection(TSearchResultModel::rcField, 120);
    tvResults->header()->setStretchLastSection(true);
    resultsCaption->setBuddy(tvResults);
    layout->addWidget(tvResults, 1);
    // Moving through the results with the keys changes the current row and selects the node. The
    // clicked connection below covers a click on the row that is already current, which emits no
    // currentRowChanged.
    connect(tvResults->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ResultChosen(current); });
    connect(tvResults, &QTreeView::clicked, this, &TFindReplaceForm::ResultChosen);

    auto* buttons = new QHBoxLayout;
    btnReplace = new QPushButton(QStringLiteral("&Replace"), this);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    btnReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    btnReplaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // With auto-default off, Enter in a line edit is not taken by a button. It reaches the
    // returnPressed handler below instead of pressing Replace.
    for (QPushButton* b : { btnReplace, btnReplaceAll, btnClose })
        b->setAutoDefault(false);
    buttons->addWidget(btnReplace);
    buttons->addWidget(btnReplaceAll);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnReplace, &QPushButton::clicked, this, &TFindReplaceForm::ReplaceCurrent);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TFindReplaceForm::ReplaceAllMatches);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    // Typing waits for a pause before searching: each keystroke only
    // restarts the timer, so the box never lags behind the keys.
    FTypingTimer = new QTimer(this);
    FTypingTimer->setSingleShot(true);
    FTypingTimer->setInterval(TypingPauseMs);
    connect(FTypingTimer, &QTimer::timeout, this, &TFindReplaceForm::RunSearch);
    // textEdited fires only for edits by the user, so setText from code starts no delayed search.
    // The overload of start() with no argument uses the TypingPauseMs interval.
    connect(edtFind, &QLineEdit::textEdited, FTypingTimer, qOverload<>(&QTimer::start));
    // Enter searches at once and goes to the first result.
    connect(edtFind, &QLineEdit::returnPressed, this, [this] {
        RunSearch();
        if (FModel->rowCount() > 0) {
            tvResults->setFocus();
            // If a row is already current after the search it stays current; otherwise the first
            // result is taken. SelectRow drops any row that is out of range.
            SelectRow(qMax(0, CurrentRow()));
        }
    });
}

void TFindReplaceForm::ApplyTheme()
{
    const TTLWTheme& theme = TThemeManager::Current();
    ModalFormStyle::ThemeWindowBase(this, theme);
    TThemeManager::ApplyToForm(this);
    // Re-shows the current status text with its stored error flag, so the label takes the new
    // theme's error or secondary colour.
    ShowStatus(lblStatus->text(), FStatusIsError);
}


void TFindReplaceForm::Presented()
{
    RunSearch();   // the project may have changed while the window was closed
    edtFind->setFocus();
    edtFind->selectAll();
}

TSearchQuery TFindReplaceForm::Query() const
{
    TSearchQuery query;
    query.Pattern = edtFind->text();
    // Kinds is a bitmask with one TextFieldBit per checked box. With every box unchecked it stays
    // 0.
    query.Kinds = 0;
    for (int k = 0; k < TextFieldKindCount; ++k)
        if (FKindBoxes[k]->isChecked())
            query.Kinds |= TextFieldBit(TTextFieldKind(k));
    query.CaseSensitive = chkCase->isChecked();
    query.WholeWords = chkWholeWords->isChecked();
    query.RegularExpression = chkRegex->isChecked();
    return query;
}

void TFindReplaceForm::ShowStatus(const QString& text, bool error)
{
    // The flag is kept so ApplyTheme can recolour the same text later.
    FStatusIsError = error;
    lblStatus->setText(text);
    const TTLWTheme& theme = TThemeManager::Current();
    ModalFormStyle::SetTextColor(lblStatus, error ? theme.ColorError : theme.TextSecondary);
}

void TFindReplaceForm::RunSearch()
{
    // Stopping the timer keeps a pending typing timeout from running the same search again right
    // after a direct call.
    FTypingTimer->stop();
    const TTextMatcher matcher(Query());
    TDialogueProject* project = FHooks.Project ? FHooks.Project() : nullptr;
    // A bad regular expression is reported before the empty-pattern and project checks, so the
    // error shows even when no project is open.
    if (!matcher.Error().isEmpty()) {
        FModel->SetMatches({});
        ShowStatus(QStringLiteral("Bad regular expression: ") + matcher.Error(), true);
        return;
    }
    // An empty pattern or no open project clears both the list and the status line, rather than
    // reporting zero matches.
    if (matcher.IsEmpty() || !project) {
        FModel->SetMatches({});
        ShowStatus(QString(), false);
        return;
    }
    // Total counts every match, while the listing is asked for at most ShownLimit. With 6200
    // matches the status reads "6200 matches; the first 5000 are listed."
    TSearchResults results = ProjectSearch::FindAll(*project, matcher, ShownLimit);
    const int total = results.Total;
    // Total is read before Matches is moved into the model.
    FModel->SetMatches(std::move(results.Matches));
    if (total == 0)
        ShowStatus(QStringLiteral("No matches."), false);
    else if (total > ShownLimit)
        ShowStatus(QStringLiteral("%1 matches; the first %2 are listed.").arg(total).arg(ShownLimit), false);
    else
        ShowStatus(total == 1 ? QStringLiteral("1 match.") : QStringLiteral("%1 matches.").arg(total), false);
}

int TFindReplaceForm::CurrentRow() const
{
    const QModelIndex current = tvResults->currentIndex();
    // -1 means there is no current row; callers compare against it before indexing the matches.
    return current.isValid() ? current.row() : -1;
}

void TFindReplaceForm::SelectRow(int row)
{
    // Rows outside the model are ignored, which also covers -1 and an empty list.
    if (row < 0 || row >= FModel->rowCount())
        return;
    tvResults->setCurrentIndex(FModel->index(row, 0));
}

void TFindReplaceForm::ResultChosen(const QModelIndex& index)
{
    // The row is checked against the match list before it is indexed. A result whose field has no
    // node ID selects nothing.
    if (!index.isValid() || index.row() >= FModel->Matches().size() || !FHooks.SelectNode)
        return;
    const QString& nodeID = FModel->Matches()[index.row()].Field.NodeID;
    if (!nodeID.isEmpty())
        FHooks.SelectNode(nodeID);
}

void TFindReplaceForm::ReplaceCurrent()
{
    TDialogueProject* project = FHooks.Project ? FHooks.Project() : nullptr;
    const int row = CurrentRow();
    // Needs a project and a current row inside the match list; otherwise only a hint is shown.
    if (!project || row < 0 || row >= FModel->Matches().size()) {
        ShowStatus(QStringLiteral("Choose a result to replace."), false);
        return;
    }
    const TTextMatcher matcher(Query());
    const TSearchMatch match = FModel->Matches()[row];
    const QString* text = ProjectTextFields::Text(*project, match.Field);
    // ReplaceAt serves as a check that the stored start and length still fit the field's current
    // text. A missing field or a failed check means the results are stale, so the search is rerun
    // instead of replacing.
    if (!text || !matcher.ReplaceAt(*text, match.Start, match.Length, edtReplace->text())) {
        RunSearch();
        ShowStatus(QStringLiteral("The text changed since the search; the results are up to date again."), false);
        return;
    }
    // BeforeChange runs only after the checks pass, so a refused replacement records no undo
    // point.
    if (FHooks.BeforeChange)
        FHooks.BeforeChange();
    ProjectSearch::ReplaceOne(*project, matcher, match, edtReplace->text());
    // A field without a node ID is described on its own; otherwise the node ID comes first, giving
    // "ID, description".
    const QString where = match.Field.NodeID.isEmpty() ? ProjectTextFields::Describe(match.Field)
                                                       : match.Field.NodeID + QStringLiteral(", ")
                                                             + ProjectTextFields::Describe(match.Field);
    if (FHooks.AfterChange)
        FHooks.AfterChange(QStringLiteral("Replaced 1 occurrence (%1).").arg(where));
    RunSearch();
    // Keeps the cursor near where it was. From row 4 with four results left, qMin gives 3; with no
    // results left it gives -1, which SelectRow ignores.
    SelectRow(qMin(row, FModel->rowCount() - 1));
}

void TFindReplaceForm::ReplaceAllMatches()
{
    TDialogueProject* project = FHooks.Project ? FHooks.Project() : nullptr;
    const TTextMatcher matcher(Query());
    // With no project or an unusable matcher nothing is changed. RunSearch still runs, so the list
    // and status reflect the current query.
    if (!project || !matcher.IsUsable()) {
        RunSearch();
        return;
    }
    // Only Total of this count is read. With zero matches nothing is replaced and BeforeChange is
    // never called, so no empty undo point is recorded.
    if (ProjectSearch::FindAll(*project, matcher, 0).Total == 0) {
        RunSearch();
        return;
    }
    // One undo point for every replacement together.
    if (FHooks.BeforeChange)
        FHooks.BeforeChange();
    const int count = ProjectSearch::ReplaceAll(*project, matcher, edtReplace->text());
    if (FHooks.AfterChange)
        FHooks.AfterChange(QStringLiteral("Replaced %1 occurrence(s) of \"%2\" with \"%3\".")
                               .arg(count).arg(edtFind->text(), edtReplace->text()));
    RunSearch();
    // Set after RunSearch, so the replacement count overwrites the match count RunSearch has just
    // shown.
    ShowStatus(QStringLiteral("Replaced %1 occurrence(s).").arg(count), false);
}
