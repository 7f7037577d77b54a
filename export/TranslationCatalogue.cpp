/*
 * Collects the message-file lines that translators work on and describes each line for them. The
 * constructor walks each node's text and options, then the float messages, then the kept script
 * messages. It keeps only the first line of each positive number and counts the unnumbered ones.
 * FByNumber maps each number to its position in FEntries, so Find is a hash lookup. Find and
 * Translatable hand out pointers into FEntries, which stay valid only as long as the catalogue
 * does.
 */
#include "export/TranslationCatalogue.h"

#include "export/GameMessageNumbering.h"
#include "export/GameScriptText.h"

#include <QSet>

namespace {
QString NodeContext(const TDialogueNode& node)
{
    // An out-of-range node type takes the first name rather than reading past the table.
    QString text = QString::fromLatin1(NodeTypeNames[node.NodeType() < NodeTypeCount ? node.NodeType() : 0]);
    if (!node.Speaker().trimmed().isEmpty())
        text += QStringLiteral(" (") + node.Speaker().trimmed() + QLatin1Char(')');
    return text;
}

// A source line quoted in a comment: one line, not too long.
QString Quoted(const QString& text)
{
    // Only the start is shown: no need to tidy a long text whole.
    QString line = (text.size() > 240 ? text.left(240) : text).simplified();
    // After the cut to 240 characters and whitespace collapsing, a longer line keeps 117
    // characters plus "...". A quoted line is therefore at most 122 characters with its quotes.
    if (line.size() > 120)
        line = line.left(117) + QStringLiteral("...");
    return QLatin1Char('"') + line + QLatin1Char('"');
}
}

QString TTranslationEntry::Context() const
{
    switch (Kind) {
    case teNode:
        return NodeContext(*Node);
    case teOption:
        return QStringLiteral("Player option");
    case teFloat:
        return QStringLiteral("Float message");
    // Kept lines fall through to the generic "Script text" after the switch.
    case teKept:
        break;
    }
    return QStringLiteral("Script text");
}

QString TTranslationEntry::Comment() const
{
    // Joined piece by piece: a large project asks for tens of thousands.
    switch (Kind) {
    case teNode: {
        QString text = QStringLiteral("Node type: ");
        // The modulo keeps the table index in range for any node type.
        text += QLatin1String(NodeTypeNames[Node->NodeType() % NodeTypeCount]);
        if (!GameScriptText::IsBlank(Node->Speaker())) {
            text += QStringLiteral("\nSpeaker: ");
            text += Node->Speaker().trimmed();
        }
        text += QStringLiteral("\nNode ID: ");
        text += Node->ID();
        return text;
    }
    case teOption: {
        QString text = QStringLiteral("Player option ");
        // Index is zero-based and the text counts from 1, so the first option reads "Player option
        // 1".
        text += QString::number(Index + 1);
        text += QStringLiteral(" of node ");
        text += Node->ID();
        text += QStringLiteral(" (");
        text += NodeContext(*Node);
        text += QLatin1Char(')');
        // The answered line goes through Quoted, so a long or multi-line node text shows as a
        // single short line.
        if (!GameScriptText::IsBlank(Node->Text())) {
            text += QStringLiteral("\nAnswers: ");
            text += Quoted(Node->Text());
        }
        return text;
    }
    case teFloat:
        return QStringLiteral("Float message %1 over the NPC").arg(Index + 1);
    case teKept:
        break;
    }
    return QStringLiteral("A line the script's own code uses");
}

TTranslationCatalogue::TTranslationCatalogue(const TDialogueProject& project)
{
    // The reserve is only a guess (each node's text plus about two options, and every float
    // message); the vector grows past it if needed.
    FEntries.reserve(project.NodeCount() * 3 + int(project.FloatMessages().size()));
    QSet<qint32> used;
    auto add = [&](TTranslationEntry::TKind kind, qint32 number, const QString& source, const TDialogueNode* node,
                   int index) {
        // A number of zero or less means not yet numbered; such lines are counted, not listed.
        if (number <= 0) {
            ++FUnnumbered;
            return;
        }
        // The message file keeps a number's first line; so does this.
        if (used.contains(number))
            return;
        used.insert(number);
        // Taken before the append, size() is the index the new entry will have.
        FByNumber.insert(number, int(FEntries.size()));
        FEntries.append({ kind, number, source, node, index });
    };
    for (const auto& nodePtr : project.Nodes()) {
        const TDialogueNode& node = *nodePtr;
        // A node whose text is not a message can still have option messages, so the option check
        // runs either way.
        if (TGameMessageNumbering::NodeTextIsMessage(node))
            add(TTranslationEntry::teNode, node.MsgNumber(), node.Text(), &node, -1);
        if (!TGameMessageNumbering::OptionsAreMessages(node))
            continue;
        const TPlayerOptionList& options = node.PlayerOptions();
        for (size_t i = 0; i < options.size(); ++i)
            if (!TGameMessageNumbering::IsBareRoll(project, node, *options[i]))
                add(TTranslationEntry::teOption, options[i]->MsgNumber, options[i]->Text, &node, int(i));
    }
    const TFloatMessageList& floats = project.FloatMessages();
    for (size_t i = 0; i < floats.size(); ++i)
        add(TTranslationEntry::teFloat, floats[i]->MsgNumber, floats[i]->Text, nullptr, int(i));
    // Kept lines come last and only fill numbers that no node, option or float took.
    const QMap<qint32, QString>& kept = project.GameScript().Messages;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        if (!used.contains(it.key()))
            add(TTranslationEntry::teKept, it.key(), it.value(), nullptr, -1);
}

QVector<const TTranslationEntry*> TTranslationCatalogue::Translatable() const
{
    QVector<const TTranslationEntry*> list;
    list.reserve(FEntries.size());
    for (const TTranslationEntry& e : FEntries)
        if (!GameScriptText::IsBlank(e.Source))
            list.append(&e);
    return list;
}

const TTranslationEntry* TTranslationCatalogue::Find(qint32 number) const
{
    const auto it = FByNumber.constFind(number);
    // The result is null for a number never listed, including an unnumbered or duplicate line.
    return it == FByNumber.constEnd() ? nullptr : &FEntries[it.value()];
}

TTranslationCounts TTranslationCounts::Count(const TTranslationCatalogue& catalogue, const TLocaleTranslations* locale)
{
    TTranslationCounts counts;
    // Only lines with a non-blank source count, so Total can be smaller than Entries().size().
    for (const TTranslationEntry* e : catalogue.Translatable()) {
        const TTranslation* t = nullptr;
        if (locale) {
            const auto it = locale->Messages.constFind(e->Number);
            if (it != locale->Messages.constEnd())
                t = &it.value();
        }
        ++counts.Total;
        // Each line adds one to exactly one status bucket.
        ++counts.Of[Translations::StatusOf(t, e->Source)];
    }
    return counts;
}

QString TTranslationCounts::Text() const
{
    return QStringLiteral("%1 lines: %2 translated, %3 untranslated, %4 stale, %5 fuzzy")
        .arg(Total)
        .arg(Of[tnTranslated])
        .arg(Of[tnUntranslated])
        .arg(Of[tnStale])
        .arg(Of[tnFuzzy]);
}
