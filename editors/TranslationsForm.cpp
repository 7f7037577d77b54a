/*
 * The Translations dialog builds its four panes in the constructor, then fills the locale table
 * and selects the first target locale. Choosing a locale or a status filter goes through
 * RefreshLines, which reloads the line model, sets the encoding picker and enables the
 * locale-bound buttons. In-place edits come back from the model as TranslationEdited, so
 * ShowCounts updates the counts label and the current locale row without reloading the lines.
 * FFilling keeps the locale table's refill from reloading lines row by row. Every question, file
 * choice and report goes through a replaceable function member, and every change to the project
 * goes through the editor.
 */
#include "editors/TranslationsForm.h"

#include "editors/TranslationsModel.h"
#include "model/LocaleEncodings.h"
#include "shell/ThemeManager.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Qt file dialog filter strings: a description with its pattern, then an all-files fallback after
// the double semicolon.
const char* const PoFilter = "PO File (*.po);;All Files (*.*)";
const char* const PotFilter = "PO Template (*.pot);;All Files (*.*)";
const char* const MsgFilter = "MSG File (*.msg);;All Files (*.*)";
// Report lines a message box shows before it says how many more there are.
constexpr int ShownReportLines = 25;

// Only an explicit Yes counts as true, so closing the box counts as no. The title is borrowed from
// the parent; a null parent gives an empty title.
bool AskYesNoBox(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, parent ? parent->windowTitle() : QString(), text) == QMessageBox::Yes;
}

// Long reports are capped so the message box stays on screen. With 30 lines, the first 25 are kept
// and "... and 5 more lines" is appended, 26 lines in all; with 25 or fewer, all are joined
// unchanged.
QString Shortened(const QStringList& lines)
{
    if (lines.size() <= ShownReportLines)
        return lines.join(QLatin1Char('\n'));
    return (lines.mid(0, ShownReportLines) << QStringLiteral("... and %1 more lines").arg(lines.size() - ShownReportLines))
        .join(QLatin1Char('\n'));
}

}

// A null project opens no window and reports no change. The result comes from the editor's Changed
// flag, not from how the dialog was closed, so changes also count when the window is closed from
// its title bar.
bool TTranslationsForm::Execute(QWidget* owner, TDialogueProject* project, std::function<void()> beforeChange)
{
    if (!project)
        return false;
    TTranslationsForm form(owner, project, std::move(beforeChange));
    form.exec();
    return form.Editor().Changed();
}

// The question members start with the FormKit dialogs and AskYesNoBox; the setters can replace
// them after construction but before any button is used.
TTranslationsForm::TTranslationsForm(QWidget* owner, TDialogueProject* project, std::function<void()> beforeChange)
    : QDialog(owner), FProject(project), FEditor(*project), FAskText(FormKit::AskText), FAskSavePath(FormKit::AskSaveFile),
      FAskOpenPath(FormKit::AskOpenFile), FAskYesNo(AskYesNoBox)
{
    // The hook is installed before NumberLines, so the numbering, if it changes the project,
    // already goes through the caller's hook.
    FEditor.SetBeforeChange(std::move(beforeChange));
    // The table keys lines by message number: lines new since the last
    // export get theirs now, as the export would give them.
    FEditor.NumberLines();
    setWindowTitle(QStringLiteral("Translations"));
    resize(940, 560);
    setMinimumSize(760, 420);

    QVBoxLayout* layout = FormKit::BareColumn(this);
    layout->addWidget(BuildTopBar());
    FSplitter = FormKit::MakeSplitter(this);
    FSplitter->addWidget(BuildLocalePane());
    FSplitter->addWidget(BuildLinePane());
    // Extra width goes to the line pane; the two starting sizes add up to the 940 the window is
    // resized to.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({ 270, 670 });
    layout->addWidget(FSplitter, 1);
    layout->addWidget(BuildBottomBar());

    // ApplyTheme receives the widgets, so it runs after all of them exist. RefreshLocales must
    // fill the table before SelectLocale can find a row by its text.
    ApplyTheme();
    RefreshLocales();
    SelectLocale(FEditor.FirstTargetLocale());
}

QWidget* TTranslationsForm::BuildTopBar()
{
    pnlTop = FormKit::MakeBar(this, 40);
    lblTitle = FormKit::MakeTitle(pnlTop, QStringLiteral("TRANSLATIONS"));
    pnlTop->layout()->addWidget(lblTitle);
    return pnlTop;
}

QWidget* TTranslationsForm::BuildLocalePane()
{
    pnlLocales = new QWidget(this);
    pnlLocales->setMinimumWidth(250);
    auto* column = new QVBoxLayout(pnlLocales);
    column->setContentsMargins(4, 4, 4, 4);
    lblLocales = new QLabel(QStringLiteral("LOCALES"), pnlLocales);
    FormKit::SetPointSize(lblLocales, lblLocales->font().pointSize(), true);
    // The locale text, then the untranslated, stale and fuzzy counts; the widths given here are
    // starting widths, changed by the resize modes below.
    tblLocales = FormKit::MakeReportList(pnlLocales, { { QStringLiteral("Locale"), 70 },
                                                       { QStringLiteral("Untranslated"), 60 },
                                                       { QStringLiteral("Stale"), 44 },
                                                       { QStringLiteral("Fuzzy"), 44 } });
    tblLocales->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column)
        tblLocales->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    tblLocales->setToolTip(QStringLiteral("Untranslated, stale and fuzzy lines of each locale"));
    // currentCellChanged also fires while RefreshLocales clears and refills the rows; FFilling
    // skips those reloads. The restore in RefreshLocales runs after FFilling is cleared, so it
    // does reload.
    connect(tblLocales, &QTableWidget::currentCellChanged, this, [this] {
        if (!FFilling)
            RefreshLines();
    });
    btnAddLocale = FormKit::MakeButton(pnlLocales, QStringLiteral("&Add Locale..."), 110, 26);
    connect(btnAddLocale, &QPushButton::clicked, this, &TTranslationsForm::AddLocaleClicked);
    lblEncoding = new QLabel(QStringLiteral("&Encoding:"), pnlLocales);
    cmbEncoding = new QComboBox(pnlLocales);
    cmbEncoding->setObjectName(QStringLiteral("cmbEncoding"));
    cmbEncoding->addItems(LocaleEncodings::Choices());
    cmbEncoding->setToolTip(QStringLiteral("The code page of this locale's message file"));
    lblEncoding->setBuddy(cmbEncoding);
    // activated fires only for a user's choice, not for setCurrentText in RefreshLines, so showing
    // a locale's code page never writes it back to the project.
    connect(cmbEncoding, &QComboBox::activated, this, &TTranslationsForm::EncodingChosen);
    auto* encodingRow = new QHBoxLayout;
    encodingRow->addWidget(lblEncoding);
    encodingRow->addWidget(cmbEncoding, 1);
    column->addWidget(lblLocales);
    column->addWidget(tblLocales, 1);
    column->addWidget(btnAddLocale);
    column->addLayout(encodingRow);
    return pnlLocales;
}

QWidget* TTranslationsForm::BuildLinePane()
{
    pnlLines = new QWidget(this);
    auto* column = new QVBoxLayout(pnlLines);
    column->setContentsMargins(4, 4, 4, 4);
    lblShow = new QLabel(QStringLiteral("&Show:"), pnlLines);
    cmbStatus = new QComboBox(pnlLines);
    cmbStatus->setObjectName(QStringLiteral("cmbStatus"));
    // The item data is the status passed to the model: -1 for all lines, otherwise the status
    // value. So the item index is always the status plus one, which SetStatusFilter relies on.
    cmbStatus->addItem(QStringLiteral("all lines"), -1);
    for (int s = 0; s < TranslationStatusCount; ++s)
        cmbStatus->addItem(Translations::StatusName(TTranslationStatus(s)), s);
    lblShow->setBuddy(cmbStatus);
    // This also fires when SetStatusFilter moves the index in code, so a filter set there reloads
    // the rows too.
    connect(cmbStatus, &QComboBox::currentIndexChanged, this, [this] { RefreshLines(); });
    lblCounts = new QLabel(pnlLines);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(lblShow);
    filterRow->addWidget(cmbStatus);
    filterRow->addSpacing(12);
    filterRow->addWidget(lblCounts, 1);

    FModel = new TTranslationsModel(FEditor, this);
    // Only the counts are refreshed after an edit; the rows stay as they are, so the edited row
    // does not move away under the cursor.
    connect(FModel, &TTranslationsModel::TranslationEdited, this, &TTranslationsForm::ShowCounts);
    tvLines = new QTableView(pnlLines);
    tvLines->setProperty("tlwListView", true);
    tvLines->setModel(FModel);
    tvLines->verticalHeader()->hide();
    tvLines->verticalHeader()->setDefaultSectionSize(20);
    tvLines->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tvLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvLines->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a row, F2, a double click or Enter edit its translation.
    tvLines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    tvLines->setWordWrap(false);
    // The two texts share what the fixed columns leave, so the status stays in view.
    QHeaderView* header = tvLines->horizontalHeader();
    // Both text columns stretch, while number, context and status keep fixed widths.
    header->setSectionResizeMode(TTranslationsModel::colSource, QHeaderView::Stretch);
    header->setSectionResizeMode(TTranslationsModel::colTranslation, QHeaderView::Stretch);
    tvLines->setColumnWidth(TTranslationsModel::colNumber, 64);
    tvLines->setColumnWidth(TTranslationsModel::colContext, 130);
    tvLines->setColumnWidth(TTranslationsModel::colStatus, 96);
    column->addLayout(filterRow);
    column->addWidget(tvLines, 1);
    return pnlLines;
}

QWidget* TTranslationsForm::BuildBottomBar()
{
    pnlBottom = FormKit::MakeBar(this, 42);
    auto* row = static_cast<QHBoxLayout*>(pnlBottom->layout());
    btnExportPo = FormKit::MakeButton(pnlBottom, QStringLiteral("Export &PO..."), 100, 28);
    btnExportPot = FormKit::MakeButton(pnlBottom, QStringLiteral("Export PO&T..."), 104, 28);
    btnImportPo = FormKit::MakeButton(pnlBottom, QStringLiteral("&Import PO..."), 100, 28);
    btnExportMsg = FormKit::MakeButton(pnlBottom, QStringLiteral("Export Translated &Messages..."), 210, 28);
    btnDone = FormKit::MakeButton(pnlBottom, QStringLiteral("Done"), 90, 28);
    btnExportPo->setToolTip(QStringLiteral("The selected locale's PO file for its translator"));
    btnExportPot->setToolTip(QStringLiteral("The template every translation starts from"));
    btnImportPo->setToolTip(QStringLiteral("Take a translated PO file into the selected locale"));
    btnExportMsg->setToolTip(QStringLiteral("The selected locale's message file for the game"));
    row->addWidget(btnExportPo);
    row->addWidget(btnExportPot);
    row->addWidget(btnImportPo);
    row->addWidget(btnExportMsg);
    row->addStretch(1);
    row->addWidget(btnDone);
    connect(btnExportPo, &QPushButton::clicked, this, &TTranslationsForm::ExportPoClicked);
    connect(btnExportPot, &QPushButton::clicked, this, &TTranslationsForm::ExportPotClicked);
    connect(btnImportPo, &QPushButton::clicked, this, &TTranslationsForm::ImportPoClicked);
    connect(btnExportMsg, &QPushButton::clicked, this, &TTranslationsForm::ExportMessagesClicked);
    // Done only accepts; Execute ignores the dialog's result either way.
    connect(btnDone, &QPushButton::clicked, this, &QDialog::accept);
    btnDone->setDefault(true);
    return pnlBottom;
}

void TTranslationsForm::ApplyTheme()
{
    FormKit::ApplyBarredTheme(this, pnlTop, pnlBottom, lblTitle, { tblLocales, tvLines }, lblCounts);
}

QString TTranslationsForm::CurrentLocale() const
{
    // An empty string stands for "no locale"; every caller treats it as nothing to act on.
    const int row = tblLocales->currentRow();
    const QTableWidgetItem* item = row >= 0 ? tblLocales->item(row, 0) : nullptr;
    return item ? item->text() : QString();
}

void TTranslationsForm::SelectLocale(const QString& locale)
{
    // The match is exact and case-sensitive; a locale that is not in the table leaves the
    // selection as it was. RefreshLines is called here because setCurrentCell on the
    // already-current cell emits no signal.
    for (int row = 0; row < tblLocales->rowCount(); ++row)
        if (tblLocales->item(row, 0)->text() == locale) {
            tblLocales->setCurrentCell(row, 0);
            break;
        }
    RefreshLines();
}

void TTranslationsForm::SetStatusFilter(int status)
{
    // The status shifts by one to an item index and is clamped to the list: -1 gives "all lines",
    // 0 the first status, and an out-of-range value such as 99 the last item.
    cmbStatus->setCurrentIndex(qBound(0, status + 1, cmbStatus->count() - 1));
}

void TTranslationsForm::RefreshLocales()
{
    // The locale is read before the table is cleared, so it can be selected again by name.
    const QString current = CurrentLocale();
    FFilling = true;
    // Clearing drops every item, so each count is read anew from the editor.
    tblLocales->setRowCount(0);
    for (const QString& locale : FEditor.Locales()) {
        const TTranslationCounts counts = FEditor.Counts(locale);
        FormKit::AppendReportRow(tblLocales, { locale, QString::number(counts.Of[tnUntranslated]),
                                               QString::number(counts.Of[tnStale]), QString::number(counts.Of[tnFuzzy]) });
    }
    FFilling = false;
    // The same locale is selected again; if it is no longer listed, nothing here selects a row.
    if (!current.isEmpty())
        for (int row = 0; row < tblLocales->rowCount(); ++row)
            if (tblLocales->item(row, 0)->text() == current)
                tblLocales->setCurrentCell(row, 0);
}

void TTranslationsForm::RefreshLines()
{
    const QString locale = CurrentLocale();
    FModel->Show(locale, cmbStatus->currentData().toInt());
    // Without a locale there is nothing to show a code page for or to export or import into.
    // Export POT stays enabled, because the template needs no locale.
    cmbEncoding->setEnabled(!locale.isEmpty());
    if (!locale.isEmpty())
        cmbEncoding->setCurrentText(FEditor.Encoding(locale));
    for (QPushButton* b : { btnExportPo, btnImportPo, btnExportMsg })
        b->setEnabled(!locale.isEmpty());
    ShowCounts();
}

void TTranslationsForm::ShowCounts()
{
    const QString locale = CurrentLocale();
    // The locale is the one selected beside; the counts alone fit the narrowest window.
    lblCounts->setText(locale.isEmpty() ? QStringLiteral("Add a locale to translate into.") : FEditor.Counts(locale).Text());
    // The tooltip adds the locale's name, which the label leaves out.
    lblCounts->setToolTip(locale + QStringLiteral(": ") + lblCounts->text());
    // The locale table's counts follow the edits.
    const int row = tblLocales->currentRow();
    // The counts are read from the editor again instead of being adjusted, so they match the
    // project after any edit.
    if (row >= 0 && !locale.isEmpty()) {
        const TTranslationCounts counts = FEditor.Counts(locale);
        tblLocales->item(row, 1)->setText(QString::number(counts.Of[tnUntranslated]));
        tblLocales->item(row, 2)->setText(QString::number(counts.Of[tnStale]));
        tblLocales->item(row, 3)->setText(QString::number(counts.Of[tnFuzzy]));
    }
}

void TTranslationsForm::AddLocaleClicked()
{
    // A cancelled question returns an empty string, which AddLocale rejects as blank, so a cancel
    // ends here without a change.
    const QString code = FAskText(this, QStringLiteral("Add Locale"), QStringLiteral("Locale code (e.g. de-DE, fr-FR, ru-RU):"));
    if (!FEditor.AddLocale(code))
        return;
    RefreshLocales();
    // The code is selected trimmed; SelectLocale matches exactly, so this finds the row only when
    // the table lists the code as trimmed.
    SelectLocale(code.trimmed());
}

void TTranslationsForm::EncodingChosen()
{
    // The picker is disabled without a locale, so this runs only while a locale is selected.
    FEditor.SetEncoding(CurrentLocale(), cmbEncoding->currentText());
}

void TTranslationsForm::ExportAs(const QString& key, const QString& title, const QString& filter, bool needsLocale)
{
    // Only the template is written without a locale; it passes an empty locale to ProposedName and
    // Export.
    const QString locale = needsLocale ? CurrentLocale() : QString();
    if (needsLocale && locale.isEmpty())
        return;
    // The proposed name is the file name the export suggests for this format and locale; an empty
    // path means the user cancelled.
    const QString path = FAskSavePath(this, title, FEditor.ProposedName(key, locale), filter);
    if (path.isEmpty())
        return;
    QStringList log;
    const TFormatResult result = FEditor.Export(key, locale, path, log);
    QStringList lines;
    lines << (result.Success ? QStringLiteral("Written: ") + path : QStringLiteral("Export failed: ") + path);
    for (const QString& entry : log) {
        // The log's time stamp means nothing in a message box.
        const qsizetype gap = entry.indexOf(QLatin1String("  "));
        lines << (gap >= 0 && gap <= 8 ? entry.mid(gap + 2) : entry);
    }
    // The first line tells whether the file was written; the log follows, capped by Shortened.
    FShowMessage(this, Shortened(lines));
}

void TTranslationsForm::ExportPoClicked()
{
    ExportAs(QStringLiteral("po"), QStringLiteral("Export PO File"), QString::fromLatin1(PoFilter), true);
}

void TTranslationsForm::ExportPotClicked()
{
    ExportAs(QStringLiteral("pot"), QStringLiteral("Export PO Template"), QString::fromLatin1(PotFilter), false);
}

void TTranslationsForm::ExportMessagesClicked()
{
    ExportAs(QStringLiteral("msg"), QStringLiteral("Export Translated Messages"), QString::fromLatin1(MsgFilter), true);
}

void TTranslationsForm::ImportPoClicked()
{
    const QString locale = CurrentLocale();
    if (locale.isEmpty())
        return;
    const QString path = FAskOpenPath(this, QStringLiteral("Import PO File into %1").arg(locale), QString(),
                                      QString::fromLatin1(PoFilter));
    if (path.isEmpty())
        return;
    // The first attempt uses the default options; only a confirmed retry sets AnyProject.
    TPoImporter::TOptions options;
    TPoImportReport report = FEditor.ImportPo(locale, path, options);
    // A retry is offered only when the import failed because the file belongs to another project
    // or language; the question lists the import's errors. The second report replaces the first.
    if (!report.Success && (report.OtherProject || report.OtherLanguage)
        && FAskYesNo(this, report.Errors.join(QLatin1Char('\n')) + QStringLiteral("\n\nImport it anyway?"))) {
        options.AnyProject = true;
        report = FEditor.ImportPo(locale, path, options);
    }
    // Both refreshes run whatever the outcome, since even a partial import can change the counts
    // and rows of the locale.
    RefreshLocales();
    RefreshLines();
    FShowMessage(this, Shortened(report.Lines()));
}
