/*
 * Turns a character, topic and depth into a prompt, sends it through a TOllamaCloudClient and
 * parses the line-based reply into owned TDialogueNode objects. Generate is the one round trip: it
 * trims the key, builds the client (from the factory when one is given), swaps a placeholder reply
 * for the built-in sample tree, then hands the text to Parse. Parse fills a TParseResult whose
 * Root points into its own Nodes vector, so that vector must outlive any use of Root. PreviewItems
 * and StatusText only read a finished result, and AddRootToProject copies the root into a project.
 */
#include "ai/AIDialogueTree.h"

#include <QRandomGenerator>
#include <QSet>

namespace AIDialogueTree {

// Same order as the character combo box; the chosen text goes into the prompt and becomes the
// speaker of every parsed node.
const char* const CharacterNames[CharacterCount] = {
    "Vault Dweller", "Brotherhood Knight", "Raider Chief", "Ghoul Philosopher",
    "Settler", "Enclave Officer", "Super Mutant"};
// Texts, not numbers: the selected one is pasted into the prompt in front of " levels".
const char* const DepthChoices[DepthCount] = {"2", "3", "4", "5"};
const char* const StyleChoices[StyleCount] = {
    "Brief (1-2 lines)", "Detailed (3-4 lines)", "Verbose (full description)"};
const char* const DefaultTopic = "Help a stranger";
const char* const ModelName = "llama3.1";
const char* const GeneratingText = "Generating...";
const char* const ParseFailedText = "Failed to parse response";
const char* const DuplicateMessage = "Duplicates not allowed";
const char* const AddedLogLine = "AI dialogue tree added to project";
const char* const OptionArrow = "\u2192 ";

namespace {

// Both the prompt and the built-in tree are joined with CRLF; Parse still reads them because it
// splits on LF and trims the leftover CR.
const QString CRLF = QStringLiteral("\r\n");

// Fixed preamble that teaches the reply format Parse reads; BuildPrompt appends the character name
// right after the trailing "Character: ".
const char* const PromptOpening =
    "Generate a Fallout-style dialogue tree in this format:\r\n"
    "Each node starts with \"N:nodeid=description\" (use simple IDs like start, supplies, hub)\r\n"
    "Each option starts with \"O:option text\"\r\n"
    "The order matters: option followed by the node it leads to\r\n"
    "\r\n"
    "Example format:\r\n"
    "N:start=Greeting text here\r\n"
    "O:Ask about supplies\r\n"
    "N:supplies=Response about supplies\r\n"
    "O:Ask about location\r\n"
    "N:hub=Response about location\r\n"
    "\r\n"
    "Character: ";

const char* const BuiltInTreeLines[] = {
    "N:start=Hello, stranger. What brings you to these parts?",
    "O:I need supplies",
    "N:supplies=Well, the traders in the Hub might help. But they do not come cheap.",
    "O:Where is the Hub?",
    "N:hub=Head east along the highway. You cannot miss it. Big place, lots of merchants.",
    "O:Thanks",
    "N:welcome=Stay safe out there, wasteland can be dangerous.",
};

// Used when Parse gets no random function; bounded(bound) gives 0..bound-1, which keeps positions
// inside the ranges Parse adds to 50.
int DefaultRandomBelow(int bound)
{
    return int(QRandomGenerator::global()->bounded(bound));
}

struct TNodeLine {
    QString ID;
    QString Text;
};

// Assumes the caller checked the "N:" prefix, because the ID always starts at index 2. Example:
// "N: hub = Head east" gives ID "hub" and text "Head east". Without "=" the ID is empty and the
// whole line, prefix included, is the text; "N:=Hi" also gives an empty ID.
TNodeLine SplitNodeLine(const QString& line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {QString(), line};
    return {line.mid(2, equals - 2).trimmed(), line.mid(equals + 1).trimmed()};
}

} // namespace

// Example: "Settler", "Help a stranger", "3" add the lines "Character: Settler", "Topic: Help a
// stranger" and "Depth: 3 levels, 2-4 options per node", then a blank line and the style sentence.
QString BuildPrompt(const QString& character, const QString& topic, const QString& depth)
{
    return QString::fromUtf8(PromptOpening) + character + CRLF
         + QStringLiteral("Topic: ") + topic + CRLF
         + QStringLiteral("Depth: ") + depth + QStringLiteral(" levels, 2-4 options per node") + CRLF + CRLF
         + QStringLiteral("Make it feel like a 1990s CRPG dialogue with choices that affect the conversation.");
}

QString BuiltInTree()
{
    QStringList lines;
    for (const char* line : BuiltInTreeLines)
        lines.append(QString::fromUtf8(line));
    return lines.join(CRLF);
}

// Only a reply that starts exactly with "[MOCK]" counts; leading whitespace before the tag is not
// trimmed away.
bool IsPlaceholder(const QString& reply)
{
    return reply.startsWith(QLatin1String("[MOCK]"));
}

TParseResult Parse(const QString& reply, const QString& speaker, const TRandomBelow& random)
{
    // An empty std::function falls back to the global generator, so tests can pass a fixed
    // sequence while other callers pass nothing.
    const TRandomBelow randomBelow = random ? random : TRandomBelow(DefaultRandomBelow);
    TParseResult result;
    QSet<QString> seenIDs;
    TDialogueNode* current = nullptr;
    for (const QString& rawLine : reply.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("N:"))) {
            // The limit is checked before a node is built, so at most MaxNodes nodes are kept; the
            // break also drops every option that follows the cut.
            if (int(result.Nodes.size()) >= MaxNodes) {
                result.NodesCut = true;
                break;
            }
            TNodeLine parts = SplitNodeLine(line);
            // Example: an ID-less node arriving when two nodes are kept becomes "node3"; if the
            // reply also names a node "node3", the duplicate check below rejects the whole reply.
            if (parts.ID.isEmpty())
                parts.ID = QStringLiteral("node") + QString::number(result.Nodes.size() + 1);
            // A duplicate throws away everything parsed so far, so Root is null, Succeeded() is
            // false and only Error is left.
            if (seenIDs.contains(parts.ID)) {
                result = TParseResult();
                result.Error = QString::fromUtf8(DuplicateMessage);
                return result;
            }
            seenIDs.insert(parts.ID);
            auto node = std::make_unique<TDialogueNode>(parts.ID, ntNPCDialogue);
            node->SetText(parts.Text);
            node->SetSpeaker(speaker);
            // A random function that always returns 0 places every node at (50, 50); the largest
            // position is (449, 349).
            node->SetX(50 + randomBelow(400));
            node->SetY(50 + randomBelow(300));
            current = node.get();
            result.Nodes.push_back(std::move(node));
            // Only the first kept node becomes Root and gets the start flag, which PreviewItems
            // relies on.
            if (!result.Root) {
                result.Root = current;
                current->SetIsStartNode(true);
            }
        } else if (line.startsWith(QLatin1String("O:")) && current) {
            const QString text = line.mid(2).trimmed();
            if (text.isEmpty())
                continue;
            // Further options on this node are still counted and skipped, unlike the node limit,
            // which stops the whole parse.
            if (int(current->PlayerOptions().size()) >= MaxOptionsPerNode) {
                result.OptionsCut = true;
                continue;
            }
            current->AddOption()->Text = text;
        }
    }
    return result;
}

std::vector<TPreviewItem> PreviewItems(const TParseResult& result)
{
    std::vector<TPreviewItem> items;
    for (const auto& node : result.Nodes) {
        // Parse marks only the root as a start node, so at most one item comes out; its children
        // are option texts, never the nodes they lead to.
        if (!node->IsStartNode())
            continue;
        TPreviewItem item;
        item.Text = node->Text();
        for (const auto& option : node->PlayerOptions())
            item.Children.append(QString::fromUtf8(OptionArrow) + option->Text);
        items.push_back(std::move(item));
    }
    return items;
}

QString StatusText(const TParseResult& result)
{
    // Checked first, because after a duplicate Root is null too, and that case must not show the
    // parse-failure text.
    if (!result.Error.isEmpty())
        return QString::fromUtf8(GeneratingText);
    // Reached when the reply held no "N:" line at all, for example an empty reply.
    if (!result.Succeeded())
        return QString::fromUtf8(ParseFailedText);
    QString status = QStringLiteral("Generated ") + QString::number(result.Nodes.size()) + QStringLiteral(" nodes");
    // What the limits dropped is said, so a count is never read as the
    // whole reply.
    QStringList cuts;
    if (result.NodesCut)
        cuts << QStringLiteral("reply cut at %1").arg(MaxNodes);
    if (result.OptionsCut)
        cuts << QStringLiteral("options cut at %1 per node").arg(MaxOptionsPerNode);
    // Example: four nodes with only OptionsCut set give "Generated 4 nodes (options cut at 100 per
    // node)".
    if (!cuts.isEmpty())
        status += QStringLiteral(" (") + cuts.join(QStringLiteral(", ")) + QLatin1Char(')');
    return status;
}

TGeneration Generate(const QString& storedKey, const QString& character, const QString& topic,
                     const QString& depth, const TClientFactory& factory, const TRandomBelow& random)
{
    // An empty key is still passed on; the tree window explains that case itself as a sample-tree
    // answer.
    const QString key = storedKey.trimmed();
    std::unique_ptr<TOllamaCloudClient> client =
        factory ? factory(key) : std::make_unique<TOllamaCloudClient>(key, QString::fromUtf8(ModelName));
    TGeneration generation;
    generation.Reply = client->GenerateText(BuildPrompt(character, topic, depth), MaxTokens);
    // Read before the client is destroyed, so the window can explain a placeholder reply.
    generation.Failure = client->LastFailure();
    client.reset();
    // Only a placeholder is replaced; a real reply that fails to parse is kept as it is and gives
    // a failed result.
    if (IsPlaceholder(generation.Reply)) {
        generation.Reply = BuiltInTree();
        generation.UsedBuiltInTree = true;
    }
    generation.Result = Parse(generation.Reply, character, random);
    return generation;
}

// The project creates its own node through AddNode, so the parsed root is never inserted and stays
// owned by the caller; only speaker, text and option texts carry over.
TDialogueNode* AddRootToProject(TDialogueProject& project, const TDialogueNode& root)
{
    TDialogueNode* node = project.AddNode(ntNPCDialogue);
    node->SetSpeaker(root.Speaker());
    node->SetText(root.Text());
    node->SetIsStartNode(true);
    for (const auto& option : root.PlayerOptions())
        node->AddOption()->Text = option->Text;
    return node;
}

}
