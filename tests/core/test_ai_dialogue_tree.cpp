// The AI dialogue tree generator's logic: prompt, the "N:"/"O:" parser, the
// built-in tree, one round against a loopback service, and the project.

#include "ai/AIDialogueTree.h"
#include "tests/core/test_ai_servers.h"

#include <gtest/gtest.h>

using namespace AIDialogueTree;
using namespace AITest;

namespace {

// Builds a random source that always returns value, capped at bound - 1 so it stays below whatever
// bound Parse asks for. With Fixed(7) and the bounds 400 and 300 that positions use, both draws
// give 7, which is why the built-in tree's root lands at 57, 57 (50 + 7).
TRandomBelow Fixed(int value)
{
    return [value](int bound) { return std::min(value, bound - 1); };
}

// Keeps the node IDs in the order Parse produced them, so each comparison checks order as well as
// membership.
QStringList Ids(const TParseResult& result)
{
    QStringList ids;
    for (const auto& node : result.Nodes)
        ids.append(node->ID());
    return ids;
}

} // namespace

TEST(AIDialogueTree, PromptEndsWithTheChoices)
{
    // Only the fixed opening and the tail are checked; the character, topic and depth lines follow
    // the format example, each separated by CRLF, with a blank line before and after the block.
    const QString prompt = BuildPrompt(QStringLiteral("Vault Dweller"), QLatin1String(DefaultTopic),
                                       QLatin1String(DepthChoices[DefaultDepthIndex]));
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("Generate a Fallout-style dialogue tree in this format:\r\n"
                                                 "Each node starts with \"N:nodeid=description\" (use simple IDs "
                                                 "like start, supplies, hub)\r\n")));
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("N:hub=Response about location\r\n\r\n"
                                               "Character: Vault Dweller\r\n"
                                               "Topic: Help a stranger\r\n"
                                               "Depth: 3 levels, 2-4 options per node\r\n\r\n"
                                               "Make it feel like a 1990s CRPG dialogue with choices that affect "
                                               "the conversation.")));
}

TEST(AIDialogueTree, BuiltInTreeParsesIntoFourNodes)
{
    // Fixed(7) gives the root a position of 50 + 7 on both axes; the speaker passed here is
    // stamped on every parsed node.
    const TParseResult result = Parse(BuiltInTree(), QStringLiteral("Settler"), Fixed(7));
    ASSERT_TRUE(result.Succeeded());
    EXPECT_EQ(Ids(result), QStringList({QStringLiteral("start"), QStringLiteral("supplies"), QStringLiteral("hub"),
                                        QStringLiteral("welcome")}));
    EXPECT_EQ(result.Root, result.Nodes[0].get());
    EXPECT_EQ(result.Root->Text(), QStringLiteral("Hello, stranger. What brings you to these parts?"));
    ASSERT_EQ(result.Root->PlayerOptions().size(), 1u);
    EXPECT_EQ(result.Root->PlayerOptions()[0]->Text, QStringLiteral("I need supplies"));
    EXPECT_EQ(result.Root->Speaker(), QStringLiteral("Settler"));
    EXPECT_EQ(result.Root->X(), 57);
    EXPECT_EQ(result.Root->Y(), 57);
    EXPECT_TRUE(result.Root->IsStartNode());
    EXPECT_FALSE(result.Nodes[1]->IsStartNode());
    EXPECT_EQ(StatusText(result), QStringLiteral("Generated 4 nodes"));

    // The preview has one item per root, whose children are its option texts with an arrow in
    // front.
    const auto preview = PreviewItems(result);
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_EQ(preview[0].Text, result.Root->Text());
    EXPECT_EQ(preview[0].Children, QStringList({QStringLiteral("\u2192 I need supplies")}));
}

TEST(AIDialogueTree, LineRules)
{
    // Each row gives a reply, the IDs expected in order, the root's text and the root's options. A
    // node line without "=" keeps the whole line, prefix included, as its text and gets a
    // generated ID from its position ("node1", "node2"), as does an empty ID. Only an upper-case
    // "N:" or "O:" counts, leading blanks are allowed, and an option before any node or with only
    // blanks is dropped. Text is everything after the first "=".
    struct Case { const char* Name; QString Reply; QStringList Ids; QString RootText; QStringList RootOptions; } cases[] = {
        {"blanks around id and text", QStringLiteral("N: start = Hi"), {QStringLiteral("start")}, QStringLiteral("Hi"), {}},
        {"no equals sign", QStringLiteral("N:Hello\r\nN:=Second"), {QStringLiteral("node1"), QStringLiteral("node2")},
         QStringLiteral("N:Hello"), {}},
        {"lower-case prefix ignored", QStringLiteral("n:low=x\nN:a=b"), {QStringLiteral("a")}, QStringLiteral("b"), {}},
        {"options before nodes and blank options ignored",
         QStringLiteral("O:early\nN:a=b\nO:   \nO: real \n  O:indented\nsome prose\n```\n"),
         {QStringLiteral("a")}, QStringLiteral("b"), {QStringLiteral("real"), QStringLiteral("indented")}},
        {"text keeps later equals signs", QStringLiteral("N:a=x = y"), {QStringLiteral("a")}, QStringLiteral("x = y"), {}},
        {"case-sensitive ids", QStringLiteral("N:Hub=1\nN:hub=2"), {QStringLiteral("Hub"), QStringLiteral("hub")},
         QStringLiteral("1"), {}},
    };
    for (const Case& c : cases) {
        // Fixed(0) keeps positions fixed so the text checks do not depend on the random source.
        const TParseResult result = Parse(c.Reply, QStringLiteral("S"), Fixed(0));
        ASSERT_TRUE(result.Succeeded()) << c.Name;
        EXPECT_EQ(Ids(result), c.Ids) << c.Name;
        EXPECT_EQ(result.Root->Text(), c.RootText) << c.Name;
        QStringList options;
        for (const auto& option : result.Root->PlayerOptions())
            options.append(option->Text);
        EXPECT_EQ(options, c.RootOptions) << c.Name;
    }
}

TEST(AIDialogueTree, RepliesWithoutNodesOrWithDuplicatesFail)
{
    // None of these replies holds an upper-case node line, so no node is made. That counts as a
    // plain failure: Error stays empty and the status reports a parse failure.
    for (const QString& reply : {QStringLiteral("Error: model not found"), QString(), QStringLiteral("O:a\nO:b"),
                                 QStringLiteral("\r\n \r\n"), QString(QChar(0)) + QStringLiteral("\x01garbage")}) {
        const TParseResult result = Parse(reply, QStringLiteral("S"));
        EXPECT_FALSE(result.Succeeded());
        EXPECT_TRUE(result.Error.isEmpty());
        EXPECT_EQ(StatusText(result), QStringLiteral("Failed to parse response"));
    }
    // The fourth line reuses "hub", so the whole reply is rejected, not just the later node.
    const TParseResult duplicate = Parse(QStringLiteral("N:hub=1\nO:go\nN:x=2\nN:hub=3"), QStringLiteral("S"));
    EXPECT_EQ(duplicate.Error, QStringLiteral("Duplicates not allowed"));
    EXPECT_FALSE(duplicate.Succeeded());   // nothing of a rejected reply can be added
    EXPECT_TRUE(PreviewItems(duplicate).empty());
    // A rejected reply reports "Generating..." rather than the parse failure text, as asserted
    // here.
    EXPECT_EQ(StatusText(duplicate), QStringLiteral("Generating..."));
    // A generated ID counts as taken as well.
    EXPECT_EQ(Parse(QStringLiteral("N:node2=1\nN:no equals"), QStringLiteral("S")).Error,
              QStringLiteral("Duplicates not allowed"));
}

TEST(AIDialogueTree, HugeRepliesAreCutAndTheStatusSaysSo)
{
    // Nodes and options are given as counts; "wide" puts that many options
    // on the first node.
    const auto reply = [](int nodes, int wide) {
        // Builds nodes named n0, n1, … and puts all wide options on n0 only, so the root's option
        // count shows the per-node cap.
        QString text;
        for (int i = 0; i < nodes; ++i) {
            text += QStringLiteral("N:n%1=Text %1\n").arg(i);
            for (int k = 0; i == 0 && k < wide; ++k)
                text += QStringLiteral("O:option %1\n").arg(k);
        }
        return text;
    };
    struct Case { int Nodes, Wide, KeptNodes, KeptOptions; const char* Status; };
    // The status strings show the caps at 1000 nodes and 100 options per node. A cut reply still
    // succeeds; the status gains a note for each cap that was hit, joined by a comma when both
    // were.
    const Case cases[] = {
        { MaxNodes, MaxOptionsPerNode, MaxNodes, MaxOptionsPerNode, "Generated 1000 nodes" },
        { MaxNodes + 50, 2, MaxNodes, 2, "Generated 1000 nodes (reply cut at 1000)" },
        { 3, 300, 3, MaxOptionsPerNode, "Generated 3 nodes (options cut at 100 per node)" },
        { MaxNodes + 1, MaxOptionsPerNode + 1, MaxNodes, MaxOptionsPerNode,
          "Generated 1000 nodes (reply cut at 1000, options cut at 100 per node)" },
    };
    for (const Case& c : cases) {
        // Too many nodes or options is never a failure: the surplus is dropped and the kept part
        // is still a tree.
        const TParseResult result = Parse(reply(c.Nodes, c.Wide), QStringLiteral("S"), Fixed(1));
        ASSERT_TRUE(result.Succeeded()) << c.Status;
        EXPECT_EQ(int(result.Nodes.size()), c.KeptNodes) << c.Status;
        EXPECT_EQ(int(result.Root->PlayerOptions().size()), c.KeptOptions) << c.Status;
        EXPECT_EQ(StatusText(result), QString::fromLatin1(c.Status));
    }
}

TEST(AIDialogueTree, PositionsUseTheRandomRanges)
{
    std::vector<int> bounds;
    // Recording the bounds shows each node asks for X then Y, with bounds 400 and 300. Returning
    // bound - 1 gives 399 and 299, so positions are 50 plus the draw: 449 and 349.
    const TParseResult result = Parse(QStringLiteral("N:a=1\nN:b=2"), QStringLiteral("S"), [&](int bound) {
        bounds.push_back(bound);
        return bound - 1;
    });
    EXPECT_EQ(bounds, std::vector<int>({400, 300, 400, 300}));
    EXPECT_EQ(result.Nodes[1]->X(), 449);
    EXPECT_EQ(result.Nodes[1]->Y(), 349);
    // With the default random source the same ranges hold: 50 to 449 across and 50 to 349 down.
    for (int i = 0; i < 50; ++i) {
        const TParseResult random = Parse(QStringLiteral("N:a=1"), QStringLiteral("S"));
        EXPECT_GE(random.Root->X(), 50);
        EXPECT_LE(random.Root->X(), 449);
        EXPECT_GE(random.Root->Y(), 50);
        EXPECT_LE(random.Root->Y(), 349);
    }
}

TEST(AIDialogueTree, GenerateUsesTheServiceOrTheBuiltInTree)
{
    TSelfSignedCertificate cert;
    // Three services answer with a usable tree (after some prose before the first node line), an
    // HTTP 500, and an error object inside a 200 reply.
    TLoopbackServer good(Reply(200, R"({"response":"Here you go:\nN:gate=Halt!\nO:Let me in\nO:Bye\nN:in=Fine."})"), cert);
    TLoopbackServer refusing(Reply(500, "{}"), cert);
    TLoopbackServer erroring(Reply(200, R"({"error":"quota exceeded"})"), cert);
    // Each factory builds a client aimed at one loopback server and trusting its certificate. The
    // servers and cert are captured by reference, so they must outlive every Generate call below.
    const auto factoryFor = [&](const TLoopbackServer& server) {
        return [&](const QString& key) {
            auto client = std::make_unique<TOllamaCloudClient>(key, QStringLiteral("llama3.1"));
            client->SetBaseURL(server.BaseURL(QStringLiteral("/v1")));
            client->SetTrustedCertificateFile(cert.CertFile);
            return client;
        };
    };

    // The key has blanks around it; the request header shows it is trimmed before use.
    const TGeneration fromService = Generate(QStringLiteral(" key "), QStringLiteral("Raider Chief"),
                                             QStringLiteral("Toll"), QStringLiteral("2"), factoryFor(good));
    EXPECT_FALSE(fromService.UsedBuiltInTree);
    ASSERT_TRUE(fromService.Result.Succeeded());
    EXPECT_EQ(Ids(fromService.Result), QStringList({QStringLiteral("gate"), QStringLiteral("in")}));
    EXPECT_EQ(fromService.Result.Root->Speaker(), QStringLiteral("Raider Chief"));
    const auto requests = good.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer key");
    EXPECT_NE(requests[0].Body.find("\"max_tokens\":1000"), std::string::npos);
    EXPECT_NE(requests[0].Body.find("Topic: Toll\\r\\nDepth: 2 levels"), std::string::npos);

    // An HTTP failure falls back to the built-in tree, and the failure's status is kept for the
    // caller.
    const TGeneration fallback = Generate(QStringLiteral("key"), QStringLiteral("Settler"), QStringLiteral("t"),
                                          QStringLiteral("3"), factoryFor(refusing));
    EXPECT_TRUE(fallback.UsedBuiltInTree);
    EXPECT_EQ(fallback.Failure.HttpStatus, 500);
    EXPECT_EQ(StatusText(fallback.Result), QStringLiteral("Generated 4 nodes"));

    // A key of blanks only falls back without any request, as the unchanged request count of the
    // good server shows.
    const TGeneration blankKey = Generate(QStringLiteral("  "), QStringLiteral("Settler"), QStringLiteral("t"),
                                          QStringLiteral("3"), factoryFor(good));
    EXPECT_TRUE(blankKey.UsedBuiltInTree);
    EXPECT_EQ(good.Requests().size(), 1u);

    // An error object becomes an "Error: …" reply, which has no node lines and so parses as a
    // failure.
    const TGeneration error = Generate(QStringLiteral("key"), QStringLiteral("Settler"), QStringLiteral("t"),
                                       QStringLiteral("3"), factoryFor(erroring));
    EXPECT_EQ(error.Reply, QStringLiteral("Error: quota exceeded"));
    EXPECT_EQ(StatusText(error.Result), QStringLiteral("Failed to parse response"));
}

TEST(AIDialogueTree, AddingTheRootAddsOneStartNode)
{
    // The project already holds one node, so the added root takes the next free ID, Node002, and
    // index 1.
    TDialogueProject project;
    project.AddNode(ntNPCDialogue);
    const TParseResult result = Parse(QStringLiteral("N:a=Greetings\nO:One\nO:Two\nN:b=Other"), QStringLiteral("Ghoul"));
    // The root is copied into the project: it keeps its speaker, text and option texts. Its
    // position is not carried over (X is 0), option targets are empty, and each option gets a new
    // ID.
    TDialogueNode* added = AddRootToProject(project, *result.Root);
    ASSERT_EQ(project.NodeCount(), 2);
    EXPECT_EQ(added, project.NodeAt(1));
    EXPECT_EQ(added->ID(), QStringLiteral("Node002"));
    EXPECT_EQ(added->NodeType(), ntNPCDialogue);
    EXPECT_TRUE(added->IsStartNode());
    EXPECT_EQ(added->Speaker(), QStringLiteral("Ghoul"));
    EXPECT_EQ(added->Text(), QStringLiteral("Greetings"));
    EXPECT_EQ(added->X(), 0);
    ASSERT_EQ(added->PlayerOptions().size(), 2u);
    EXPECT_EQ(added->PlayerOptions()[1]->Text, QStringLiteral("Two"));
    EXPECT_TRUE(added->PlayerOptions()[0]->TargetNodeID.isEmpty());
    EXPECT_NE(added->PlayerOptions()[0]->ID, result.Root->PlayerOptions()[0]->ID);
}
