/*
 * Measures the width a control's caption needs in its current font and grows fixed-position
 * controls to it. Widen only ever grows a control and shifts the listed neighbours by the same
 * amount; WidestOf lets a column of controls share one width.
 */
#include "shell/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A caption as drawn: access-key marks removed, "&&" shown as one "&".
QString Shown(QString text)
{
    // "&&" is parked as \x01 so removing single access-key marks cannot touch it: "Save && &Quit"
    // becomes "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

}

namespace CaptionFit {

int NeededWidth(const QWidget* w)
{
    // Their size hint already includes the indicator and its spacing.
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return w->sizeHint().width();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        // An icon adds its width plus a 4-pixel gap; push buttons get 12 pixels of padding, other
        // buttons 8.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int padding = qobject_cast<const QPushButton*>(w) ? 12 : 8;
        return w->fontMetrics().horizontalAdvance(Shown(button->text())) + icon + padding;
    }
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        const QMargins m = label->contentsMargins();
        const QString text = Shown(label->text());
        // The extra 1 keeps the last glyph from being clipped by rounding.
        return w->fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * label->frameWidth()
            + 2 * label->margin() + qMax(0, label->indent()) + 1;
    }
    return 0;
}

int Widen(QWidget* w, const QList<QWidget*>& neighbours)
{
    // A control already wide enough is left alone and its neighbours do not move.
    const int growth = qMax(0, NeededWidth(w) - w->width());
    if (growth == 0)
        return 0;
    w->resize(w->width() + growth, w->height());
    for (QWidget* n : neighbours)
        n->move(n->x() + growth, n->y());
    return growth;
}

int WidestOf(const QList<QWidget*>& widgets, int atLeast)
{
    int widest = atLeast;
    for (const QWidget* w : widgets)
        widest = qMax(widest, NeededWidth(w));
    return widest;
}

}
