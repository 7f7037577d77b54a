/*
 * Draws the caption icons and theme swatches as vector shapes, so no image files or font glyphs
 * are needed. Make renders each icon twice, at 16 and 32 pixels, once in the given colour and once
 * at 40% opacity for the disabled state. Draw works in a 16-unit grid and Render scales the
 * painter to the pixmap's size, so the same coordinates serve both sizes. ThemeSwatch draws a disc
 * in the colour ThemeSwatchColor picks from the theme.
 */
#include "shell/CaptionIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <initializer_list>

namespace {

// Only the red, green and blue channels are carried over, so the result is opaque.
QColor ToQColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

// The lines through `points`, closed into a shape when `closed`.
QPainterPath Path(std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath path;
    for (const QPointF& point : points) {
        // The first point starts the path and each later point adds a line to it.
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// Draws on a 16 x 16 design grid, scaled to the pixmap.
void Draw(QPainter& p, TCaptionIcon icon, const QColor& color)
{
    // Most shapes use the thin pen; the tick and the chevrons switch to the bold one so they read
    // as heavier.
    const QPen thin(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen bold(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(thin);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case ciPreview:
        p.setBrush(color);
        // The closed path and the solid brush draw a filled triangle, not an outline.
        p.drawPath(Path({ { 4, 2.5 }, { 13, 8 }, { 4, 13.5 } }, true));
        break;
    case ciValidate:
        p.setPen(bold);
        p.drawPath(Path({ { 2.5, 8.5 }, { 6.5, 12.5 }, { 13.5, 3.5 } }));
        break;
    case ciExport:
        p.drawPath(Path({ { 2, 9 }, { 2, 14 }, { 14, 14 }, { 14, 9 } }));
        p.drawLine(QPointF(8, 11), QPointF(8, 2));
        p.drawPath(Path({ { 4.5, 5.5 }, { 8, 2 }, { 11.5, 5.5 } }));
        break;
    case ciFitAll:
        p.drawPath(Path({ { 2, 6 }, { 2, 2 }, { 6, 2 } }));
        p.drawPath(Path({ { 10, 2 }, { 14, 2 }, { 14, 6 } }));
        p.drawPath(Path({ { 14, 10 }, { 14, 14 }, { 10, 14 } }));
        p.drawPath(Path({ { 6, 14 }, { 2, 14 }, { 2, 10 } }));
        p.drawRect(QRectF(5.5, 5.5, 5, 5));
        break;
    case ciAutoLayout:
        p.drawRect(QRectF(5.5, 1.5, 5, 4));
        p.drawRect(QRectF(1.5, 10.5, 5, 4));
        p.drawRect(QRectF(9.5, 10.5, 5, 4));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 8));
        p.drawPath(Path({ { 4, 10.5 }, { 4, 8 }, { 12, 8 }, { 12, 10.5 } }));
        break;
    case ciGrid:
        // A 1.2 pen keeps the grid lines light; the lines at 6 and 10 cut the 12-unit square into
        // a 3 x 3 grid.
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
        // A filled inner rectangle stands for the current view inside the frame.
        p.drawRect(QRectF(8, 8, 4.5, 3.5));
        break;
    case ciStartNode:
        p.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 14.5));
        p.setBrush(color);
        p.drawPath(Path({ { 3.5, 2 }, { 13.5, 5 }, { 3.5, 8.5 } }, true));
        break;
    case ciCollapse:
        p.setPen(bold);
        p.drawPath(Path({ { 3, 5 }, { 8, 11 }, { 13, 5 } }));
        break;
    case ciExpand:
        p.setPen(bold);
        p.drawPath(Path({ { 3, 11 }, { 8, 5 }, { 13, 11 } }));
        break;
    }
}

QPixmap Render(TCaptionIcon icon, const QColor& color, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // At side 32 the scale is 2, so the 1.6 pen is 3.2 pixels wide and every point doubles.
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
        // The disabled pixmap is the same shape drawn at 40% opacity instead of letting QIcon grey
        // it out.
        dim.setAlphaF(0.4);
        result.addPixmap(Render(icon, dim, side), QIcon::Disabled);
    }
    return result;
}

QColor ThemeSwatchColor(TThemeStyle style)
{
    const TTLWTheme theme = TThemeManager::ThemeFor(style);
    // Uses the theme's primary text colour for the white theme and its primary accent for every
    // other theme.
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
        // A darker rim keeps a pale fill visible against a light menu background.
        p.setPen(QPen(fill.darker(170), 1));
        p.setBrush(fill);
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        // Only normal-mode pixmaps are added, so QIcon derives the disabled look itself.
        result.addPixmap(pixmap);
    }
    return result;
}

}
