// Every window of the editor, in every theme, at its default and at its
// minimum size: each caption fits its control, no caption shows a lost
// glyph ("?" or U+FFFD), every check box and radio button shows its
// indicator ticked and unticked, enabled and disabled, and every slider its
// groove. With
// TALLOWIN_SCREENSHOT_DIR set, each window is also saved for a look by eye.

#include "ai/gui/AIDialogueForm.h"
#include "ai/gui/AIDialogueTreeForm.h"
#include "ai/gui/AISpriteForm.h"
#include "ai/gui/QtTileTextPainter.h"
#include "ai/TileText.h"
#include "canvas/NodeCanvas.h"
#include "editors/AssetBrowser.h"
#include "editors/FindReplaceForm.h"
#include "editors/FloatMessageEditor.h"
#include "editors/GoToNodeForm.h"
#include "editors/Localization.h"
#include "editors/NodeProperties.h"
#include "editors/ScriptEditor.h"
#include "editors/SkillCheckEditor.h"
#include "editors/SpellingForm.h"
#include "editors/StatisticsForm.h"
#include "editors/TranslationsForm.h"
#include "editors/ValidationTools.h"
#include "preview/gui/PreviewForm.h"
#include "project/AppPaths.h"
#include "project/AppSettings.h"
#include "shell/MainForm.h"
#include "shell/MainFormText.h"
#include "shell/SettingsForm.h"
#include "shell/SplashForm.h"
#include "shell/ThemeManager.h"
#include "tests/gui/test_main_support.h"
#include "tests/support/ScriptedShellDialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>
#include <set>

namespace {

using TWindowMaker = std::function<std::unique_ptr<QWidget>()>;

// Name labels failures and screenshot files. Make builds a new window on each call, so every size
// and theme starts from a fresh one.
struct TWindowCase {
    const char* Name;
    TWindowMaker Make;
};

// A caption as drawn: access-key marks removed, "&&" shown as one "&".
QString Shown(QString text)
{
    // The doubled mark is parked on a control character so that removing single marks cannot eat
    // it: "Save && E&xit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Lost glyphs read as "?" standing alone (or doubled) or as U+FFFD.
bool HasLostGlyph(const QString& text)
{
    static const QRegularExpression loneMarks(QStringLiteral("(^|\\s)\\?+(\\s|$)"));
    return text.contains(QChar(0xFFFD)) || loneMarks.match(text).hasMatch();
}

// Every character of `text` has a glyph in the font it is drawn with.
bool FontHasAll(const QFontMetrics& metrics, const QString& text)
{
    // Walks code points, so a character outside the basic plane is checked as one. Control
    // characters below 0x20, such as a line break, are skipped.
    for (const uint c : text.toUcs4())
        if (c >= 0x20 && !metrics.inFontUcs4(c))
            return false;
    return true;
}

QString Describe(const QWidget* w, const QString& text)
{
    // Falls back on the class name when the control has no object name.
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// Looks at every ancestor, not only the direct parent, so a control deep inside a scroll area's
// page still counts.
bool InsideScrollArea(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QScrollArea*>(p))
            return true;
    return false;
}

// The width a caption needs inside its control.
int NeededWidth(const QWidget* w, const QString& text)
{
    // Check boxes and radio buttons take their size hint, which also covers the indicator. Other
    // buttons take the text width, plus the icon width and four pixels of spacing, plus six of
    // slack: a 50-pixel caption with a 16-pixel icon needs 76. Labels add contents margins, the
    // frame and margin on both sides, and any positive indent.
    const int textWidth = w->fontMetrics().horizontalAdvance(Shown(text));
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return w->sizeHint().width();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return textWidth + icon + 6;
    }
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        const QMargins m = label->contentsMargins();
        return textWidth + m.left() + m.right() + 2 * label->frameWidth() + 2 * label->margin()
            + qMax(0, label->indent());
    }
    return textWidth;
}

// The caption a control shows, empty for controls without one.
QString CaptionOf(const QWidget* w)
{
    // Labels showing a picture or rich text give no caption, so their text is neither fit-checked
    // nor glyph-checked.
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->pixmap().isNull() && label->textFormat() != Qt::RichText ? label->text() : QString();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    return QString();
}

// The values are bits, so one walk may run several kinds of check together.
enum TWalkCheck { wcFit = 1, wcGlyphs = 2, wcIndicators = 4 };

class TWindowWalk {
public:
    TWindowWalk(QWidget* window, int checks) : FWindow(window), FChecks(checks) {}

    // A set, so a fault seen again on every tab page is reported once, in sorted order.
    std::set<QString> Problems;
    // Where each further tab page is saved for a look by eye; empty: none.
    QString ShotPrefix;

    // Checks the page as shown, then every page of each tab widget the window shows, and puts each
    // widget back on the page it started on. Events are processed after each switch so the new
    // page is laid out before it is measured. Actions and the title are checked once, since they
    // do not change with the page.
    void CheckAllPages()
    {
        CheckVisible();
        for (QTabWidget* tabs : FWindow->findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(FWindow))
                continue;
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                CheckVisible();
                // The starting page is skipped here because the caller saves the window as it
                // first appears.
                if (!ShotPrefix.isEmpty() && i != current)
                    FWindow->grab().save(ShotPrefix + QStringLiteral("_%1_tab%2.png").arg(tabs->objectName()).arg(i));
            }
            tabs->setCurrentIndex(current);
        }
        if (!(FChecks & wcGlyphs))
            return;
        CheckActions();
        if (HasLostGlyph(FWindow->windowTitle()) || !FontHasAll(FWindow->fontMetrics(), FWindow->windowTitle()))
            Problems.insert(QStringLiteral("lost glyph in title \"%1\"").arg(FWindow->windowTitle()));
    }

private:
    // Hidden controls and those whose tlwCaptionElides property is true are left out. The slider
    // and tab checks run before the empty-caption test because neither control has a caption of
    // its own.
    void CheckVisible()
    {
        for (QWidget* w : FWindow->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(FWindow) || w->property("tlwCaptionElides").toBool())
                continue;
            if (auto* slider = qobject_cast<QSlider*>(w); slider && (FChecks & wcIndicators))
                CheckGroove(slider);
            const QString text = CaptionOf(w);
            if (auto* bar = qobject_cast<QTabBar*>(w); bar && (FChecks & wcFit)) {
                // A tab bar is cut when its first tab starts left of the bar or its last tab ends
                // past the bar's right edge.
                const QRect last = bar->tabRect(bar->count() - 1);
                const QRect first = bar->tabRect(0);
                if (bar->count() > 0 && (first.left() < 0 || last.right() >= bar->width()))
                    Problems.insert(QStringLiteral("tab captions cut: ") + Describe(w, bar->tabText(bar->count() - 1)));
            }
            if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && (FChecks & wcGlyphs))
                for (int i = 0; i < tabs->count(); ++i)
                    if (HasLostGlyph(tabs->tabText(i)))
                        Problems.insert(QStringLiteral("lost glyph: tab \"%1\"").arg(tabs->tabText(i)));
            if (text.isEmpty())
                continue;
            if ((FChecks & wcGlyphs) && HasLostGlyph(text))
                Problems.insert(QStringLiteral("lost glyph: ") + Describe(w, text));
            if ((FChecks & wcGlyphs) && !FontHasAll(w->fontMetrics(), text))
                Problems.insert(QStringLiteral("glyph missing from the font: ") + Describe(w, text));
            if (FChecks & wcFit)
                CheckFits(w, text);
            // Both types derive from QAbstractButton, so the static cast holds.
            if ((FChecks & wcIndicators) && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)))
                CheckIndicator(static_cast<QAbstractButton*>(w));
        }
    }

    // A word-wrapped label only has to fit its height at its present width, with one pixel of
    // slack. Multi-line captions are not width-checked.
    void CheckFits(QWidget* w, const QString& text)
    {
        auto* label = qobject_cast<QLabel*>(w);
        if (label && label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height() + 1)
                Problems.insert(QStringLiteral("clipped (wrapped height): ") + Describe(w, text));
            return;
        }
        if (text.contains(QLatin1Char('\n')))
            return;
        if (NeededWidth(w, text) > w->width())
            Problems.insert(QStringLiteral("clipped (%1 > %2): ").arg(NeededWidth(w, text)).arg(w->width()) + Describe(w, text));
        // A button other than a tool button needs only the smaller of its size-hint height and the
        // font height, so a button whose style hints a height below a text line still passes.
        // Other controls need a full line.
        const int needHeight = qobject_cast<QAbstractButton*>(w) && !qobject_cast<QToolButton*>(w)
            ? qMin(w->sizeHint().height(), w->fontMetrics().height())
            : w->fontMetrics().height();
        if (needHeight > w->height() + 1)
            Problems.insert(QStringLiteral("clipped height (%1 > %2): ").arg(needHeight).arg(w->height()) + Describe(w, text));
        // A control that reaches past the edge of a panel holding it (or of
        // the window) is cut there; scrolled contents excepted.
        for (QWidget* holder = w->parentWidget(); holder && !InsideScrollArea(w); holder = holder->parentWidget()) {
            const QRect area(w->mapTo(holder, QPoint()), w->size());
            if (!holder->rect().contains(area)) {
                Problems.insert(QStringLiteral("cut by %1: ").arg(holder->objectName().isEmpty() ? QString::fromLatin1(holder->metaObject()->className()) : holder->objectName()) + Describe(w, text));
                break;
            }
            if (holder == FWindow)
                break;
        }
    }

    // The indicator must stand out from the control's background unticked
    // and ticked, and the two must differ, enabled and disabled.
    void CheckIndicator(QAbstractButton* box)
    {
        // The indicator rectangle comes from the style for this control. Signals are blocked so
        // ticking does not run the window's handlers, and auto-exclusion is turned off so a radio
        // button can be unticked. Enabled state, checked state and auto-exclusion are all put back
        // at the end.
        QStyleOptionButton option;
        option.initFrom(box);
        const bool radio = qobject_cast<QRadioButton*>(box) != nullptr;
        const QRect indicator = box->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                                  : QStyle::SE_CheckBoxIndicator, &option, box);
        const QSignalBlocker blocker(box);
        const bool wasChecked = box->isChecked();
        const bool wasEnabled = box->isEnabled();
        const bool exclusive = box->autoExclusive();
        box->setAutoExclusive(false);
        for (bool enabled : { true, false }) {
            box->setEnabled(enabled);
            QImage images[2];
            for (bool ticked : { false, true }) {
                box->setChecked(ticked);
                const QPoint at = box->mapTo(FWindow, indicator.topLeft());
                images[ticked] = FWindow->grab(QRect(at, indicator.size())).toImage();
                // The background is taken again for each state, since the whole control's look may
                // change. An indicator needs at least six pixels at a distance of 48 or more from
                // it.
                const QColor back = BackgroundBeside(box);
                if (CountDiffering(images[ticked], back) < 6)
                    Problems.insert(QStringLiteral("no indicator (%1, %2): ")
                                        .arg(ticked ? QStringLiteral("ticked") : QStringLiteral("unticked"),
                                             enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"))
                                    + Describe(box, box->text()));
            }
            // The ticked and unticked pictures must differ in at least four pixels by the same
            // distance.
            if (CountDiffering(images[0], images[1]) < 4)
                Problems.insert(QStringLiteral("ticked looks unticked (%1): ")
                                    .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"))
                                + Describe(box, box->text()));
        }
        box->setEnabled(wasEnabled);
        box->setChecked(wasChecked);
        box->setAutoExclusive(exclusive);
    }

    // A slider's groove stands out from its background beside the handle.
    void CheckGroove(QSlider* slider)
    {
        // The option mirrors the slider's range, position and ticks so the style returns the same
        // groove and handle rectangles it paints with. Both are in slider coordinates, which match
        // the grab of the slider's own rectangle.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.tickPosition = slider->tickPosition();
        option.tickInterval = slider->tickInterval();
        option.subControls = QStyle::SC_All;
        const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        const QImage image = FWindow->grab(QRect(slider->mapTo(FWindow, QPoint()), slider->size())).toImage();
        const QColor back = BackgroundBeside(slider);
        int differing = 0;
        int beside = 0;
        // Each groove column the handle does not cover counts when any pixel in it differs from
        // the background by 48 or more, and at least half of those columns must count. With 120
        // such columns, 60 must show the groove.
        for (int x = groove.left(); x <= groove.right(); ++x) {
            if (handle.contains(x, groove.center().y()))
                continue;
            ++beside;
            for (int y = groove.top(); y <= groove.bottom(); ++y)
                if (Distance(image.pixelColor(x, y), back) >= 48) {
                    ++differing;
                    break;
                }
        }
        if (differing < beside / 2)
            Problems.insert(QStringLiteral("no groove: ") + Describe(slider, slider->objectName()));
    }

    // The colour most pixels of the control show: its background.
    QColor BackgroundBeside(QWidget* box) const
    {
        // Returns the most frequent pixel colour over the control's whole rectangle. On a tie, the
        // entry the hash meets first wins.
        const QImage image = FWindow->grab(QRect(box->mapTo(FWindow, QPoint()), box->size())).toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb most = 0;
        int best = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > best) {
                best = it.value();
                most = it.key();
            }
        return QColor::fromRgb(most);
    }

    // The largest difference in any one channel, from 0 to 255.
    static int Distance(const QColor& a, const QColor& b)
    {
        return qMax(qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
    }
    static int CountDiffering(const QImage& image, const QColor& color)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += Distance(image.pixelColor(x, y), color) >= 48 ? 1 : 0;
        return count;
    }
    // Compares only the area both images cover.
    static int CountDiffering(const QImage& a, const QImage& b)
    {
        int count = 0;
        for (int y = 0; y < qMin(a.height(), b.height()); ++y)
            for (int x = 0; x < qMin(a.width(), b.width()); ++x)
                count += Distance(a.pixelColor(x, y), b.pixelColor(x, y)) >= 48 ? 1 : 0;
        return count;
    }

    // Checks the texts of all actions in the window, of message boxes that are its direct
    // children, and of the window itself when it is a message box, as in the about case.
    void CheckActions()
    {
        for (QAction* a : FWindow->findChildren<QAction*>())
            if (HasLostGlyph(a->text()) || HasLostGlyph(a->iconText()) || !FontHasAll(QFontMetrics(a->font()), a->text()))
                Problems.insert(QStringLiteral("lost glyph: action %1 \"%2\"").arg(a->objectName(), a->text()));
        for (QMessageBox* box : FWindow->findChildren<QMessageBox*>(QString(), Qt::FindDirectChildrenOnly))
            if (HasLostGlyph(box->text()))
                Problems.insert(QStringLiteral("lost glyph in message text"));
        if (auto* box = qobject_cast<QMessageBox*>(FWindow))
            if (HasLostGlyph(box->text()) || !FontHasAll(box->fontMetrics(), box->text()))
                Problems.insert(QStringLiteral("lost glyph in message text"));
    }

    QWidget* FWindow;
    int FChecks;
};

// Each test gets its own temporary home, settings file and sample project.
class WindowCaptions : public ::testing::Test {
protected:
    // The home folder redirects the program's files into the temporary directory. The sample
    // project has a start node with a speaker and two options leading to a reply, so forms that
    // list nodes have content.
    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        MainTest::UseTemporaryHome(Home);
        InstallQtTileTextPainter();
        Settings = std::make_unique<TAppSettings>(Home.filePath(QStringLiteral("tlw_settings.json")));
        Project.SetName(QStringLiteral("Tavern"));
        TDialogueNode* start = Project.AddNode(ntNPCDialogue);
        start->SetText(QStringLiteral("Welcome, stranger."));
        start->SetSpeaker(QStringLiteral("Barkeep"));
        Project.SetStartNodeID(start->ID());
        TDialogueNode* next = Project.AddNode(ntPlayerReply);
        next->SetText(QStringLiteral("A reply."));
        next->SetX(400);
        next->SetY(120);
        for (const char* text : { "Tell me about the town.", "Goodbye for now." }) {
            TPlayerOption* o = start->AddOption();
            o->Text = QString::fromLatin1(text);
            o->TargetNodeID = next->ID();
        }
        Node = start;
    }
    // Puts back the global theme, tile text painter and base folder so later tests start from the
    // defaults.
    void TearDown() override
    {
        TThemeManager::ApplyTheme(tsAmber);
        TileText::SetPainter(nullptr);
        AppPaths::SetBaseDirOverride(QString());
    }

    // The makers capture the fixture, so they must run while it lives. Each call returns the
    // windows in the same order.
    std::vector<TWindowCase> Windows()
    {
        return {
            { "main", [this] {
                 // With the sample project open, so the canvas, tree and panels show nodes.
                 const QString path = Home.filePath(QStringLiteral("tavern.tlw"));
                 // Saved to disk so the main window opens it as a user would, through the recent
                 // list.
                 Project.SaveToFile(path);
                 // The window starts in the first theme; its menu picks the one under test.
                 const TThemeStyle style = TThemeManager::CurrentStyle();
                 auto w = std::make_unique<TMainForm>(std::make_unique<TScriptedShellDialogs>());
                 w->resize(1280, 800);
                 w->OpenRecent(path);
                 w->findChild<QAction*>(QStringLiteral("miTheme%1").arg(int(style)))->trigger();
                 return std::unique_ptr<QWidget>(std::move(w));
             } },
            { "preview", [this] { auto w = std::make_unique<TPreviewForm>(nullptr, &Project); w->Start(QString()); return std::unique_ptr<QWidget>(std::move(w)); } },
            { "node_properties", [this] { return std::unique_ptr<QWidget>(std::make_unique<TNodePropertiesForm>(nullptr, Node, &Project)); } },
            { "float_messages", [this] { return std::unique_ptr<QWidget>(std::make_unique<TFloatMessageForm>(nullptr, &Project)); } },
            { "validation", [this] { return std::unique_ptr<QWidget>(std::make_unique<TValidationForm>(nullptr, &Project)); } },
            { "localization", [this] { return std::unique_ptr<QWidget>(std::make_unique<TLocalizationForm>(nullptr, &Project)); } },
            { "skill_check", [] { TSkillCheck sk; return std::unique_ptr<QWidget>(std::make_unique<TSkillCheckEditorForm>(nullptr, sk)); } },
            { "script_editor", [] { return std::unique_ptr<QWidget>(std::make_unique<TScriptEditorForm>(nullptr)); } },
            { "asset_browser", [] { return std::unique_ptr<QWidget>(std::make_unique<TAssetBrowserForm>(nullptr)); } },
            { "settings", [this] { return std::unique_ptr<QWidget>(std::make_unique<TSettingsForm>(nullptr, *Settings)); } },
            { "splash", [] { return std::unique_ptr<QWidget>(std::make_unique<TSplashForm>(TRgbaImage())); } },
            { "about", [] { return std::unique_ptr<QWidget>(std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Information"), MainFormText::AboutText())); } },
            { "ai_writer", [this] { return std::unique_ptr<QWidget>(std::make_unique<TfrmAIDialogue>(nullptr, Settings.get())); } },
            { "ai_tree", [this] { return std::unique_ptr<QWidget>(std::make_unique<TAIDialogueTreeForm>(nullptr, Settings.get())); } },
            { "ai_sprite", [] { return std::unique_ptr<QWidget>(std::make_unique<TfrmAISprte>(nullptr)); } },
            { "find_replace", [this] {
                 // Only the project hook is filled in.
                 TProjectEditHooks hooks;
                 hooks.Project = [this] { return &Project; };
                 return std::unique_ptr<QWidget>(std::make_unique<TFindReplaceForm>(nullptr, hooks)); } },
            { "go_to_node", [this] { return std::unique_ptr<QWidget>(std::make_unique<TGoToNodeForm>(nullptr, &Project)); } },
            { "spelling", [] { return std::unique_ptr<QWidget>(std::make_unique<TSpellingForm>(nullptr)); } },
            { "statistics", [this] { return std::unique_ptr<QWidget>(std::make_unique<TStatisticsForm>(nullptr, Project)); } },
            { "translations", [this] { return std::unique_ptr<QWidget>(std::make_unique<TTranslationsForm>(nullptr, &Project)); } },
        };
    }

    // The larger of the set minimum and the layout's minimum hint in each dimension; an invalid
    // hint is ignored.
    static QSize MinimumOf(QWidget* w)
    {
        QSize min = w->minimumSize();
        const QSize hint = w->minimumSizeHint();
        if (hint.isValid())
            min = min.expandedTo(hint);
        return min;
    }

    // Does nothing unless TALLOWIN_SCREENSHOT_DIR is set. A window holding a node canvas also gets
    // a picture of the canvas alone.
    static void Save(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("TALLOWIN_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (auto* canvas = w->findChild<TNodeCanvas*>())
            canvas->grab().save(dir + QLatin1Char('/') + name + QStringLiteral("_canvas.png"));
    }

    // Opens every window in every theme, at its default and its minimum
    // size, and reports what `checks` finds.
    void WalkEveryWindow(int checks);

    QTemporaryDir Home;
    std::unique_ptr<TAppSettings> Settings;
    TDialogueProject Project;
    TDialogueNode* Node = nullptr;
};

}

// Loops over themes, then windows, then default and minimum size, building a new window each time.
// Every problem becomes a separate non-fatal failure, so one window's faults do not hide
// another's.
void WindowCaptions::WalkEveryWindow(int checks)
{
    for (int style = 0; style < ThemeStyleCount; ++style) {
        TThemeManager::ApplyTheme(TThemeStyle(style));
        for (const TWindowCase& c : Windows()) {
            for (bool minimum : { false, true }) {
                std::unique_ptr<QWidget> window = c.Make();
                // Checks that building the window did not leave another theme in force.
                ASSERT_EQ(TThemeManager::CurrentStyle(), TThemeStyle(style)) << c.Name;
                // The window is shown and events are processed before any measurement, so layouts
                // have settled.
                window->show();
                QApplication::processEvents();
                if (minimum) {
                    window->resize(MinimumOf(window.get()));
                    QApplication::processEvents();
                }
                // For example, "validation_2_min" names the validation window in the third theme
                // at minimum size.
                const QString shot = QStringLiteral("%1_%2_%3").arg(QString::fromLatin1(c.Name)).arg(style).arg(minimum ? "min" : "default");
                // Pictures are taken only in the fit run, so the three tests do not write the same
                // files three times.
                if (checks & wcFit)
                    Save(window.get(), shot);
                TWindowWalk walk(window.get(), checks);
                const QString dir = qEnvironmentVariable("TALLOWIN_SCREENSHOT_DIR");
                if ((checks & wcFit) && !dir.isEmpty())
                    walk.ShotPrefix = dir + QLatin1Char('/') + shot;
                walk.CheckAllPages();
                for (const QString& problem : walk.Problems)
                    ADD_FAILURE() << shot.toStdString() << ": " << problem.toStdString();
                window->hide();
            }
        }
    }
}

// Each kind of check runs as its own test, so a failure shows which kind failed.
TEST_F(WindowCaptions, EveryCaptionFitsItsControl) { WalkEveryWindow(wcFit); }

TEST_F(WindowCaptions, NoCaptionShowsALostGlyph) { WalkEveryWindow(wcGlyphs); }

TEST_F(WindowCaptions, EveryCheckBoxRadioButtonAndSliderShowsItself) { WalkEveryWindow(wcIndicators); }

// The captions whose symbols were lost show drawn pictures (hints kept)
// and em dashes; each theme entry carries a disc of its own colour.
TEST_F(WindowCaptions, LostSymbolsBecomePicturesAndDashes)
{
    // Actions and buttons must keep their text and hints while carrying an icon. The theme
    // entries' disc colours are sampled and must all differ.
    TMainForm window(std::make_unique<TScriptedShellDialogs>());
    window.show();
    QApplication::processEvents();
    struct TPictured { const char* name; const char* text; const char* hint; };
    const TPictured actions[] = { { "tbPreview", "Preview", "Preview Dialogue (Ctrl+P)" },
                                  { "tbValidate", "Validate", "Validate Project" },
                                  { "tbExport", "Export", "Export Engine Package" },
                                  { "miPreview", "&Preview Dialogue...", nullptr } };
    for (const TPictured& p : actions) {
        auto* a = window.findChild<QAction*>(p.name);
        ASSERT_NE(a, nullptr) << p.name;
        EXPECT_EQ(a->text(), p.text);
        EXPECT_FALSE(a->icon().isNull()) << p.name;
        if (p.hint)
            EXPECT_EQ(a->toolTip(), p.hint);
    }
    // The menu entry carries the Ctrl+P shortcut that the toolbar hint announces.
    EXPECT_EQ(window.findChild<QAction*>("miPreview")->shortcut(), QKeySequence("Ctrl+P"));
    const TPictured buttons[] = { { "btnFitAll", "", "Fit All (Ctrl+F)" }, { "btnAutoLayout", "", "Auto-Layout Nodes" },
                                  { "btnToggleGrid", "", "Toggle Grid" }, { "btnToggleMinimap", "", "Toggle Minimap" },
                                  { "btnSetStart", "Set as Start Node", nullptr }, { "btnToggleLog", "", nullptr } };
    for (const TPictured& p : buttons) {
        auto* b = window.findChild<QAbstractButton*>(p.name);
        ASSERT_NE(b, nullptr) << p.name;
        EXPECT_EQ(b->text(), p.text);
        EXPECT_FALSE(b->icon().isNull()) << p.name;
        if (p.hint)
            EXPECT_EQ(b->toolTip(), p.hint);
    }
    QSet<QRgb> discs;
    const char* themes[] = { "Amber Terminal (Classic)", "Green Phosphor", "Cyan Digital", "Red Alert", "Vault-Tec White" };
    for (int tag = 0; tag < ThemeStyleCount; ++tag) {
        auto* a = window.findChild<QAction*>(QStringLiteral("miTheme%1").arg(tag));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), themes[tag]);
        // Pixel (8, 8) is the centre of the 16-by-16 picture, where each disc shows its colour.
        discs.insert(a->icon().pixmap(16, 16).toImage().pixel(8, 8));
    }
    EXPECT_EQ(discs.size(), ThemeStyleCount);
    // With no node chosen, the labels show the em dash, U+2014, which also separates the parts of
    // the title.
    const QString dash(QChar(0x2014));
    EXPECT_EQ(window.findChild<QLabel*>("lblNodeID")->text(), dash);
    EXPECT_EQ(window.findChild<QLabel*>("lblNodeType")->text(), dash);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tallowin  ") + dash + QStringLiteral("  New Dialogue"));

    const QString dir = qEnvironmentVariable("TALLOWIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // The rest only runs with a screenshot folder. The theme menu is popped up and pictured, then
    // the log panel is collapsed by its button and the window is pictured again.
    auto* themeMenu = window.findChild<QMenu*>("miTerminalTheme");
    themeMenu->popup(QPoint(0, 0));
    QApplication::processEvents();
    themeMenu->grab().save(dir + QStringLiteral("/theme_menu.png"));
    themeMenu->hide();
    window.findChild<QPushButton*>("btnToggleLog")->click();
    QApplication::processEvents();
    window.grab().save(dir + QStringLiteral("/main_log_collapsed.png"));
}

// A node picker's drop-down list is as wide as its longest entry, however
// narrow the box.
TEST_F(WindowCaptions, NodePickerListsAreAsWideAsTheirLongestEntry)
{
    // A node with a long speaker and text makes picker entries wider than any picker box.
    TDialogueNode* wordy = Project.AddNode(ntNPCDialogue);
    wordy->SetSpeaker(QStringLiteral("The Overseer of Vault Thirteen"));
    wordy->SetText(QStringLiteral("A very long line of dialogue that no narrow box could ever show whole"));
    TNodePropertiesForm form(nullptr, Node, &Project);
    form.show();
    QApplication::processEvents();
    for (const char* name : { "cmbNextNode", "cmbTargetNode", "cmbSuccessNode", "cmbFailureNode" }) {
        auto* picker = form.findChild<QComboBox*>(name);
        ASSERT_NE(picker, nullptr) << name;
        int widest = 0;
        for (int i = 0; i < picker->count(); ++i)
            widest = qMax(widest, picker->view()->fontMetrics().horizontalAdvance(picker->itemText(i)));
        // Guards the test's own premise: if no entry were wider than the box, the check below
        // would prove nothing.
        ASSERT_GT(widest, picker->width()) << name << ": the case needs an entry wider than the box";
        picker->showPopup();
        QApplication::processEvents();
        // The open list's viewport must be at least as wide as the widest entry measured in the
        // list's font.
        EXPECT_GE(picker->view()->viewport()->width(), widest) << name;
        picker->hidePopup();
    }
}
