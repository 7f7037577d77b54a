#pragma once
// The small pictures the main window shows beside or instead of caption
// text: drawn here in a given colour, so they render the same on every
// machine whatever fonts it has, and follow the theme.

#include "shell/ThemeManager.h"

#include <QColor>
#include <QIcon>

enum TCaptionIcon {
    ciPreview,       // a play triangle
    ciValidate,      // a tick
    ciExport,        // an arrow leaving a tray
    ciFitAll,        // four corners around a box
    ciAutoLayout,    // a small tree of boxes
    ciGrid,          // a grid
    ciMinimap,       // a frame with its view rectangle
    ciStartNode,     // a flag
    ciCollapse,      // a chevron pointing down
    ciExpand,        // a chevron pointing up
};

namespace CaptionIcons {

// `icon` drawn in `color` on a transparent 16 x 16 square (and 32 x 32 for
// high-density screens).
QIcon Make(TCaptionIcon icon, const QColor& color);

// A filled disc in the colour a theme is known by, for its menu entry.
QIcon ThemeSwatch(TThemeStyle style);

// The colour a theme is known by: its primary accent (white for the white
// theme, whose accent is blue).
QColor ThemeSwatchColor(TThemeStyle style);

}
