#pragma once
// The Spelling window: every unknown word of the project (node, field,
// word, the dictionary's suggestions) with their count. Double-click or
// Enter selects the node; a word can go into the project dictionary from
// here. The window stays open beside the main window.

#include "editors/ToolWindow.h"
#include "model/ProjectSpelling.h"

#include <QAbstractTableModel>

class QLabel;
class QPushButton;
class QTreeView;

// The problems as a table; suggestions are looked up only for the rows
// that are shown, since the dictionary takes a while over each.
class TSpellingProblemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { scNode, scField, scWord, scSuggestions, scColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void SetProblems(QVector<TSpellingProblem> problems);
    const QVector<TSpellingProblem>& Problems() const { return FProblems; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<TSpellingProblem> FProblems;
};

class TSpellingForm : public TToolWindow {
    Q_OBJECT
public:
    explicit TSpellingForm(QWidget* owner);

    void Recheck();
    void AddCurrentWord();
    void ProblemActivated(const QModelIndex& index);

    QLabel* CountLabel() const { return lblCount; }
    QTreeView* ProblemView() const { return tvProblems; }
    TSpellingProblemModel* Problems() const { return FModel; }

protected:
    void ApplyTheme() override;
    void Presented() override;

private:

    TSpellingProblemModel* FModel = nullptr;
    QLabel* lblCount = nullptr;
    QTreeView* tvProblems = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRecheck = nullptr;
    QPushButton* btnClose = nullptr;
};
