/*
 * Thin helpers that give the validation window and its sibling windows a shared look and shared
 * test hooks. The Ask and Show functions forward to Qt's standard dialogs, so callers can swap
 * them for stubs. The Make functions create preconfigured widgets under a parent, and the
 * report-list pair writes and reads a table as rows of strings. Theme colours are read from
 * TThemeManager::Current() each time ApplyBarredTheme runs.
 */
#include "editors/ValidationToolsFormKit.h"

#include "shell/ThemeManager.h"

#include <QFileDialog>
#include <QFrame>
#include <QInputDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>

namespace FormKit {

void ShowInformation(QWidget* parent, const QString& text)
{
    // The message box takes its title from the parent's window title, or uses an empty title when
    // there is no parent.
    QMessageBox::information(parent, parent ? parent->windowTitle() : QString(), text);
}

QString AskText(QWidget* parent, const QString& title, const QString& prompt)
{
    // Qt's text and file dialogs return an empty string when the user cancels.
    return QInputDialog::getText(parent, title, prompt);
}

QString AskSaveFile(QWidget* parent, const QString& title, const QString& proposed, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, proposed, filter);
}

QString AskOpenFile(QWidget* parent, const QString& title, const QString& proposed, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, proposed, filter);
}

void ApplyBarredTheme(QWidget* window, QWidget* top, QWidget* bottom, QLabel* title,
                      std::initializer_list<QWidget*> lists, QLabel* counts)
{
    const TTLWTheme& theme = TThemeManager::Current();
    SetBackground(window, theme.BgDark);
    SetTextColor(window, theme.TextPrimary);
    SetBackground(top, theme.BgMedium);
    SetBackground(bottom, theme.BgMedium);
    SetTextColor(title, theme.AccentPrimary);
    for (QWidget* list : lists) {
        SetBackground(list, theme.BgDark);
        SetTextColor(list, theme.TextPrimary);
    }
    SetTextColor(counts, theme.TextSecondary);
    // ApplyToForm runs last, after the individual colours have been set on the window, bars,
    // title, lists and count label.
    TThemeManager::ApplyToForm(window);
}

QFrame* MakeBar(QWidget* parent, int height)
{
    QFrame* bar = ModalFormStyle::Band(height, parent);
    // The layout is installed on the bar itself, which is why callers fetch it with layout() and
    // cast it to QHBoxLayout.
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    return bar;
}

QLabel* MakeTitle(QWidget* parent, const QString& text)
{
    return ModalFormStyle::BoldLabel(text, 12, parent);
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, int width, int height)
{
    return ModalFormStyle::Button(caption, QSize(width, height), parent);
}

QSplitter* MakeSplitter(QWidget* parent)
{
    auto* splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->setHandleWidth(4);
    return splitter;
}

QTableWidget* MakeReportList(QWidget* parent, const QVector<std::pair<QString, int>>& columns)
{
    // The table starts with no rows and one column per pair: for example, the issue list's three
    // pairs give columns 70, 400 and 160 pixels wide.
    auto* list = new QTableWidget(0, int(columns.size()), parent);
    list->setProperty("tlwListView", true);
    QStringList captions;
    for (const auto& column : columns)
        captions << column.first;
    list->setHorizontalHeaderLabels(captions);
    for (int i = 0; i < columns.size(); ++i)
        list->setColumnWidth(i, columns[i].second);
    list->verticalHeader()->hide();
    // With the vertical header hidden, this setting still fixes every row at 20 pixels.
    list->verticalHeader()->setDefaultSectionSize(20);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no edit triggers the cells cannot be edited, so a double-click reaches the
    // cellDoubleClicked handlers instead of opening an editor.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->setWordWrap(false);
    return list;
}

void AppendReportRow(QTableWidget* list, const QStringList& cells)
{
    const int row = list->rowCount();
    list->insertRow(row);
    // Cells beyond the column count are dropped, and columns with no matching cell are left
    // without an item.
    for (int column = 0; column < cells.size() && column < list->columnCount(); ++column)
        list->setItem(row, column, new QTableWidgetItem(cells[column]));
}

QStringList ReportRow(const QTableWidget* list, int row)
{
    QStringList cells;
    for (int column = 0; column < list->columnCount(); ++column) {
        const QTableWidgetItem* item = list->item(row, column);
        // Cells with no item read as empty strings, so the returned list always has exactly
        // columnCount entries.
        cells << (item ? item->text() : QString());
    }
    return cells;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const QString& fontFamily, int points, bool readOnly)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setReadOnly(readOnly);
    QFont f(fontFamily);
    // The Monospace style hint asks Qt's font matching for a fixed-width face when the named
    // family is not installed.
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(points);
    memo->setFont(f);
    return memo;
}

}
