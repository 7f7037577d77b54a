#pragma once
// The find window's result list as a table model: a list of any length
// costs no widgets, so tens of thousands of matches show at once.

#include "model/ProjectSearch.h"

#include <QAbstractTableModel>

class TSearchResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { rcNode, rcField, rcLine, rcColumnCount };
    // The line column's data under this role: (start, length) of the match.
    static constexpr int MatchRangeRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void SetMatches(QVector<TSearchMatch> matches);
    const QVector<TSearchMatch>& Matches() const { return FMatches; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<TSearchMatch> FMatches;
};
