/*
 * Serves the find window's matches to a view as a flat three-column table. SetMatches swaps in a
 * whole new list under one model reset, and data reads each cell straight from that list, also
 * giving the line column's match range under an extra role.
 */
#include "editors/SearchResultModel.h"

#include <QPoint>

void TSearchResultModel::SetMatches(QVector<TSearchMatch> matches)
{
    beginResetModel();
    FMatches = std::move(matches);
    endResetModel();
}

int TSearchResultModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; any valid parent is a cell, and a cell in a flat table has
    // no children.
    return parent.isValid() ? 0 : int(FMatches.size());
}

int TSearchResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rcColumnCount;
}

QVariant TSearchResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FMatches.size())
        return {};
    const TSearchMatch& m = FMatches[index.row()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case rcNode: return m.Field.NodeID.isEmpty() ? QStringLiteral("(float messages)") : m.Field.NodeID;
        case rcField: return ProjectTextFields::Describe(m.Field);
        case rcLine: return m.Line;
        default: return {};
        }
    }
    if (role == MatchRangeRole && index.column() == rcLine)
        return QPoint(int(m.LineStart), int(m.Length));
    return {};
}

QVariant TSearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const captions[rcColumnCount] = { "Node", "Field", "Line" };
    return section >= 0 && section < rcColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}
