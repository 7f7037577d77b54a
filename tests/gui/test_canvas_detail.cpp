// Drawing what the view shows: the grid index of nodes and links, the plain
// shapes below the zoom at which text is legible, the per-node text cache
// and the START badge beside the title.

#include "tests/gui/test_canvas_render_support.h"
#include "tests/gui/test_canvas_support.h"

#include "canvas/CanvasRenderer.h"
#include "canvas/CanvasSceneIndex.h"
#include "shell/ThemeManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <random>

using namespace CanvasTest;

namespace {

// Pixels of `r` (client coordinates) that are not `colour`.
int OtherPixels(const QImage& img, const TCanvasRect& r, TColor colour)
{
    int n = 0;
    for (int y = std::max(0, r.Top); y < std::min(img.height(), r.Bottom); ++y)
        for (int x = std::max(0, r.Left); x < std::min(img.width(), r.Right); ++x)
            n += img.pixel(x, y) != Rgb(colour);
    return n;
}

int DifferingPixels(const QImage& a, const QImage& b, const TCanvasRect& r)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A node with everything a full node shows as text.
TDialogueNode* AddWordyNode(TDialogueProject& p, TNodeType type, int x, int y)
{
    TDialogueNode* n = AddAt(p, type, x, y, 3);
    n->SetSpeaker(QStringLiteral("Marta"));
    n->SetText(QStringLiteral("Well, look who crawled out of the wastes."));
    n->SetComment(QStringLiteral("Only after the raid."));
    n->Conditions() << TCondition() << TCondition();
    n->AddScript();
    return n;
}

class CanvasDetail : public CanvasRenderFixture {
protected:
    using CanvasRenderFixture::Render;
    // What a renderer that never saw the earlier states draws.
    QImage RenderFresh()
    {
        TCanvasRenderer fresh;
        return Render(fresh);
    }
};

TEST_F(CanvasDetail, TextIsLeftOutBelowTheZoomAtWhichItIsLegible)
{
    const struct {
        float Zoom;
        TNodeDetail Detail;
    } cases[] = {{0.15f, ndShapes}, {0.39f, ndShapes}, {0.4f, ndFull}, {1.0f, ndFull}, {3.0f, ndFull}};
    for (const auto& c : cases)
        EXPECT_EQ(NodeDetailAt(c.Zoom), c.Detail) << c.Zoom;
}

// Every node in view is still drawn as a box with its header band, type
// stripe and body, but neither title nor any body text is.
TEST_F(CanvasDetail, BelowTheTextZoomEveryNodeInViewIsAPlainFilledBox)
{
    for (int i = 0; i < 24; ++i)
        AddWordyNode(P, TNodeType(i % NodeTypeCount), (i % 6) * 320, (i / 6) * 200);
    P.NodeAt(0)->SetIsStartNode(false);   // its badge would sit in the band
    P.NodeAt(7)->SetSelected(true);
    S.Project = &P;
    S.View.SetOffset(20, 20);

    for (float zoom : {0.3f, 0.5f}) {
        SCOPED_TRACE(zoom);
        S.View.SetZoom(zoom);
        const QImage img = Render();
        int textPixels = 0;
        for (const auto& node : P.Nodes()) {
            const TNodeGeometry g(*node, S.View);
            const TCanvasRect& r = g.Box();
            ASSERT_TRUE(r.Left >= 0 && r.Right <= S.Width && r.Top >= 0 && r.Bottom <= S.Height);
            const int type = node->NodeType();
            EXPECT_EQ(img.pixel((r.Left + r.Right) / 2, r.Top + 1), Rgb(NodeTypeColor(type))) << type;
            EXPECT_EQ(img.pixel((r.Left + r.Right) / 2, r.Bottom - 3), Rgb(Th().BgMedium)) << type;
            const TColor frame = node->Selected() ? Th().AccentPrimary : Th().BorderDark;
            EXPECT_EQ(img.pixel(r.Left, (r.Top + r.Bottom) / 2 - 8), Rgb(frame)) << type;
            // The band beside the dot, below the stripe, and the body, both
            // inside the ports and the frame.
            const int stripe = r.Top + std::max(2, RoundEven(3.0 * zoom));
            const int port = g.PortRadius() + 2;
            textPixels += OtherPixels(img, {g.TypeDot().Right + 1, stripe, r.Right - port, g.HeaderBottom()},
                                      Th().BgLight);
            textPixels += OtherPixels(img, {r.Left + port, g.HeaderBottom() + 2, r.Right - port, r.Bottom - 2},
                                      Th().BgMedium);
        }
        if (NodeDetailAt(zoom) == ndShapes)
            EXPECT_EQ(textPixels, 0);
        else
            EXPECT_GT(textPixels, 1000);
    }
}

TEST_F(CanvasDetail, NodeTextsAreLaidOutOnceAndAgainOnlyAfterAChange)
{
    TDialogueNode* a = AddWordyNode(P, ntNPCDialogue, 0, 0);
    TDialogueNode* b = AddWordyNode(P, ntPlayerReply, 340, 0);
    S.Project = &P;
    Render();
    const int first = R.NodeTexts().LayoutCount();
    EXPECT_EQ(first, 2);
    Render();
    EXPECT_EQ(R.NodeTexts().LayoutCount(), first);

    // Equal texts set anew are recognised as unchanged.
    a->SetText(QString(a->Text().constData(), a->Text().size()));
    Render();
    EXPECT_EQ(R.NodeTexts().LayoutCount(), first);

    const struct {
        const char* Name;
        std::function<void()> Change;
    } changes[] = {
        {"text", [&] { a->SetText(QStringLiteral("Something else entirely.")); }},
        {"speaker", [&] { a->SetSpeaker(QStringLiteral("Bob")); }},
        {"option text", [&] { a->PlayerOptions()[1]->Text = QStringLiteral("Leave"); }},
        {"skill check", [&] { a->PlayerOptions()[2]->HasSkillCheck = true; }},
        {"new option", [&] { a->AddOption()->Text = QStringLiteral("Fourth"); }},
        {"type", [&] { a->SetNodeType(ntConditional); }},
        {"width", [&] { a->SetWidth(300); }},
        {"height", [&] { a->SetHeight(200); }},
    };
    int expected = first;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.Name);
        const QImage before = Render();
        c.Change();
        const QImage after = Render();
        EXPECT_EQ(R.NodeTexts().LayoutCount(), ++expected);
        EXPECT_EQ(after, RenderFresh());
        EXPECT_NE(after, before);
    }

    // A node that goes takes its texts along; a new node with its ID shows
    // its own.
    const QString id = b->ID();
    P.RemoveNode(id);
    Render();
    EXPECT_EQ(R.NodeTexts().Size(), 1);
    TDialogueNode* c = AddAt(P, ntComment, 340, 0);
    c->SetID(id);
    c->SetComment(QStringLiteral("A different node under the old ID."));
    EXPECT_EQ(Render(), RenderFresh());

    // Another zoom means other fonts: every text is laid out again.
    const int before = R.NodeTexts().LayoutCount();
    S.View.SetZoom(2.0f);
    Render();
    EXPECT_EQ(R.NodeTexts().LayoutCount(), before + 2);
}

TEST(CanvasStartBadge, BadgeAndTitleNeverShareAPixel)
{
    for (float zoom : {0.15f, 0.2f, 0.4f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f})
        for (int width : {240, 120, 60}) {
            const TNodeGeometry g({100, 100, 100 + RoundEven(width * zoom), 100 + RoundEven(120 * zoom)}, zoom);
            // A box too narrow for both leaves the title no room at all.
            const TCanvasRect badge = g.StartBadge(), title = g.TitleRect(true);
            const bool shared = !badge.IsEmpty() && !title.IsEmpty() && badge.Left < title.Right
                && title.Left < badge.Right && badge.Top < title.Bottom && title.Top < badge.Bottom;
            EXPECT_FALSE(shared) << zoom << " " << width;
            EXPECT_EQ(g.TitleRect(false).Left, g.TitleRect(true).Left);
        }
}

// The title of a start node shows as on any other node up to where the
// badge begins: the badge covers none of it.
TEST_F(CanvasDetail, StartBadgeLeavesTheTitleVisible)
{
    TThemeManager::ApplyTheme(tsWhite);
    TDialogueNode* n = AddWordyNode(P, ntNPCDialogue, 0, 0);
    n->SetSpeaker(QStringLiteral("A speaker with a name long enough to run under the badge"));
    S.Project = &P;
    for (float zoom : {1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(zoom);
        S.View.SetZoom(zoom);
        S.View.SetOffset(20, 20);
        n->SetIsStartNode(false);
        const QImage plain = Render();
        n->SetIsStartNode(true);
        const QImage start = Render();
        const TNodeGeometry g(*n, S.View);
        TCanvasRect title = g.TitleRect(true);
        EXPECT_EQ(DifferingPixels(plain, start, title), 0);
        title.Top = g.Box().Top + std::max(2, RoundEven(3.0 * zoom));   // below the type stripe
        EXPECT_GT(OtherPixels(start, title, Th().BgLight), 50);           // the title is there
        const TCanvasRect badge = g.StartBadge();
        EXPECT_EQ(start.pixel(badge.Left + 1, (badge.Top + badge.Bottom) / 2), Rgb(Th().ColorSuccess));
    }
}

// A curve is drawn wherever it crosses the view, however far its ends lie
// and however many other nodes the index holds, at both levels of detail
// and after its ends moved.
TEST_F(CanvasDetail, CullingKeepsEveryLinkThatCrossesTheView)
{
    // Filler far away, so that the index spans many cells.
    for (int i = 0; i < 400; ++i)
        AddAt(P, ntNPCDialogue, 20000 + (i % 20) * 320, 20000 + (i / 20) * 200);
    TDialogueNode* west = AddAt(P, ntNPCDialogue, -6000, 100, 1);
    TDialogueNode* east = AddAt(P, ntNPCDialogue, 9000, 150);
    TDialogueNode* north = AddAt(P, ntNPCDialogue, 300, -7000);
    TDialogueNode* south = AddAt(P, ntNPCDialogue, 400, 8000);
    TDialogueNode* back = AddAt(P, ntNPCDialogue, 5000, 220, 1);
    west->SetNextNodeID(east->ID());                           // across, both ends out
    north->SetNextNodeID(south->ID());                         // down, both ends out
    back->PlayerOptions()[0]->TargetNodeID = west->ID();       // backwards, looping out
    west->PlayerOptions()[0]->TargetNodeID = north->ID();
    S.Project = &P;
    S.View.SetOffset(100, 100);

    const struct {
        TDialogueNode* From;
        int Option;
        TDialogueNode* To;
        TColor Colour;
    } links[] = {{west, -1, east, Th().AccentSecondary},
                 {north, -1, south, Th().AccentSecondary},
                 {back, 0, west, Th().AccentPrimary}};
    for (float zoom : {0.2f, 1.0f}) {
        for (int moved = 0; moved < 2; ++moved) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", moved " << moved);
            if (moved) {
                east->SetY(east->Y() + 300);
                south->SetX(south->X() - 200);
                west->SetY(west->Y() - 250);
            }
            S.View.SetZoom(zoom);
            const QImage img = Render();
            EXPECT_EQ(img, RenderFresh());
            for (const auto& l : links) {
                const TNodeGeometry g(*l.From, S.View);
                const QPoint from = l.Option < 0 ? g.RightMid() : QPoint(g.Box().Right, g.OutputPort(l.Option).y());
                const QPoint to = TNodeGeometry(*l.To, S.View).LeftMid();
                const QVector<QPoint> curve =
                    ConnectionCurvePoints(from, to, true, CurveSegmentsAt(NodeDetailAt(zoom), from, to));
                // Where each segment runs inside the view, away from its edges.
                const QRectF inner(10, 10, S.Width - 20, S.Height - 20);
                int crossing = 0;
                for (int k = 1; k < curve.size(); ++k) {
                    QVector<QPoint> inside;
                    for (int step = 0; step <= 400; ++step) {
                        const QPointF pt = curve[k - 1] + (QPointF(curve[k]) - QPointF(curve[k - 1])) * (step / 400.0);
                        if (inner.contains(pt))
                            inside.append(pt.toPoint());
                    }
                    if (inside.isEmpty())
                        continue;
                    ++crossing;
                    const QPoint pt = inside[inside.size() / 2];
                    EXPECT_TRUE(NearbyPixel(img, pt, l.Colour)) << pt.x() << "," << pt.y();
                }
                EXPECT_GT(crossing, 0) << "the case should cross the view";
            }
        }
    }
}

// Whatever happens to the project between paints, a renderer that kept its
// index and caches draws what a new one draws.
TEST_F(CanvasDetail, EditsBetweenPaintsNeverLeaveStaleNodesOrLinks)
{
    auto project = SampleProject();
    for (int i = 0; i < 60; ++i) {
        TDialogueNode* n = AddWordyNode(*project, TNodeType(i % NodeTypeCount), (i % 10) * 300 - 600, (i / 10) * 180);
        n->SetNextNodeID(project->NodeAt(i % project->NodeCount())->ID());
    }
    S.Project = project.get();
    S.ShowMinimap = true;
    std::mt19937 random(7);
    auto pick = [&] { return project->NodeAt(int(random() % unsigned(project->NodeCount()))); };
    const struct {
        const char* Name;
        std::function<void()> Edit;
    } edits[] = {
        {"move", [&] { pick()->SetX(int(random() % 3000) - 1000); }},
        {"move far", [&] { pick()->SetY(-50000); }},
        {"resize", [&] { pick()->SetWidth(100 + int(random() % 300)); }},
        {"relink", [&] { pick()->SetNextNodeID(pick()->ID()); }},
        {"unlink", [&] { pick()->SetNextNodeID(QString()); }},
        {"link an option", [&] { TDialogueNode* n = pick(); n->AddOption()->TargetNodeID = pick()->ID(); }},
        {"retype", [&] { pick()->SetNodeType(ntEndDialogue); }},
        {"rename", [&] { pick()->SetID(QStringLiteral("Renamed%1").arg(random())); }},
        {"delete", [&] { project->RemoveNode(pick()->ID()); }},
        {"add", [&] { AddWordyNode(*project, ntTrade, 200, 50)->SetNextNodeID(pick()->ID()); }},
        {"add a node a link waited for", [&] {
             const QString id = QStringLiteral("Awaited%1").arg(random());
             pick()->SetNextNodeID(id);
             ASSERT_EQ(Render(), RenderFresh());
             AddAt(*project, ntQuestUpdate, 100, 120)->SetID(id);
         }},
        {"append a node made elsewhere", [&] {
             auto node = std::make_unique<TDialogueNode>(QStringLiteral("Moved%1").arg(random()), ntRandom);
             project->AppendNode(std::move(node));
         }},
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& e : edits) {
            SCOPED_TRACE(testing::Message() << e.Name << ", round " << round);
            S.View.SetZoom(round == 1 ? 0.25f : 0.8f);
            e.Edit();
            ASSERT_EQ(Render(), RenderFresh());
        }
}

// Boxes from hand-edited files: at the ends of the coordinate range, wider
// than the world, of negative size. They are indexed like any other and
// drawn as before, without a walk over billions of grid cells.
TEST_F(CanvasDetail, ExtremeBoxesAreDrawnWhereTheyReach)
{
    TDialogueNode* wide = AddAt(P, ntNPCDialogue, -2000000000, 50, 1);
    wide->SetWidth(2147483647);
    TDialogueNode* inverted = AddAt(P, ntPlayerReply, 400, 300);
    inverted->SetWidth(-200);
    inverted->SetHeight(-100);
    TDialogueNode* corner = AddAt(P, ntScript, INT_MAX - 10, INT_MIN + 10);
    wide->SetNextNodeID(corner->ID());
    corner->SetNextNodeID(inverted->ID());
    wide->PlayerOptions()[0]->TargetNodeID = inverted->ID();
    S.Project = &P;
    for (float zoom : {0.15f, 1.0f, 3.0f}) {
        SCOPED_TRACE(zoom);
        S.View.SetZoom(zoom);
        S.View.SetOffset(60, 100);
        const QImage img = Render();
        EXPECT_EQ(img, RenderFresh());
        const TCanvasRect box = NodeRect(*wide, S.View);
        const int left = std::max(0, box.Left), right = std::min(S.Width, box.Right);
        ASSERT_GT(right - left, 20);
        EXPECT_EQ(img.pixel((left + right) / 2, box.Top + 1), Rgb(NodeTypeColor(ntNPCDialogue)));
        // The inverted box draws no box, but its ports.
        const QPoint port = TNodeGeometry(*inverted, S.View).InputPort();
        if (img.rect().contains(port))
            EXPECT_EQ(img.pixel(port), Rgb(Th().BgMedium));
    }
}

// The index against a plain walk over the project, through edits of every
// kind it tracks.
TEST(CanvasSceneIndex, FindsWhatAWalkOverTheProjectFinds)
{
    TDialogueProject p;
    std::mt19937 random(11);
    auto coordinate = [&] { return int(random() % 20000) - 10000; };
    for (int i = 0; i < 300; ++i)
        AddAt(p, ntNPCDialogue, coordinate(), coordinate(), 2);
    auto pick = [&] { return p.NodeAt(int(random() % unsigned(p.NodeCount()))); };
    for (const auto& n : p.Nodes()) {
        n->SetNextNodeID(pick()->ID());
        n->PlayerOptions()[1]->TargetNodeID = pick()->ID();
    }
    TCanvasSceneIndex index;
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        switch (step % 5) {
        case 0: pick()->SetX(coordinate()); break;
        case 1: pick()->PlayerOptions()[0]->TargetNodeID = pick()->ID(); break;
        case 2: pick()->SetHeight(int(random() % 400)); break;
        case 3: AddAt(p, ntNPCDialogue, coordinate(), coordinate(), 2)->SetNextNodeID(pick()->ID()); break;
        default: p.RemoveNode(pick()->ID()); break;
        }
        index.Sync(&p);
        const TWorldRect area{coordinate(), coordinate(), 0, 0};
        const TWorldRect r{area.Left, area.Top, area.Left + 3000, area.Top + 2000};

        QVector<int> nodes;
        for (int i = 0; i < p.NodeCount(); ++i) {
            const TDialogueNode& n = *p.NodeAt(i);
            if (TWorldRect{n.X(), n.Y(), qint64(n.X()) + n.Width(), qint64(n.Y()) + n.Height()}.Touches(r))
                nodes.append(i);
        }
        EXPECT_EQ(index.NodesIn(r), nodes);

        // Links found exist and are found once; every link whose two ends
        // lie inside is found.
        QVector<int> links = index.LinksIn(r);
        QVector<QPair<int, int>> found;
        for (int id : links) {
            const TIndexedLink& l = index.Link(id);
            const TDialogueNode& from = *p.NodeAt(l.Source);
            const QString target =
                l.Option < 0 ? from.NextNodeID() : from.PlayerOptions()[size_t(l.Option)]->TargetNodeID;
            EXPECT_EQ(target, p.NodeAt(l.Target)->ID());
            found.append({l.Source, l.Option});
        }
        EXPECT_EQ(std::unique(found.begin(), found.end()), found.end());
        auto inside = [&r](qint64 x, qint64 y) { return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom; };
        for (int i = 0; i < p.NodeCount(); ++i) {
            const TDialogueNode& n = *p.NodeAt(i);
            const TDialogueNode* t = p.FindNode(n.NextNodeID());
            if (t && inside(qint64(n.X()) + n.Width(), n.Y() + n.Height() / 2)
                && inside(t->X(), t->Y() + t->Height() / 2))
                EXPECT_TRUE(found.contains(qMakePair(i, -1))) << n.ID().toStdString();
        }
    }
}

}
