#pragma once
// Draws a result line with its match marked in the theme's accent colours,
// so the eye finds the match without reading the line.

#include <QStyledItemDelegate>

class TMatchHighlightDelegate : public QStyledItemDelegate {
public:
    // `rangeRole` holds a QPoint (start, length) of the match in the text.
    TMatchHighlightDelegate(int rangeRole, QObject* parent) : QStyledItemDelegate(parent), FRangeRole(rangeRole) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int FRangeRole;
};
