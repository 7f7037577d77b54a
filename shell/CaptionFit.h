#pragma once
// Widens controls placed at fixed positions until their captions fit the
// font they are drawn with. The windows' pixel sizes were set for a
// narrower font; a caption that needs more room gets it, and the controls
// beside it move along.

#include <QList>

class QWidget;

namespace CaptionFit {

// The width `w` needs to show its whole caption (labels, check boxes,
// radio buttons, push and tool buttons); 0 for other widgets.
int NeededWidth(const QWidget* w);

// Grows `w` to NeededWidth and moves `neighbours` right by as much;
// returns the growth.
int Widen(QWidget* w, const QList<QWidget*>& neighbours = {});

// The widest NeededWidth of `widgets`, at least `atLeast`.
int WidestOf(const QList<QWidget*>& widgets, int atLeast = 0);

}
