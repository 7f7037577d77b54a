/*
 * Replaces the drawing of check-box and radio-button indicators, and of a slider's groove and
 * handle, with flat shapes coloured from the widget's palette, so they follow the theme. Every
 * other element goes to the wrapped base style. Shared builds one instance on first use, parented
 * to the application and watched by a QPointer, so it is rebuilt if it has been destroyed. The
 * draw helpers take their colours from ColorsFor and their square from Square, and restore the
 * painter's state before returning.
 */
#include "shell/IndicatorStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Border and mark: the caption's colour (dimmed with it when disabled);
// inside: the base colour, tinted while pressed.
struct TIndicatorColors {
    // Border and Mark share one colour; Fill is the area inside the border.
    QColor Border, Fill, Mark;
};

TIndicatorColors ColorsFor(const QStyleOption* option)
{
    const QPalette& p = option->palette;
    TIndicatorColors c;
    c.Border = p.color(QPalette::WindowText);
    c.Mark = c.Border;
    c.Fill = p.color(QPalette::Base);
    if (option->state & QStyle::State_Sunken) {
        const QColor& b = c.Border;
        // While pressed, the fill is three parts base to one part border: a white base and a black
        // border give 191 per channel.
        c.Fill = QColor((c.Fill.red() * 3 + b.red()) / 4, (c.Fill.green() * 3 + b.green()) / 4,
                        (c.Fill.blue() * 3 + b.blue()) / 4);
    }
    return c;
}

// A square of at most `side` pixels centred in `rect`.
QRectF Square(const QRect& rect, int side)
{
    // The side is clamped to the shorter edge of the rect; the 0.5 offset and the side minus 1 put
    // a 1-pixel pen on pixel centres. A 20 x 16 rect with side 14 gives a 13-unit square at
    // offsets 3.5 and 1.5.
    const int s = qMin(side, qMin(rect.width(), rect.height()));
    return QRectF(rect.x() + (rect.width() - s) / 2 + 0.5, rect.y() + (rect.height() - s) / 2 + 0.5, s - 1, s - 1);
}

}

TIndicatorStyle* TIndicatorStyle::Shared()
{
    static QPointer<TIndicatorStyle> shared;
    if (!shared) {
        // A fresh instance of the current style is made by name because the proxy takes ownership
        // of its base. If that creation fails, Fusion is used instead.
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        shared = new TIndicatorStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion")));
        // The application owns the instance, so it is deleted with it.
        shared->setParent(qApp);
    }
    return shared;
}

TIndicatorStyle::TIndicatorStyle(QStyle* base) : QProxyStyle(base) {}

void TIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element == PE_IndicatorCheckBox)
        DrawCheckBox(option, painter);
    else if (element == PE_IndicatorRadioButton)
        DrawRadioButton(option, painter);
    else
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TIndicatorStyle::DrawCheckBox(const QStyleOption* option, QPainter* painter)
{
    const TIndicatorColors c = ColorsFor(option);
    const QRectF box = Square(option->rect, 14);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(c.Border, 1));
    painter->setBrush(c.Fill);
    painter->drawRect(box);
    painter->setPen(QPen(c.Mark, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Partial state is tested before checked, so a tri-state box in between shows a dash rather
    // than a tick.
    if (option->state & State_NoChange) {
        painter->drawLine(QPointF(box.left() + 3, box.center().y()), QPointF(box.right() - 3, box.center().y()));
    } else if (option->state & State_On) {
        QPainterPath tick;
        // The tick's points are fractions of the box, so it scales with whatever size Square
        // returned.
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.28);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    }
    painter->restore();
}

void TIndicatorStyle::DrawRadioButton(const QStyleOption* option, QPainter* painter)
{
    const TIndicatorColors c = ColorsFor(option);
    const QRectF circle = Square(option->rect, 14);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(c.Border, 1));
    painter->setBrush(c.Fill);
    painter->drawEllipse(circle);
    if (option->state & State_On) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(c.Mark);
        // For a 13-unit circle the inset is about 3.6 on each side, which leaves a dot about 5.7
        // across.
        const qreal inset = circle.width() * 0.28;
        painter->drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

void TIndicatorStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const
{
    if (control == CC_Slider)
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            DrawSlider(slider, painter, widget);
            return;
        }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void TIndicatorStyle::DrawSlider(const QStyleOptionSlider* option, QPainter* painter, const QWidget* widget) const
{
    // The platform draws the tick marks; groove and handle are drawn here.
    QStyleOptionSlider ticks = *option;
    // The copy keeps only the tick-mark sub-control, so the base style paints nothing else, and it
    // is skipped when no tick marks are asked for.
    ticks.subControls = option->subControls & SC_SliderTickmarks;
    if (ticks.subControls)
        QProxyStyle::drawComplexControl(CC_Slider, &ticks, painter, widget);
    const TIndicatorColors c = ColorsFor(option);
    const QRect groove = subControlRect(CC_Slider, option, SC_SliderGroove, widget);
    const QRect handle = subControlRect(CC_Slider, option, SC_SliderHandle, widget);
    const bool horizontal = option->orientation == Qt::Horizontal;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The track is a 4-pixel bar centred across the groove's thickness and running along its full
    // length.
    QRectF track = horizontal ? QRectF(groove.left() + 0.5, groove.center().y() - 2.0, groove.width() - 1, 4)
                              : QRectF(groove.center().x() - 2.0, groove.top() + 0.5, 4, groove.height() - 1);
    painter->setPen(QPen(c.Border, 1));
    painter->setBrush(c.Fill);
    painter->drawRoundedRect(track, 2, 2);
    painter->setBrush(c.Border);
    // The handle is inset 1.5 on each side of its rect, so it sits inside the space the base style
    // gives it.
    painter->drawRoundedRect(QRectF(handle).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
    painter->restore();
}
