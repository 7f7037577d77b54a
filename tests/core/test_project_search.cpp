// Find and replace across the project's texts, and the go-to ranking.

#include "model/NodeFinder.h"
#include "model/ProjectSearch.h"

#include <gtest/gtest.h>

namespace {

// One node holding "Vault" once in every node field kind, one option and
// one script; one float message.
void Fill(TDialogueProject& p)
{
    TDialogueNode* n = p.AddNode(ntNPCDialogue);
    n->SetText(QStringLiteral("Welcome to the Vault.\nVaults are safe."));
    n->SetSpeaker(QStringLiteral("Vault Dweller"));
    n->SetNotes(QStringLiteral("vault notes"));
    n->SetComment(QStringLiteral("About the VAULT"));
    n->AddOption()->Text = QStringLiteral("Tell me about the vault");
    n->AddScript()->ScriptCode = QStringLiteral("set_global_var(GVAR_VAULT, 1);");
    auto fm = std::make_unique<TFloatMessage>();
    fm->Text = QStringLiteral("Vault-Tec knows best");
    p.FloatMessages().push_back(std::move(fm));
    p.AddNode(ntPlayerReply)->SetText(QStringLiteral("Überraschung! Straße"));
}

TSearchQuery Query(const QString& pattern, TTextFieldKinds kinds = AllTextFieldKinds)
{
    TSearchQuery q;
    q.Pattern = pattern;
    q.Kinds = kinds;
    return q;
}

}

// Each field kind is searched on its own through a one-bit mask; the first match must carry that
// same kind, so a hit from any other kind would show up here.
TEST(ProjectSearch, EachFieldKindIsSearchedOnlyWhenChecked)
{
    TDialogueProject p;
    Fill(p);
    struct TCase { TTextFieldKind Kind; int Matches; const char* Describe; };
    // Case-insensitive substring "vault": the node text has "Vault" and "Vaults".
    const TCase cases[] = {
        { tfNodeText, 2, "Node text" }, { tfSpeaker, 1, "Speaker" }, { tfOptionText, 1, "Option 1 text" },
        { tfNotes, 1, "Notes" }, { tfComment, 1, "Comment" }, { tfFloatMessage, 1, "Float message 1" },
        { tfScriptCode, 1, "Script 1 code" },
    };
    int total = 0;
    for (const TCase& c : cases) {
        // TextFieldBit turns a single kind into a mask that selects only that kind.
        const TSearchResults r = ProjectSearch::FindAll(p, TTextMatcher(Query("vault", TextFieldBit(c.Kind))));
        ASSERT_EQ(r.Total, c.Matches) << c.Describe;
        EXPECT_EQ(r.Matches[0].Field.Kind, c.Kind);
        EXPECT_EQ(ProjectTextFields::Describe(r.Matches[0].Field), c.Describe);
        total += c.Matches;
    }
    // With every kind on, the total is the sum of the per-kind counts: 2+1+1+1+1+1+1 = 8. With an
    // empty mask nothing is searched at all.
    EXPECT_EQ(ProjectSearch::FindAll(p, TTextMatcher(Query("vault"))).Total, total);
    EXPECT_EQ(ProjectSearch::FindAll(p, TTextMatcher(Query("vault", 0))).Total, 0);
}

TEST(ProjectSearch, CaseWholeWordsAndRegularExpressions)
{
    TDialogueProject p;
    Fill(p);
    struct TCase { const char* Pattern; bool Case; bool Words; bool Regex; int Matches; };
    // Traced against Fill: case-sensitive lowercase "vault" is found only in the notes and the
    // option; whole-word "vault" in any case drops "Vaults" and "GVAR_VAULT", leaving 6;
    // case-sensitive regex "V.ult" finds Vault, Vaults, the speaker and Vault-Tec, 4 in all; an
    // empty pattern finds nothing.
    const TCase cases[] = {
        { "vault", false, false, false, 8 },
        { "vault", true, false, false, 2 },          // notes and option
        { "Vault", true, true, false, 3 },           // text, speaker, float ("Vault-Tec": the hyphen ends the word)
        { "vault", false, true, false, 6 },          // not "Vaults", not "GVAR_VAULT"
        { "vaults?", false, false, true, 8 },
        { "^Welcome", false, false, true, 1 },
        { "V.ult", true, false, false, 0 },          // plain text: the dot is a dot
        { "V.ult", true, false, true, 4 },
        { "straße", false, true, false, 1 },         // whole words across scripts
        { "überraschung", false, false, false, 1 },
        { "", false, false, false, 0 },
    };
    for (const TCase& c : cases) {
        TSearchQuery q = Query(c.Pattern);
        q.CaseSensitive = c.Case;
        q.WholeWords = c.Words;
        q.RegularExpression = c.Regex;
        // A fresh matcher is built for every case, so the flags of one case never carry into the
        // next.
        EXPECT_EQ(ProjectSearch::FindAll(p, TTextMatcher(q)).Total, c.Matches)
            << c.Pattern << " case " << c.Case << " words " << c.Words << " regex " << c.Regex;
    }
}

TEST(ProjectSearch, BadRegularExpressionReportsItsError)
{
    TSearchQuery q = Query("(unclosed");
    q.RegularExpression = true;
    const TTextMatcher matcher(q);
    // An invalid expression gives an unusable matcher, and FindAll and ReplaceAll then find and
    // change nothing.
    EXPECT_FALSE(matcher.IsUsable());
    EXPECT_FALSE(matcher.Error().isEmpty());
    EXPECT_TRUE(matcher.Error().contains("at character")) << matcher.Error().toStdString();
    TDialogueProject p;
    Fill(p);
    EXPECT_EQ(ProjectSearch::FindAll(p, matcher).Total, 0);
    EXPECT_EQ(ProjectSearch::ReplaceAll(p, matcher, "x"), 0);
    // The position is the writer's own, also with whole words on.
    TSearchQuery range = Query("ab[z-a]c");
    range.RegularExpression = true;
    const QString plainError = TTextMatcher(range).Error();
    EXPECT_TRUE(plainError.endsWith("(at character 6)")) << plainError.toStdString();
    range.WholeWords = true;
    // Turning whole words on must leave the message unchanged, offset included.
    EXPECT_EQ(TTextMatcher(range).Error(), plainError);
    // The same text searched literally is fine.
    EXPECT_TRUE(TTextMatcher(Query("(unclosed")).Error().isEmpty());
}

TEST(ProjectSearch, ResultLineShowsTheMatchInItsLine)
{
    TDialogueProject p;
    Fill(p);
    const TSearchResults r = ProjectSearch::FindAll(p, TTextMatcher(Query("safe", TextFieldBit(tfNodeText))));
    ASSERT_EQ(r.Matches.size(), 1);
    // Only the line holding the match is returned, not the whole multi-line text, and LineStart is
    // counted from the start of that line.
    EXPECT_EQ(r.Matches[0].Line, "Vaults are safe.");
    EXPECT_EQ(r.Matches[0].Line.mid(r.Matches[0].LineStart, r.Matches[0].Length), "safe");
    // A long line is cut around the match, which stays in view.
    const QString longText = QString(500, 'a') + QStringLiteral(" needle ") + QString(500, 'b');
    qsizetype at = 0;
    // The needle starts at index 501, after 500 'a' characters and a space, and is 6 long. The out
    // parameter receives the match's offset within the shortened line.
    const QString line = ProjectSearch::LineAround(longText, 501, 6, at);
    EXPECT_LT(line.size(), 260);
    EXPECT_EQ(line.mid(at, 6), "needle");
}

TEST(ProjectSearch, ReplaceAllInEveryKindAndWithGroups)
{
    TDialogueProject p;
    Fill(p);
    TSearchQuery q = Query("vault");
    q.WholeWords = true;
    // These are the same six whole-word matches as in the case table; "Vaults" and the script's
    // "GVAR_VAULT" are left alone.
    EXPECT_EQ(ProjectSearch::ReplaceAll(p, TTextMatcher(q), "Shelter"), 6);
    const TDialogueNode* n = p.NodeAt(0);
    EXPECT_EQ(n->Text(), "Welcome to the Shelter.\nVaults are safe.");
    EXPECT_EQ(n->Speaker(), "Shelter Dweller");
    EXPECT_EQ(n->Notes(), "Shelter notes");
    EXPECT_EQ(n->Comment(), "About the Shelter");
    EXPECT_EQ(n->PlayerOptions()[0]->Text, "Tell me about the Shelter");
    EXPECT_EQ(n->Scripts()[0]->ScriptCode, "set_global_var(GVAR_VAULT, 1);");
    EXPECT_EQ(p.FloatMessages()[0]->Text, "Shelter-Tec knows best");

    TSearchQuery groups = Query("(\\w+) Dweller");
    groups.RegularExpression = true;
    // In the replacement, \1 inserts the first group ("Shelter" from "Shelter Dweller"), and the
    // doubled backslash written in the source becomes one literal backslash.
    EXPECT_EQ(ProjectSearch::ReplaceAll(p, TTextMatcher(groups), "Dweller of the \\1 \\\\o/"), 1);
    EXPECT_EQ(n->Speaker(), "Dweller of the Shelter \\o/");
    // A plain replacement keeps its backslashes.
    EXPECT_EQ(ProjectSearch::ReplaceAll(p, TTextMatcher(Query("safe")), "\\1"), 1);
    EXPECT_EQ(n->Text(), "Welcome to the Shelter.\nVaults are \\1.");
    // Empty matches replace nothing.
    TSearchQuery empty = Query("x*");
    empty.RegularExpression = true;
    // "x*" matches the empty string at every position, because no text contains an x; those empty
    // matches must count as zero replacements.
    EXPECT_EQ(ProjectSearch::ReplaceAll(p, TTextMatcher(empty), "!"), 0);
}

TEST(ProjectSearch, ReplaceOneChangesOnlyThatMatchAndRefusesAStaleOne)
{
    TDialogueProject p;
    Fill(p);
    // The same matcher serves both the search and the replacements, so a stale match is checked
    // against the same pattern.
    const TTextMatcher matcher(Query("vault", TextFieldBit(tfNodeText)));
    const TSearchResults r = ProjectSearch::FindAll(p, matcher);
    ASSERT_EQ(r.Matches.size(), 2);
    // The second match is the "Vault" at the start of "Vaults" on the second line.
    EXPECT_TRUE(ProjectSearch::ReplaceOne(p, matcher, r.Matches[1], "Bunker"));
    EXPECT_EQ(p.NodeAt(0)->Text(), "Welcome to the Vault.\nBunkers are safe.");
    // The text moved on: the old second match no longer stands there.
    EXPECT_FALSE(ProjectSearch::ReplaceOne(p, matcher, r.Matches[1], "Bunker"));
    // A deleted node's match is refused too.
    const QString id = p.NodeAt(0)->ID();
    p.RemoveNode(id);
    // Matches[0] still names the removed node, so the replacement has nothing to change and
    // returns false.
    EXPECT_FALSE(ProjectSearch::ReplaceOne(p, matcher, r.Matches[0], "Bunker"));
}

TEST(ProjectSearch, ResultLimitKeepsTheTotal)
{
    TDialogueProject p;
    for (int i = 0; i < 30; ++i)
        p.AddNode(ntNPCDialogue)->SetText(QStringLiteral("radscorpion"));
    // The third argument caps the stored matches at 10, while Total still counts all 30 hits.
    const TSearchResults r = ProjectSearch::FindAll(p, TTextMatcher(Query("rad")), 10);
    EXPECT_EQ(r.Matches.size(), 10);
    EXPECT_EQ(r.Total, 30);
}

TEST(NodeFinder, RanksIdThenSpeakerThenTextBestFirst)
{
    TDialogueProject p;
    // IDs are given in order of creation, Node001 first, and the ranking tests depend on that.
    TDialogueNode* text = p.AddNode(ntNPCDialogue);          // Node001
    text->SetText(QStringLiteral("Have you met Harold?"));
    TDialogueNode* speaker = p.AddNode(ntNPCDialogue);       // Node002
    speaker->SetSpeaker(QStringLiteral("Harold"));
    TDialogueNode* scattered = p.AddNode(ntNPCDialogue);     // Node003
    scattered->SetText(QStringLiteral("Hard old rock"));
    p.AddNode(ntNPCDialogue)->SetText(QStringLiteral("nothing here"));   // Node004

    auto ids = [&](const QString& typed) {
        QStringList list;
        for (const TNodeCandidate& c : NodeFinder::Rank(p, typed))
            list << c.NodeID;
        return list;
    };
    // An exact speaker match ranks above "Harold" as a word in the text, which ranks above "Hard
    // old rock", where h-a-r-o-l-d only appear in order with gaps; "nothing here" does not match
    // at all.
    EXPECT_EQ(ids("harold"), QStringList({ "Node002", "Node001", "Node003" }));
    EXPECT_EQ(ids("node003"), QStringList({ "Node003" }));
    // An ID prefix lists every node that starts so; the shorter text of a
    // typed number ranks its own node first.
    EXPECT_EQ(ids("Node00").size(), 4);
    EXPECT_EQ(ids("n4").first(), "Node004");
    EXPECT_TRUE(ids("zzz").isEmpty());
    // Input that is only spaces counts as nothing typed.
    EXPECT_EQ(ids("   ").size(), 4);   // nothing typed lists the nodes in order
    // The third argument limits how many candidates are returned.
    EXPECT_EQ(NodeFinder::Rank(p, QString(), 2).size(), 2);
}

TEST(NodeFinder, FieldScoreOrder)
{
    // The scores fall in tiers: the whole field, a prefix, a word start, inside a word, and
    // letters scattered in order.
    const int exact = NodeFinder::FieldScore("guard", "Guard");
    const int prefix = NodeFinder::FieldScore("guard", "Guard captain");
    const int word = NodeFinder::FieldScore("guard", "The guard");
    const int inside = NodeFinder::FieldScore("guard", "Bodyguard");
    // g, u, a, r, d appear in this order across "Go up and read", which makes it a scattered
    // match.
    const int scattered = NodeFinder::FieldScore("guard", "Go up and read");
    EXPECT_GT(exact, prefix);
    EXPECT_GT(prefix, word);
    EXPECT_GT(word, inside);
    EXPECT_GT(inside, scattered);
    EXPECT_GT(scattered, 0);
    // "drag" holds the letters, but not in the typed order, so it scores zero.
    EXPECT_EQ(NodeFinder::FieldScore("guard", "drag"), 0);
}
