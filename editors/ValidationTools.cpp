/*
 * Implements the validation window as a modal dialog over a project it does not own. The
 * constructor builds a top bar, three tabs (issue table, flow report and search page) and a bottom
 * button bar, then colours them. Every result comes from ValidationAnalysis and NodeSearch; the
 * form only copies their rows into tables and their texts into the shared count label, which the
 * issue check and the search each overwrite. Showing the window runs all checks, and an Auto-Fix
 * that changes something runs them again. A double-click turns a row into a node ID, taken from
 * the issue table's third column or from FSearchResultIDs, and passes it to the node-selected
 * callback.
 */
#include "editors/ValidationTools.h"

#include "editors/ValidationAnalysis.h"
#include "shell/ThemeManager.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

void TValidationForm::Execute(QWidget* owner, TDialogueProject* project, std::function<void()> beforeAutoFix,
                              std::function<void(const QString&)> onNodeSelected)
{
    // A null project shows no window at all, and both callbacks are dropped.
    if (!project)
        return;
    // The form lives on the stack, so exec() blocks until the window closes and the widgets are
    // destroyed with it; no result is returned to the caller.
    TValidationForm form(owner, project);
    form.SetBeforeAutoFix(std::move(beforeAutoFix));
    form.SetOnNodeSelected(std::move(onNodeSelected));
    form.exec();
}

TValidationForm::TValidationForm(QWidget* owner, TDialogueProject* project)
    : QDialog(owner), FProject(project)
{
    setWindowTitle(QStringLiteral("Validation & Analysis Tools"));
    resize(760, 560);
    // BuildControls must run before ApplyTheme, because ApplyTheme colours the bars, lists and
    // edits that BuildControls creates, and every widget pointer starts out null.
    BuildControls();
    ApplyTheme();
}

void TValidationForm::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildTopBar());

    // FTabs must exist before BuildSearchPage is called, because that method parents its page to
    // FTabs.
    FTabs = new QTabWidget(this);
    lstIssues = FormKit::MakeReportList(FTabs, { { QStringLiteral("Severity"), 70 },
                                                 { QStringLiteral("Issue"), 400 },
                                                 { QStringLiteral("Node ID"), 160 } });
    // The column argument is ignored, so a double-click on any cell of a row selects that row's
    // node.
    connect(lstIssues, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { IssueDoubleClicked(row); });
    FTabs->addTab(lstIssues, QStringLiteral("Validation Issues"));
    memoFlowReport = FormKit::MakeMemo(FTabs, QStringLiteral("Courier New"), 9, true);
    FTabs->addTab(memoFlowReport, QStringLiteral("Flow Analysis"));
    FTabs->addTab(BuildSearchPage(), QStringLiteral("Search Nodes"));
    // Stretch factor 1 gives the tabs all the spare height, while the top and bottom bars keep
    // their fixed heights of 40 and 42 pixels.
    layout->addWidget(FTabs, 1);

    layout->addWidget(BuildBottomBar());
}

QWidget* TValidationForm::BuildTopBar()
{
    pnlTop = FormKit::MakeBar(this, 40);
    lblTitle = FormKit::MakeTitle(pnlTop, QStringLiteral("PROJECT VALIDATION & ANALYSIS"));
    pnlTop->layout()->addWidget(lblTitle);
    return pnlTop;
}

QWidget* TValidationForm::BuildBottomBar()
{
    pnlBottom = FormKit::MakeBar(this, 42);
    // This cast relies on MakeBar installing a QHBoxLayout on every bar it creates.
    auto* row = static_cast<QHBoxLayout*>(pnlBottom->layout());
    btnRunAll = FormKit::MakeButton(pnlBottom, QStringLiteral("Run All Checks"), 130, 28);
    btnAutoFix = FormKit::MakeButton(pnlBottom, QStringLiteral("Auto-Fix Warnings"), 130, 28);
    // This placeholder text is replaced as soon as the window is shown, because showEvent runs the
    // checks, which set the count text.
    lblCount = new QLabel(QStringLiteral("No issues found"), pnlBottom);
    btnClose = FormKit::MakeButton(pnlBottom, QStringLiteral("Close"), 90, 28);
    row->addWidget(btnRunAll);
    row->addWidget(btnAutoFix);
    // Stretch 1 on the label pushes the Close button to the right end of the row.
    row->addWidget(lblCount, 1);
    row->addWidget(btnClose);
    connect(btnRunAll, &QPushButton::clicked, this, &TValidationForm::RunAllChecks);
    connect(btnAutoFix, &QPushButton::clicked, this, &TValidationForm::AutoFixWarnings);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    return pnlBottom;
}

QWidget* TValidationForm::BuildSearchPage()
{
    auto* page = new QWidget(FTabs);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlSearch = FormKit::MakeBar(page, 38);
    auto* row = static_cast<QHBoxLayout*>(pnlSearch->layout());
    lblSearch = new QLabel(QStringLiteral("Search:"), pnlSearch);
    edtSearch = new QLineEdit(pnlSearch);
    edtSearch->setFixedWidth(280);
    cmbSearchIn = new QComboBox(pnlSearch);
    cmbSearchIn->addItems(NodeSearch::FieldCaptions());
    // Index -1 leaves no field chosen; SearchNodes converts it to nsfNone, whose value is -1 in
    // the enum.
    cmbSearchIn->setCurrentIndex(-1);
    btnSearch = FormKit::MakeButton(pnlSearch, QStringLiteral("Search"), 75, 25);
    row->addWidget(lblSearch);
    row->addWidget(edtSearch);
    row->addWidget(cmbSearchIn);
    row->addWidget(btnSearch);
    row->addStretch(1);
    connect(btnSearch, &QPushButton::clicked, this, &TValidationForm::SearchNodes);
    // Pressing Enter in the edit and clicking Search run the same handler.
    connect(edtSearch, &QLineEdit::returnPressed, this, &TValidationForm::SearchNodes);
    column->addWidget(pnlSearch);

    lstSearchResults = FormKit::MakeReportList(page, { { QStringLiteral("Node ID"), 150 },
                                                       { QStringLiteral("Type"), 100 },
                                                       { QStringLiteral("Speaker"), 100 },
                                                       { QStringLiteral("Match"), 340 } });
    connect(lstSearchResults, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { SearchResultDoubleClicked(row); });
    column->addWidget(lstSearchResults, 1);
    return page;
}

void TValidationForm::ApplyTheme()
{
    const TTLWTheme& theme = TThemeManager::Current();
    FormKit::SetBackground(this, theme.BgDark);
    FormKit::SetTextColor(this, theme.TextPrimary);
    QFont f = font();
    f.setFamily(theme.FontName);
    setFont(f);
    // The explicit QWidget casts give the braced list a single element type, so the three bars can
    // be walked in one loop.
    for (QWidget* bar : { static_cast<QWidget*>(pnlTop), static_cast<QWidget*>(pnlBottom), static_cast<QWidget*>(pnlSearch) })
        FormKit::SetBackground(bar, theme.BgMedium);
    FormKit::SetTextColor(lblTitle, theme.AccentPrimary);
    FormKit::SetTextColor(lblCount, theme.TextSecondary);
    for (QWidget* view : { static_cast<QWidget*>(memoFlowReport), static_cast<QWidget*>(lstIssues),
                           static_cast<QWidget*>(lstSearchResults) }) {
        FormKit::SetBackground(view, theme.BgDark);
        FormKit::SetTextColor(view, theme.TextPrimary);
    }
    FormKit::SetBackground(edtSearch, theme.BgLight);
    FormKit::SetBackground(cmbSearchIn, theme.BgLight);
    TThemeManager::ApplyToForm(this);
}

void TValidationForm::showEvent(QShowEvent* event)
{
    // The base handler runs first; the tables are then refilled every time the window is shown.
    QDialog::showEvent(event);
    RunAllChecks();
}

void TValidationForm::RunAllChecks()
{
    FillIssues();
    FillFlowReport();
}

void TValidationForm::FillIssues()
{
    // setRowCount(0) clears the rows of the previous run, so running the checks again never
    // appends duplicate rows.
    const TValidationIssueTable table = ValidationAnalysis::BuildIssueTable(FProject->ValidateProject());
    lstIssues->setRowCount(0);
    for (const TValidationIssueRow& row : table.Rows)
        FormKit::AppendReportRow(lstIssues, { row.Severity, row.Issue, row.NodeID });
    lblCount->setText(table.CountText());
}

void TValidationForm::FillFlowReport()
{
    memoFlowReport->setPlainText(ValidationAnalysis::BuildFlowReport(*FProject).join(QLatin1Char('\n')));
}

void TValidationForm::SearchNodes()
{
    // Blank text returns early, so the previous results and the previous count text stay in place.
    if (edtSearch->text().trimmed().isEmpty())
        return;
    // The combo index maps straight onto TNodeSearchField because FieldCaptions lists the fields
    // in enum order: for example, index 2 is nsfSpeaker and index -1 is nsfNone.
    const auto field = TNodeSearchField(cmbSearchIn->currentIndex());
    const QVector<TNodeSearchRow> rows = NodeSearch::Search(*FProject, edtSearch->text(), field);
    lstSearchResults->setRowCount(0);
    // FSearchResultIDs is cleared together with the table and appended in step with it, so the
    // full ID for table row i sits at index i. The table itself shows only the first 16 characters
    // of that ID.
    FSearchResultIDs.clear();
    for (const TNodeSearchRow& row : rows) {
        FormKit::AppendReportRow(lstSearchResults, { row.NodeID, row.TypeName, row.Speaker, row.Match });
        FSearchResultIDs.append(row.FullID);
    }
    lblCount->setText(NodeSearch::ResultCountText(int(rows.size())));
}

void TValidationForm::AutoFixWarnings()
{
    // FBeforeAutoFix is passed through unchanged; AutoFixBrokenLinks calls it only when it is
    // about to clear a field.
    const int fixes = ValidationAnalysis::AutoFixBrokenLinks(*FProject, FBeforeAutoFix);
    // The message goes through FShowMessage, which defaults to an information box and can be
    // replaced with SetMessageSink.
    FShowMessage(this, ValidationAnalysis::AutoFixMessage(fixes));
    // Checks are rerun only when something changed, so the issue table and the flow report then
    // show the repaired links.
    if (fixes > 0)
        RunAllChecks();
}

void TValidationForm::SearchResultDoubleClicked(int row)
{
    // Rows outside the stored IDs are ignored, and without a callback a double-click does nothing.
    if (row >= 0 && row < FSearchResultIDs.size() && FOnNodeSelected)
        FOnNodeSelected(FSearchResultIDs[row]);
}

void TValidationForm::IssueDoubleClicked(int row)
{
    if (row < 0 || row >= lstIssues->rowCount())
        return;
    // Column 2 is the Node ID column; value() returns an empty string when the row has fewer
    // cells, and rows with no node ID are ignored.
    const QString id = FormKit::ReportRow(lstIssues, row).value(2).trimmed();
    if (!id.isEmpty() && FOnNodeSelected)
        FOnNodeSelected(id);
}
