/*
 * Shows a read-only text report of project statistics in a modal dialog with a copy button. The
 * report is computed once in the constructor, so it reflects the project as it was when the dialog
 * opened. The copy button copies whatever text the box holds.
 */
#include "editors/StatisticsForm.h"

#include "editors/ModalFormStyle.h"
#include "model/ProjectStatistics.h"
#include "shell/BusyCursor.h"
#include "shell/ThemeManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

void TStatisticsForm::Execute(QWidget* owner, const TDialogueProject* project)
{
    // A null project opens nothing.
    if (!project)
        return;
    // The form lives on the stack, and exec blocks until the dialog closes.
    TStatisticsForm form(owner, *project);
    form.exec();
}

TStatisticsForm::TStatisticsForm(QWidget* owner, const TDialogueProject& project) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(QStringLiteral("Project Statistics"));
    auto* layout = new QVBoxLayout(this);
    memoReport = new QPlainTextEdit(this);
    memoReport->setObjectName(QStringLiteral("memoReport"));
    memoReport->setReadOnly(true);
    memoReport->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    {
        // The busy cursor covers only computing and formatting the report.
        TBusyCursor busy;
        memoReport->setPlainText(TProjectStatistics::Of(project).ToText());
    }
    layout->addWidget(memoReport, 1);
    auto* buttons = new QHBoxLayout;
    btnCopy = new QPushButton(QStringLiteral("&Copy as Text"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    buttons->addWidget(btnCopy);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnCopy, &QPushButton::clicked, this, &TStatisticsForm::CopyToClipboard);
    // Close accepts the dialog, though Execute ignores the result either way.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 460);
    setMinimumSize(380, 300);
    const TTLWTheme& theme = TThemeManager::Current();
    ModalFormStyle::ThemeWindowBase(this, theme);
    TThemeManager::ApplyToForm(this);
    // The focus starts in the report, so it can be scrolled and selected from the keyboard at
    // once.
    memoReport->setFocus();
}

void TStatisticsForm::CopyToClipboard()
{
    QGuiApplication::clipboard()->setText(memoReport->toPlainText());
}
