/*
 * Turns a node's type, speaker, text, comment and player options into one-line, cut strings, and
 * keeps them as QStaticText in a hash keyed by node ID. For() looks up the entry and asks
 * SameSource whether what it was built from still matches the node. Those string checks are mostly
 * pointer compares thanks to KeepSharedCopy. Only on a miss or a mismatch does it reread the
 * source with ReadSource and lay it out again in Layout. UseFontKey empties the cache when the
 * fonts change, and KeepOnly drops the entries of nodes that are gone.
 */
#include "canvas/NodeTextCache.h"

#include "canvas/NodeGeometry.h"
#include "canvas/SharedStringCopy.h"

#include <algorithm>

namespace {

// The node body is cut here: a 100-character text shows as its first 77 characters plus "...", 80
// in all.
constexpr int MaxShownTextLength = 80;
// Longer than any box shows at the largest zoom, short enough that a text
// of megabytes costs nothing.
constexpr int MaxLineLength = 300;
// Bounded so that panning across a huge project cannot grow it forever.
constexpr int MaxEntries = 20000;

// The first `maxLength` characters at most, the last three of them dots
// when the text is longer.
QString CutText(const QString& text, int maxLength)
{
    // With maxLength 80, a text of 80 characters is returned unchanged and one of 81 becomes 77
    // characters plus three dots.
    if (text.size() > maxLength)
        return text.left(maxLength - 3) + QStringLiteral("...");
    return text;
}

QStaticText MakeStatic(const QString& text)
{
    // Cutting happens before this call, so a line break counts as one character of the limit and
    // then becomes a space.
    QStaticText st(OneLine(text));
    st.setTextFormat(Qt::PlainText);
    // Asks Qt to keep more layout data, so that repainting the same text on every frame is
    // cheaper.
    st.setPerformanceHint(QStaticText::AggressiveCaching);
    return st;
}

}

QString OneLine(const QString& text)
{
    // One character is swapped for one, so the length and any earlier cut stay as they were.
    QString line = text;
    for (QChar& c : line)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return line;
}

QString ShownNodeText(const QString& text) { return CutText(text, MaxShownTextLength); }
QString CanvasLineText(const QString& text) { return CutText(text, MaxLineLength); }

QString NodeTitleText(int nodeType, const QString& speaker)
{
    QString title = NodeTypeName(nodeType);
    // Without a speaker the title is the type name alone; with one, it is the type name, two
    // spaces and the speaker in brackets, cut at 300 characters.
    if (!speaker.isEmpty())
        title += QStringLiteral("  [") + CanvasLineText(speaker) + QLatin1Char(']');
    return title;
}

QString OptionRowText(const QString& text, bool hasSkillCheck, int skill)
{
    // An option with empty text still gets a visible row, "(option)", so that its port is not next
    // to a blank line.
    QString row = QStringLiteral("\u2192 ") + (text.isEmpty() ? QStringLiteral("(option)") : CanvasLineText(text));
    if (hasSkillCheck)
        row += QStringLiteral(" [") + SkillName(skill) + QLatin1Char(']');
    return row;
}

// A height of 100 gives 100 / 16 + 3 = 9 rows; a negative height counts as 0 and gives 3.
int MaxShownOptionRows(qint32 height)
{
    // Rows are 20 units apart below a 52-unit top; rounding at small zooms
    // packs them up to a sixth closer.
    return std::max(0, height) / 16 + 3;
}

// ---------------------------------------------------------------------------

void TNodeTextCache::UseFontKey(const QString& fontKey)
{
    if (fontKey == FFontKey)
        return;
    FFontKey = fontKey;
    // The laid-out texts belong to the old fonts, so every entry is dropped and rebuilt on its
    // next For.
    FEntries.clear();
}

TNodeTextCache::TSource TNodeTextCache::ReadSource(const TDialogueNode& node)
{
    TSource s;
    s.NodeType = node.NodeType();
    s.Speaker = node.Speaker();
    s.Text = node.Text();
    s.Comment = node.Comment();
    s.Width = node.Width();
    s.Height = node.Height();
    // Only the options the box can show are copied, so a node with thousands of options costs at
    // most this many rows.
    const int rows = std::min<int>(int(node.PlayerOptions().size()), MaxShownOptionRows(node.Height()));
    s.Options.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const TPlayerOption& o = *node.PlayerOptions()[size_t(i)];
        // Skill is stored as 0 without a skill check, and SameSource compares it only when a check
        // exists, so a leftover skill value causes no relayout.
        s.Options.append({o.Text, o.HasSkillCheck, o.HasSkillCheck ? int(o.SkillCheck.Skill) : 0});
    }
    return s;
}

bool TNodeTextCache::SameSource(TSource& s, const TDialogueNode& node)
{
    // Cheap number compares come first. `s` is not const because KeepSharedCopy makes an equal
    // string share the node's data, so that the next check is a pointer compare.
    if (s.NodeType != node.NodeType() || s.Width != node.Width() || s.Height != node.Height()
        || !KeepSharedCopy(s.Speaker, node.Speaker()) || !KeepSharedCopy(s.Text, node.Text())
        || !KeepSharedCopy(s.Comment, node.Comment()))
        return false;
    // Height is already known to be equal, so the row limit is the same. With a limit of 9, a node
    // going from 12 to 13 options keeps 9 rows and is not laid out again.
    const int rows = std::min<int>(int(node.PlayerOptions().size()), MaxShownOptionRows(node.Height()));
    if (rows != s.Options.size())
        return false;
    for (int i = 0; i < rows; ++i) {
        const TPlayerOption& o = *node.PlayerOptions()[size_t(i)];
        TOptionSource& c = s.Options[i];
        if (c.HasSkillCheck != o.HasSkillCheck || (o.HasSkillCheck && c.Skill != int(o.SkillCheck.Skill))
            || !KeepSharedCopy(c.Text, o.Text))
            return false;
    }
    return true;
}

const TNodeTextCache::TTexts& TNodeTextCache::For(const TDialogueNode& node)
{
    auto it = FEntries.find(node.ID());
    // The reference lives in the hash: a later For, UseFontKey or KeepOnly can clear or erase the
    // entry, so use it before calling them.
    if (it != FEntries.end() && SameSource(it->Source, node))
        return it->Texts;
    if (it == FEntries.end()) {
        // A full cache is emptied rather than trimmed, and entries come back one by one as paints
        // ask for them.
        if (FEntries.size() >= MaxEntries)
            FEntries.clear();
        it = FEntries.insert(node.ID(), TEntry());
    }
    // A stale entry is reused in place; its source is replaced whole, which also starts fresh
    // shared copies for later checks.
    it->Source = ReadSource(node);
    Layout(*it);
    return it->Texts;
}

void TNodeTextCache::Layout(TEntry& e)
{
    // Counts every layout, cache hits excluded, for LayoutCount.
    ++FLayouts;
    const TSource& s = e.Source;
    TTexts& t = e.Texts;
    t.Title = MakeStatic(NodeTitleText(s.NodeType, s.Speaker));
    t.BodyIsPlaceholder = false;
    // A comment node shows its comment, cut at 300 characters, instead of its text. A text of only
    // whitespace shows "(no text)", flagged so that the painter can tell it from real text.
    if (s.NodeType == ntComment) {
        t.Body = MakeStatic(CanvasLineText(s.Comment));
    } else if (QStringView(s.Text).trimmed().isEmpty()) {
        t.Body = MakeStatic(QStringLiteral("(no text)"));
        t.BodyIsPlaceholder = true;
    } else {
        t.Body = MakeStatic(ShownNodeText(s.Text));
    }
    // The rows are rebuilt from scratch, one per option kept in the source.
    t.Rows.clear();
    for (const TOptionSource& o : s.Options)
        t.Rows.append(MakeStatic(OptionRowText(o.Text, o.HasSkillCheck, o.Skill)));
}

void TNodeTextCache::KeepOnly(const std::function<bool(const QString&)>& exists)
{
    // Erase returns the next iterator, so the loop advances only when it keeps an entry.
    for (auto it = FEntries.begin(); it != FEntries.end();) {
        if (exists(it.key()))
            ++it;
        else
            it = FEntries.erase(it);
    }
}
