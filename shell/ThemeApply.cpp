// Paints Qt widgets with the current theme. Each control kind gets the
// colours its row of the theme table gives; containers pass it on.

#include "shell/ThemeManager.h"

#include "shell/IndicatorStyle.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

QColor ToQColor(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

// Read on every call, so each styling step uses whatever theme is current at that moment.
const TTLWTheme& Theme() { return TThemeManager::Current(); }

// Window, Base and Button cover plain containers, editable fields and buttons alike. Auto fill is
// needed because Qt paints a child widget's Window colour only when it is set.
void SetBackground(QWidget* w, TColor color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    p.setColor(QPalette::Base, ToQColor(color));
    p.setColor(QPalette::Button, ToQColor(color));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetFontColor(QWidget* w, TColor color)
{
    QPalette p = w->palette();
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(role, ToQColor(color));
    // Disabled controls take TextDisabled instead of the given colour. Selections use AccentDim
    // with BgDark text on every widget that gets a font colour.
    p.setColor(QPalette::Disabled, QPalette::Text, ToQColor(Theme().TextDisabled));
    p.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(Theme().TextDisabled));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, ToQColor(Theme().TextDisabled));
    p.setColor(QPalette::Highlight, ToQColor(Theme().AccentDim));
    p.setColor(QPalette::HighlightedText, ToQColor(Theme().BgDark));
    w->setPalette(p);
}

void SetFontName(QWidget* w, const QString& name)
{
    QFont f = w->font();
    // The second family is the fallback when the theme's font is not available.
    f.setFamilies({ name, QStringLiteral("Sans Serif") });
    w->setFont(f);
}

// "font": colour TextPrimary and the theme's font name; the size stays.
void ApplyFont(QWidget* w)
{
    SetFontColor(w, Theme().TextPrimary);
    SetFontName(w, Theme().FontName);
}

bool IsTabSheet(QWidget* w)
{
    // A QTabWidget holds its pages in an internal QStackedWidget, so a page is a child of a stack
    // whose parent is the tab widget.
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    return stack && qobject_cast<QTabWidget*>(stack->parentWidget());
}

bool IsPanel(QWidget* w)
{
    // Plain widgets and frames count only by their exact class name, so a subclass that reports
    // its own class name is not a panel. A QGroupBox of any class is.
    const char* cls = w->metaObject()->className();
    return qobject_cast<QGroupBox*>(w) || qstrcmp(cls, "QFrame") == 0 || qstrcmp(cls, "QWidget") == 0;
}

// The platform look draws an unticked box and a slider's groove in a shade
// of the window colour, which the dark backgrounds swallow.
void UseIndicatorStyle(QWidget* w)
{
    // A widget whose style was set explicitly keeps it; the shared indicator style goes only to
    // the others.
    if (!w->testAttribute(Qt::WA_SetStyle))
        w->setStyle(TIndicatorStyle::Shared());
}

void ApplyToCheckBox(QWidget* w)
{
    ApplyFont(w);
    UseIndicatorStyle(w);
}

// Every tab caption stays whole: the tab row counts in the page's minimum
// width instead of scrolling or shortening captions out of sight.
void ShowWholeTabCaptions(QTabWidget* tabs)
{
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideNone);
}

bool StyleByKind(QWidget* w)
{
    // The first matching branch wins, so the order matters. Tool buttons on a tool bar are checked
    // before other tool buttons, and a view flagged with tlwListView before the table, tree and
    // list view kinds. IsPanel comes last, so every more specific kind is matched first. Line
    // edits inside a combo box or spin box are not styled as edits here.
    if (qobject_cast<QStatusBar*>(w)) TThemeManager::ApplyToStatusBar(w);
    else if (qobject_cast<QToolBar*>(w)) TThemeManager::ApplyToToolBar(w);
    else if (qobject_cast<QToolButton*>(w) && qobject_cast<QToolBar*>(w->parentWidget())) SetFontColor(w, Theme().TextPrimary);
    else if (qobject_cast<QToolButton*>(w)) TThemeManager::ApplyToSpeedButton(w);
    else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) TThemeManager::ApplyToMemo(w);
    else if (w->property("tlwListView").toBool()) TThemeManager::ApplyToListView(w);
    else if (qobject_cast<QTableView*>(w)) TThemeManager::ApplyToStringGrid(w);
    else if (qobject_cast<QTreeView*>(w)) TThemeManager::ApplyToTreeView(w);
    else if (qobject_cast<QListView*>(w)) TThemeManager::ApplyToListBox(w);
    else if (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())
             && !qobject_cast<QAbstractSpinBox*>(w->parentWidget())) TThemeManager::ApplyToEdit(w);
    else if (qobject_cast<QLabel*>(w)) TThemeManager::ApplyToLabel(w);
    else if (qobject_cast<QPushButton*>(w)) TThemeManager::ApplyToButton(w);
    else if (qobject_cast<QComboBox*>(w)) TThemeManager::ApplyToComboBox(w);
    else if (auto* tabs = qobject_cast<QTabWidget*>(w)) { SetBackground(w, Theme().BgDark); ShowWholeTabCaptions(tabs); }
    else if (IsTabSheet(w)) { SetBackground(w, Theme().BgDark); ApplyFont(w); }
    else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) ApplyToCheckBox(w);
    else if (qobject_cast<QSlider*>(w)) UseIndicatorStyle(w);
    else if (IsPanel(w)) TThemeManager::ApplyToPanel(w);
    else return false;
    return true;
}

}

void TThemeManager::ApplyToForm(QWidget* form)
{
    if (!form)
        return;
    SetBackground(form, Theme().BgDark);
    QFont f = form->font();
    f.setFamilies({ Theme().FontName, QStringLiteral("Sans Serif") });
    // The point size is set only here. ApplyFont and SetFontName start from each child's own font,
    // which inherits this size unless that child set one of its own.
    f.setPointSize(Theme().FontSize);
    form->setFont(f);
    SetFontColor(form, Theme().TextPrimary);
    // The form itself is styled above, and its children go through ApplyToControl, which descends
    // further.
    for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        ApplyToControl(child);
}

void TThemeManager::ApplyToControl(QWidget* control)
{
    if (!control)
        return;
    StyleByKind(control);
    // Each level walks only its direct children and recurses, so each descendant is styled once
    // per call, always after its parent.
    for (QWidget* child : control->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        ApplyToControl(child);
}

void TThemeManager::ApplyToPanel(QWidget* w)
{
    SetBackground(w, Theme().BgMedium);
    ApplyFont(w);
    // Panels lose their frame line and show only the BgMedium background.
    if (auto* frame = qobject_cast<QFrame*>(w))
        frame->setFrameShape(QFrame::NoFrame);
}

void TThemeManager::ApplyToMemo(QWidget* w)
{
    SetBackground(w, Theme().BgDark);
    SetFontColor(w, Theme().TextPrimary);
    QFont f = w->font();
    // The Monospace family and the style hint are fallbacks for when the theme's mono font is
    // missing.
    f.setFamilies({ Theme().MonoFontName, QStringLiteral("Monospace") });
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(Theme().MonoFontSize);
    w->setFont(f);
}

void TThemeManager::ApplyToListBox(QWidget* w) { SetBackground(w, Theme().BgDark); ApplyFont(w); }
void TThemeManager::ApplyToTreeView(QWidget* w) { SetBackground(w, Theme().BgDark); ApplyFont(w); }
void TThemeManager::ApplyToEdit(QWidget* w) { SetBackground(w, Theme().BgLight); ApplyFont(w); }

void TThemeManager::ApplyToLabel(QWidget* w)
{
    // Labels are the one kind coloured AccentPrimary instead of TextPrimary.
    SetFontColor(w, Theme().AccentPrimary);
    SetFontName(w, Theme().FontName);
}

void TThemeManager::ApplyToButton(QWidget* w) { ApplyFont(w); }
void TThemeManager::ApplyToComboBox(QWidget* w) { SetBackground(w, Theme().BgLight); ApplyFont(w); }

void TThemeManager::ApplyToListView(QWidget* w)
{
    SetBackground(w, Theme().BgDark);
    ApplyFont(w);
    // Only table views get grid lines; other views flagged as list views just take the colours and
    // font.
    if (auto* table = qobject_cast<QTableView*>(w))
        table->setShowGrid(true);
}

void TThemeManager::ApplyToStatusBar(QWidget* w) { SetBackground(w, Theme().BgMedium); ApplyFont(w); }

void TThemeManager::ApplyToStringGrid(QWidget* w)
{
    SetBackground(w, Theme().BgDark);
    ApplyFont(w);
    if (auto* table = qobject_cast<QTableView*>(w))
        table->setShowGrid(true);
}

void TThemeManager::ApplyToSpinEdit(QWidget* w) { SetBackground(w, Theme().BgLight); ApplyFont(w); }

void TThemeManager::ApplyToToolBar(QWidget* w)
{
    SetBackground(w, Theme().BgMedium);
    ApplyFont(w);
    if (auto* bar = qobject_cast<QToolBar*>(w))
        bar->setIconSize(QSize(bar->iconSize().width(), 26 - 6));
}

void TThemeManager::ApplyToSpeedButton(QWidget* w) { ApplyFont(w); }
