/*
 * Gathers a project's figures in one pass over its nodes: counts by type, options, lines, words
 * and characters per speaker, and spoken lines without a voice file. It then asks TDialogueFlow
 * for unreachable nodes and the longest path. ToText turns the result into plain text lines.
 */
#include "model/ProjectStatistics.h"

#include "model/DialogueFlow.h"
#include "model/SpokenLines.h"
#include "model/TextMeasure.h"

#include <QMap>

#include <algorithm>

namespace {

// Line breaks and low surrogates are skipped, so a character stored as a surrogate pair, such as
// an emoji, counts once. Tabs and spaces count.
int CharacterCount(const QString& text)
{
    int n = 0;
    for (const QChar c : text)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && !c.isLowSurrogate())
            ++n;
    return n;
}

void Count(QMap<QString, TSpeakerFigures>& speakers, const QString& speaker, const QString& text)
{
    // Blank or whitespace-only texts add no line for the speaker.
    if (text.trimmed().isEmpty())
        return;
    // Keyed by the case-folded name, so "Guard" and "guard" merge; the first spelling seen is the
    // one shown. QMap keeps the keys sorted, which orders Speakers.
    TSpeakerFigures& f = speakers[speaker.toCaseFolded()];
    if (f.Speaker.isEmpty())
        f.Speaker = speaker;
    ++f.Lines;
    f.Words += TextMeasure::WordCount(text);
    f.Characters += CharacterCount(text);
}

QString IdList(const QStringList& ids)
{
    // 25 IDs print the first 20 followed by " and 5 more".
    constexpr int Shown = 20;
    QString text = ids.mid(0, Shown).join(QStringLiteral(", "));
    if (ids.size() > Shown)
        text += QStringLiteral(" and %1 more").arg(ids.size() - Shown);
    return text;
}

}

TProjectStatistics TProjectStatistics::Of(const TDialogueProject& project)
{
    TProjectStatistics s;
    s.NodeCount = project.NodeCount();
    QMap<QString, TSpeakerFigures> speakers;
    for (const auto& node : project.Nodes()) {
        // A type outside the table is still part of NodeCount, only not counted by type.
        if (node->NodeType() < NodeTypeCount)
            ++s.NodesByType[node->NodeType()];
        s.OptionCount += int(node->PlayerOptions().size());
        // Comment nodes' text is not credited to any speaker.
        if (node->NodeType() != ntComment)
            Count(speakers, SpokenLines::SpeakerOf(project, *node), node->Text());
        for (const auto& option : node->PlayerOptions())
            Count(speakers, QStringLiteral("Player"), option->Text);
        // Spoken lines are counted apart from speaker figures; a voice file of only spaces counts
        // as missing.
        if (SpokenLines::IsSpoken(*node)) {
            ++s.SpokenLines;
            if (node->VoiceFile().trimmed().isEmpty())
                s.LinesWithoutVoice.append(node->ID());
        }
    }
    s.Speakers = speakers.values().toVector();
    const TDialogueFlow flow(project);
    s.Unreachable = flow.Unreachable();
    s.LongestPath = flow.LongestPath();
    return s;
}

QString TProjectStatistics::ToText() const
{
    QStringList lines;
    lines << QStringLiteral("Nodes: %1").arg(NodeCount);
    for (int t = 0; t < NodeTypeCount; ++t)
        if (NodesByType[t] > 0)
            lines << QStringLiteral("  %1: %2").arg(QString::fromLatin1(NodeTypeNames[t])).arg(NodesByType[t]);
    lines << QStringLiteral("Player options: %1").arg(OptionCount) << QString();
    lines << QStringLiteral("Words and characters per speaker:");
    if (Speakers.isEmpty())
        lines << QStringLiteral("  (no text yet)");
    // With no speakers the total is still printed, as 0.
    int totalWords = 0;
    for (const TSpeakerFigures& f : Speakers) {
        lines << QStringLiteral("  %1: %2 lines, %3 words, %4 characters")
                     .arg(f.Speaker).arg(f.Lines).arg(f.Words).arg(f.Characters);
        totalWords += f.Words;
    }
    lines << QStringLiteral("  Total words: %1").arg(totalWords) << QString();
    lines << QStringLiteral("Spoken lines: %1").arg(SpokenLines);
    lines << QStringLiteral("Lines without voice file: %1").arg(LinesWithoutVoice.size());
    if (!LinesWithoutVoice.isEmpty())
        lines << QStringLiteral("  ") + IdList(LinesWithoutVoice);
    lines << QStringLiteral("Unreachable nodes: %1").arg(Unreachable.size());
    if (!Unreachable.isEmpty())
        lines << QStringLiteral("  ") + IdList(Unreachable);
    lines << QStringLiteral("Longest path from the start node: %1 nodes").arg(LongestPath);
    // The trailing newline ends the last line when the text is copied.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
