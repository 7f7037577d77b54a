#include "shell/CaptionIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QColor ToQColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

// Draws on a 16 x 16 design grid, scaled to the pixmap.
void Draw(QPainter& p, TCaptionIcon icon, const QColor& color)
{
    QPen pen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case ciPreview: {
        QPainterPath play;
        play.moveTo(4, 2.5);
        play.lineTo(13, 8);
        play.lineTo(4, 13.5);
        play.closeSubpath();
        p.setBrush(color);
        p.drawPath(play);
        break;
    }
    case ciValidate: {
        p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(2.5, 8.5);
        tick.lineTo(6.5, 12.5);
        tick.lineTo(13.5, 3.5);
        p.drawPath(tick);
        break;
    }
    case ciExport: {
        QPainterPath tray;
        tray.moveTo(2, 9);
        tray.lineTo(2, 14);
        tray.lineTo(14, 14);
        tray.lineTo(14, 9);
        p.drawPath(tray);
        p.drawLine(QPointF(8, 11), QPointF(8, 2));
        QPainterPath head;
        head.moveTo(4.5, 5.5);
        head.lineTo(8, 2);
        head.lineTo(11.5, 5.5);
        p.drawPath(head);
        break;
    }
    case ciFitAll: {
        const QPointF corners[4][3] = { { { 2, 6 }, { 2, 2 }, { 6, 2 } },   { { 10, 2 }, { 14, 2 }, { 14, 6 } },
                                        { { 14, 10 }, { 14, 14 }, { 10, 14 } }, { { 6, 14 }, { 2, 14 }, { 2, 10 } } };
        for (const auto& c : corners)
            p.drawPolyline(c, 3);
        p.drawRect(QRectF(5.5, 5.5, 5, 5));
        break;
    }
    case ciAutoLayout:
        p.drawRect(QRectF(5.5, 1.5, 5, 4));
        p.drawRect(QRectF(1.5, 10.5, 5, 4));
        p.drawRect(QRectF(9.5, 10.5, 5, 4));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 8));
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        p.drawLine(QPointF(4, 8), QPointF(4, 10.5));
        p.drawLine(QPointF(12, 8), QPointF(12, 10.5));
        break;
    case ciGrid:
        p.setPen(QPen(color, 1.2));
        p.drawRect(QRectF(2, 2, 12, 12));
        for (qreal at : { 6.0, 10.0 }) {
            p.drawLine(QPointF(at, 2), QPointF(at, 14));
            p.drawLine(QPointF(2, at), QPointF(14, at));
        }
        break;
    case ciMinimap:
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(color);
        p.drawRect(QRectF(8, 8, 4.5, 3.5));
        break;
    case ciStartNode:
        p.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 14.5));
        {
            QPainterPath flag;
            flag.moveTo(3.5, 2);
            flag.lineTo(13.5, 5);
            flag.lineTo(3.5, 8.5);
            flag.closeSubpath();
            p.setBrush(color);
            p.drawPath(flag);
        }
        break;
    case ciCollapse:
    case ciExpand: {
        p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal tipY = icon == ciCollapse ? 11 : 5;
        const qreal armY = icon == ciCollapse ? 5 : 11;
        QPainterPath chevron;
        chevron.moveTo(3, armY);
        chevron.lineTo(8, tipY);
        chevron.lineTo(13, armY);
        p.drawPath(chevron);
        break;
    }
    }
}

QPixmap Render(TCaptionIcon icon, const QColor& color, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(side / 16.0, side / 16.0);
    Draw(p, icon, color);
    return pixmap;
}

}

namespace CaptionIcons {

QIcon Make(TCaptionIcon icon, const QColor& color)
{
    QIcon result;
    for (int side : { 16, 32 }) {
        const QPixmap normal = Render(icon, color, side);
        result.addPixmap(normal, QIcon::Normal);
        QColor dim = color;
        dim.setAlphaF(0.4);
        result.addPixmap(Render(icon, dim, side), QIcon::Disabled);
    }
    return result;
}

QColor ThemeSwatchColor(TThemeStyle style)
{
    const TTLWTheme theme = TThemeManager::ThemeFor(style);
    return ToQColor(style == tsWhite ? theme.TextPrimary : theme.AccentPrimary);
}

QIcon ThemeSwatch(TThemeStyle style)
{
    QIcon result;
    const QColor fill = ThemeSwatchColor(style);
    for (int side : { 16, 32 }) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.scale(side / 16.0, side / 16.0);
        p.setPen(QPen(fill.darker(170), 1));
        p.setBrush(fill);
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        result.addPixmap(pixmap);
    }
    return result;
}

}
