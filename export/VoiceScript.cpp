/*
 * Builds the voice recording script. Lines picks each spoken node and fills a TVoiceLine with its
 * number, speaker, type, text, leading option, voice file and word count. It then sorts the lines
 * by speaker and by the node's rank in the dialogue flow. Csv writes the lines as records under a
 * header. ProposedFileName names missing voice files from a stem of the script or NPC name.
 */
#include "export/VoiceScript.h"

#include "export/CsvText.h"
#include "model/DialogueFlow.h"
#include "model/SpokenLines.h"
#include "model/TextMeasure.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

struct TSortedLine {
    TVoiceLine Line;
    // The node's rank from TDialogueFlow, used only as the second sort key after the speaker.
    int FlowRank = 0;
};

QString FileStem(const TDialogueProject& project)
{
    // The script name is tried first; if it cleans to nothing, the NPC name is tried, then
    // "dialogue".
    for (const QString& name : { project.NPCScript(), project.NPCName() }) {
        QString stem = name.trimmed().toLower();
        // A name that is a path or carries an extension gives its plain stem.
        stem = stem.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        if (stem.contains(QLatin1Char('.')))
            stem = stem.section(QLatin1Char('.'), 0, -2);
        stem.replace(QRegularExpression(QStringLiteral("[^\\w-]+")), QStringLiteral("_"));
        if (!stem.isEmpty())
            return stem;
    }
    return QStringLiteral("dialogue");
}

}

namespace VoiceScript {

QString ProposedFileName(const TDialogueProject& project, qint32 messageNumber)
{
    // Numbers under four digits are zero-padded: 7 gives "acbrana_0007.wav", while 12345 gives
    // "acbrana_12345.wav".
    return QStringLiteral("%1_%2.wav").arg(FileStem(project)).arg(messageNumber, 4, 10, QLatin1Char('0'));
}

QVector<TVoiceLine> Lines(const TDialogueProject& project)
{
    const TDialogueFlow flow(project);
    QVector<TSortedLine> sorted;
    qint32 messageFileNumber = 0;
    for (int i = 0; i < project.NodeCount(); ++i) {
        const TDialogueNode& node = *project.NodeAt(i);
        // Every node is counted, spoken or not. A first node with two options takes 1 and its
        // options take 2 and 3, so the next node takes 4.
        const qint32 ownNumber = ++messageFileNumber;
        messageFileNumber += qint32(node.PlayerOptions().size());
        if (!SpokenLines::IsSpoken(node))
            continue;
        TSortedLine s;
        TVoiceLine& v = s.Line;
        // A number the game export already gave wins over the counted one.
        v.MessageNumber = node.MsgNumber() != 0 ? node.MsgNumber() : ownNumber;
        v.Speaker = SpokenLines::SpeakerOf(project, node);
        v.NodeID = node.ID();
        v.NodeType = QString::fromLatin1(NodeTypeNames[node.NodeType() < NodeTypeCount ? node.NodeType() : 0]);
        v.Line = node.Text();
        v.LeadingOption = flow.LeadingOption(node.ID());
        v.VoiceFile = node.VoiceFile().trimmed().isEmpty() ? ProposedFileName(project, v.MessageNumber)
                                                           : node.VoiceFile();
        v.WordCount = TextMeasure::WordCount(node.Text());
        s.FlowRank = flow.Rank(i);
        sorted.append(std::move(s));
    }
    // The sort is stable, so lines with the same speaker and rank keep node order; speakers
    // compare without regard to case.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TSortedLine& a, const TSortedLine& b) {
        const int bySpeaker = a.Line.Speaker.compare(b.Line.Speaker, Qt::CaseInsensitive);
        return bySpeaker != 0 ? bySpeaker < 0 : a.FlowRank < b.FlowRank;
    });
    QVector<TVoiceLine> lines;
    lines.reserve(sorted.size());
    for (TSortedLine& s : sorted)
        lines.append(std::move(s.Line));
    return lines;
}

QString Csv(const QVector<TVoiceLine>& lines)
{
    QString text = CsvText::Record({ QStringLiteral("Message"), QStringLiteral("Speaker"), QStringLiteral("Node ID"),
                                     QStringLiteral("Node Type"), QStringLiteral("Line"),
                                     QStringLiteral("Player Option"), QStringLiteral("Voice File"),
                                     QStringLiteral("Words") });
    for (const TVoiceLine& v : lines)
        text += CsvText::Record({ QString::number(v.MessageNumber), v.Speaker, v.NodeID, v.NodeType, v.Line,
                                  v.LeadingOption, v.VoiceFile, QString::number(v.WordCount) });
    return text;
}

}
