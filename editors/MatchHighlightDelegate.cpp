/*
 * Paints a result row's text in three runs (before, match, after), with the match drawn on an
 * accent-filled box. The match position is taken as a QPoint (start, length) from the role given
 * to the constructor. A range that does not fit the text falls back to the default painting.
 */
#include "editors/MatchHighlightDelegate.h"

#include "editors/ModalFormStyle.h"
#include "shell/ThemeManager.h"

#include <QApplication>
#include <QPainter>

void TMatchHighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QPoint range = index.data(FRangeRole).toPoint();
    const QString text = index.data(Qt::DisplayRole).toString();
    // A length of 0 or less, a negative start or an end past the text falls back. For a
    // 10-character text, (8, 4) ends at 12 and is drawn plainly.
    if (range.y() <= 0 || range.x() < 0 || range.x() + range.y() > text.size()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The background and focus as usual, then the text in three pieces.
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    // Clearing the text lets the style draw only the background, selection and focus.
    base.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);

    const TTLWTheme& theme = TThemeManager::Current();
    const QRect area = option.rect.adjusted(4, 0, -2, 0);
    const QFontMetrics metrics(option.font);
    const QString before = text.left(range.x());
    // For "Go north now" and range (3, 5) the runs are "Go ", "north" and " now".
    const QString match = text.mid(range.x(), range.y());
    const QString after = text.mid(range.x() + range.y());
    const bool selected = option.state & QStyle::State_Selected;
    const QColor normal = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    painter->setClipRect(area);
    int x = area.left();
    // Centres the text vertically in the row by its ascent and descent.
    const int baseline = area.top() + (area.height() + metrics.ascent() - metrics.descent()) / 2;
    painter->setPen(normal);
    painter->drawText(x, baseline, before);
    x += metrics.horizontalAdvance(before);
    const int matchWidth = metrics.horizontalAdvance(match);
    painter->fillRect(QRect(x, area.top() + 2, matchWidth, area.height() - 4),
                      ModalFormStyle::ToQColor(theme.AccentPrimary));
    painter->setPen(ModalFormStyle::ToQColor(theme.BgDark));
    painter->drawText(x, baseline, match);
    x += matchWidth;
    painter->setPen(normal);
    painter->drawText(x, baseline, after);
    painter->restore();
}
