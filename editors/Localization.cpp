/*
 * Runs a modal dialog for a project's locales: a locale list on the left, a table of keys with
 * source, translation and status on the right, and export and import of JSON packs below. Changes
 * go through LocalizationStrings, and after each one the form rebuilds the list or table from the
 * project rather than patching rows. Text and file prompts go through the function members
 * FAskText, FAskSavePath and FAskOpenPath, which the constructor sets to the FormKit dialogs.
 * Messages go through FShowMessage.
 */
#include "editors/Localization.h"

#include "editors/LocalizationStrings.h"
#include "export/ExportManager.h"
#include "shell/ThemeManager.h"

#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// In this Qt file-dialog filter, entries are separated by ";;", each a caption followed by
// patterns in parentheses.
const char* const PackFilter = "Localization JSON (*.json);;All Files (*.*)";

}

void TLocalizationForm::Execute(QWidget* owner, TDialogueProject* project)
{
    // With no project the dialog is not shown; everything else dereferences FProject.
    if (!project)
        return;
    TLocalizationForm form(owner, project);
    form.exec();
}

TLocalizationForm::TLocalizationForm(QWidget* owner, TDialogueProject* project)
    : QDialog(owner), FProject(project), FAskText(FormKit::AskText), FAskSavePath(FormKit::AskSaveFile), FAskOpenPath(FormKit::AskOpenFile)
{
    setWindowTitle(QStringLiteral("Localization Manager"));
    resize(780, 520);
    // Widgets are built before ApplyTheme styles them and before the two refreshes fill them.
    BuildControls();
    ApplyTheme();
    RefreshLocales();
    RefreshStrings();
}

void TLocalizationForm::BuildControls()
{
    QVBoxLayout* layout = FormKit::BareColumn(this);
    layout->addWidget(BuildTopBar());

    FSplitter = FormKit::MakeSplitter(this);
    FSplitter->addWidget(BuildLocalePane());
    lvStrings = FormKit::MakeReportList(FSplitter, { { QStringLiteral("Key"), 180 },
                                                     { QStringLiteral("Source (en-US)"), 260 },
                                                     { QStringLiteral("Translation"), 260 },
                                                     { QStringLiteral("Status"), 80 } });
    FSplitter->addWidget(lvStrings);
    // A stretch factor of 1 on the string table gives it the extra width when the dialog grows,
    // while the locale pane keeps its share.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({ 180, 596 });
    layout->addWidget(FSplitter, 1);

    layout->addWidget(BuildBottomBar());
}

QWidget* TLocalizationForm::BuildTopBar()
{
    pnlTop = FormKit::MakeBar(this, 40);
    lblTitle = FormKit::MakeTitle(pnlTop, QStringLiteral("LOCALIZATION MANAGER"));
    pnlTop->layout()->addWidget(lblTitle);
    return pnlTop;
}

QWidget* TLocalizationForm::BuildBottomBar()
{
    pnlBottom = FormKit::MakeBar(this, 42);
    // The cast relies on MakeBar giving the bar a horizontal box layout, which the label and
    // buttons are added to.
    auto* row = static_cast<QHBoxLayout*>(pnlBottom->layout());
    lblStats = new QLabel(QStringLiteral("Strings: 0"), pnlBottom);
    btnExport = FormKit::MakeButton(pnlBottom, QString(QChar(0x2B06)) + QStringLiteral(" Export Pack"), 110, 28);
    btnImport = FormKit::MakeButton(pnlBottom, QString(QChar(0x2B07)) + QStringLiteral(" Import Pack"), 110, 28);
    btnDone = FormKit::MakeButton(pnlBottom, QStringLiteral("Done"), 90, 28);
    row->addWidget(lblStats);
    row->addWidget(btnExport);
    row->addWidget(btnImport);
    row->addStretch(1);
    row->addWidget(btnDone);
    connect(btnExport, &QPushButton::clicked, this, &TLocalizationForm::ExportPackClicked);
    connect(btnImport, &QPushButton::clicked, this, &TLocalizationForm::ImportPackClicked);
    connect(btnDone, &QPushButton::clicked, this, &QDialog::accept);
    return pnlBottom;
}

QWidget* TLocalizationForm::BuildLocalePane()
{
    pnlLocales = new QWidget(this);
    pnlLocales->setMinimumWidth(120);
    auto* column = new QVBoxLayout(pnlLocales);
    column->setContentsMargins(4, 4, 4, 4);
    lblLocales = new QLabel(QStringLiteral("LOCALES"), pnlLocales);
    FormKit::SetPointSize(lblLocales, lblLocales->font().pointSize(), true);
    lstLocales = new QListWidget(pnlLocales);
    // Only clicks are handled, so moving through the list with the keys does not change the active
    // locale.
    connect(lstLocales, &QListWidget::itemClicked, this, &TLocalizationForm::LocaleClicked);
    btnAdd = FormKit::MakeButton(pnlLocales, QStringLiteral("+"), 40, 26);
    btnRemove = FormKit::MakeButton(pnlLocales, QString(QChar(0x2212)), 40, 26);
    connect(btnAdd, &QPushButton::clicked, this, &TLocalizationForm::AddLocaleClicked);
    connect(btnRemove, &QPushButton::clicked, this, &TLocalizationForm::RemoveLocaleClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addStretch(1);
    column->addWidget(lblLocales);
    column->addWidget(lstLocales, 1);
    column->addLayout(buttons);
    return pnlLocales;
}

void TLocalizationForm::ApplyTheme()
{
    FormKit::ApplyBarredTheme(this, pnlTop, pnlBottom, lblTitle, { lstLocales, lvStrings }, lblStats);
}

void TLocalizationForm::RefreshLocales()
{
    lstLocales->clear();
    lstLocales->addItems(FProject->Locales());
    if (lstLocales->count() > 0)
        lstLocales->setCurrentRow(0);
}

void TLocalizationForm::RefreshStrings()
{
    const QVector<TLocalizationStringRow> rows = LocalizationStrings::BuildStringTable(*FProject);
    // Clearing the rows first makes each refresh a full rebuild of the table.
    lvStrings->setRowCount(0);
    for (const TLocalizationStringRow& row : rows)
        FormKit::AppendReportRow(lvStrings, { row.Key, row.Source, row.Translation, row.Status });
    lblStats->setText(LocalizationStrings::TotalStringsText(int(rows.size())));
}

void TLocalizationForm::LocaleClicked()
{
    // The row index, not the locale code, is handed over, so this relies on the list being in the
    // order of FProject->Locales().
    LocalizationStrings::SetActiveLocale(*FProject, lstLocales->currentRow());
    RefreshStrings();
}

void TLocalizationForm::AddLocaleClicked()
{
    // Whether an empty or cancelled code is accepted is left to AddLocale. The list is rebuilt
    // only when it reports a change.
    const QString code = FAskText(this, QStringLiteral("Add Locale"), QStringLiteral("Locale code (e.g. de-DE, fr-FR, ru-RU):"));
    if (LocalizationStrings::AddLocale(*FProject, code))
        RefreshLocales();
}

void TLocalizationForm::RemoveLocaleClicked()
{
    // Any false result from RemoveLocale is reported with the message about the default locale.
    if (LocalizationStrings::RemoveLocale(*FProject, lstLocales->currentRow()))
        RefreshLocales();
    else
        FShowMessage(this, LocalizationStrings::CannotRemoveDefaultMessage());
}

void TLocalizationForm::ExportPackClicked()
{
    const QString path = FAskSavePath(this, QStringLiteral("Export Localization Pack"),
                                      LocalizationStrings::ProposedPackFileName(*FProject),
                                      QString::fromLatin1(PackFilter));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    const TExportResult result = LocalizationStrings::ExportPack(*FProject, path);
    FShowMessage(this, LocalizationStrings::ExportResultMessage(result));
}

void TLocalizationForm::ImportPackClicked()
{
    const QString path = FAskOpenPath(this, QStringLiteral("Import Localization Pack"), QString(),
                                      QString::fromLatin1(PackFilter));
    if (path.isEmpty())
        return;
    QFile file(path);
    // The open error is shown with the path and Qt's error string, and nothing is imported.
    if (!file.open(QIODevice::ReadOnly)) {
        FShowMessage(this, QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + file.errorString());
        return;
    }
    // The whole file is read into memory and handed over as bytes. An empty message means there is
    // nothing to report.
    const QString message = LocalizationStrings::ImportPackMessage(file.readAll());
    if (!message.isEmpty())
        FShowMessage(this, message);
}
