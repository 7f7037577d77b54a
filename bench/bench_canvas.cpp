// Canvas drawing and hit testing on writer-like graphs (rows of nodes
// linking mostly to their neighbours, some far), offscreen, 1920 x 1080.
// Prints, side by side from one run, the frame time of each case against
// that of 100 nodes fitted:
//   1 000 nodes fitted              (target <= 2)
//   10 000 nodes fitted             (target <= 4; the fit stops at the
//                                    smallest zoom, so part of it is in view)
//   10 000 nodes at 100 %, view in the middle of the graph (target <= 1.5)
// and the time of one hit test in the 10 000-node project. The cases are
// measured in turns, so that a busy machine slows them alike; a frame's
// time is processor time, the median of all turns.

#ifdef TALLOWIN_CANVAS_BENCH

#include "bench/BenchTiming.h"
#include "bench/ProjectGenerator.h"
#include "canvas/AutoLayout.h"
#include "canvas/CanvasHitTest.h"
#include "canvas/CanvasRenderer.h"
#include "shell/ThemeManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int ViewWidth = 1920;
constexpr int ViewHeight = 1080;

struct TScene {
    const char* Name = "";
    double Target = 0;   // largest ratio to the first scene; 0 for the first
    std::unique_ptr<TDialogueProject> Project;
    TCanvasState State;
    TCanvasRenderer Renderer;
    QImage Image;
    double FirstMs = 0;
    std::vector<double> Times;

    double MedianMs()
    {
        std::sort(Times.begin(), Times.end());
        return Times.empty() ? 0 : Times[Times.size() / 2];
    }
};

void Setup(TScene& scene, int nodeCount, bool fitted)
{
    scene.Project = std::make_unique<TDialogueProject>();
    GenerateWriterProject(*scene.Project, nodeCount);
    scene.State.Project = scene.Project.get();
    scene.State.Width = ViewWidth;
    scene.State.Height = ViewHeight;
    if (fitted) {
        FitAll(scene.State.View, scene.Project.get(), ViewWidth, ViewHeight);
    } else {
        // The middle of the graph, where long links cross the view.
        const TDialogueNode* middle = scene.Project->NodeAt(nodeCount / 2);
        scene.State.View.SetOffset(ViewWidth / 2 - middle->X(), ViewHeight / 2 - middle->Y());
    }
    scene.Project->NodeAt(0)->SetSelected(true);
    scene.Project->NodeAt(nodeCount / 2)->SetSelected(true);
}

int NodesInView(const TScene& scene)
{
    int n = 0;
    for (const auto& node : scene.Project->Nodes())
        if (NodeRect(*node, scene.State.View).Touches({0, 0, ViewWidth, ViewHeight}))
            ++n;
    return n;
}

double RenderMs(TScene& scene)
{
    const double start = BenchTiming::CpuSeconds();
    scene.Renderer.RenderToImage(scene.Image, scene.State, TThemeManager::Current());
    return (BenchTiming::CpuSeconds() - start) * 1e3;
}

double HitTestMicroseconds(const TScene& scene, QPoint p, int repeats, int* option)
{
    QElapsedTimer t;
    t.start();
    int sink = 0;
    for (int i = 0; i < repeats; ++i)
        sink += PortAtPoint(scene.Project.get(), scene.State.View, p).Option;
    *option = sink;
    return t.nsecsElapsed() / 1e3 / repeats;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TThemeManager::ApplyTheme(tsAmber);

    const struct {
        const char* Name;
        int Nodes;
        bool Fitted;
        double Target;
    } cases[] = {
        {"100 nodes, fitted", 100, true, 0},
        {"1000 nodes, fitted", 1000, true, 2},
        {"10000 nodes, fitted", 10000, true, 4},
        {"10000 nodes, 100 %", 10000, false, 1.5},
    };
    constexpr int CaseCount = int(std::size(cases));
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    TScene scenes[CaseCount];
    for (int i = 0; i < CaseCount; ++i) {
        scenes[i].Name = cases[i].Name;
        scenes[i].Target = cases[i].Target;
        Setup(scenes[i], cases[i].Nodes, cases[i].Fitted);
        scenes[i].FirstMs = RenderMs(scenes[i]);   // fills the caches
    }
    for (int turn = 0; turn < turns; ++turn)
        for (TScene& scene : scenes)
            scene.Times.push_back(RenderMs(scene));

    for (TScene& scene : scenes)
        std::printf("%-22s zoom %.3f, %5d nodes in view: %8.2f ms per frame (first frame %8.2f ms)\n", scene.Name,
                    double(scene.State.View.Zoom()), NodesInView(scene), scene.MedianMs(), scene.FirstMs);
    const double base = scenes[0].MedianMs();
    for (int i = 1; i < CaseCount; ++i)
        std::printf("ratio %-22s / 100 fitted: %5.2f (target <= %.1f)\n", scenes[i].Name, scenes[i].MedianMs() / base,
                    scenes[i].Target);

    const TScene& big = scenes[2];
    int sink = 0;
    const double empty = HitTestMicroseconds(big, QPoint(5, 1075), 2000, &sink);
    const TCanvasRect r = NodeRect(*big.Project->NodeAt(0), big.State.View);
    const double first = HitTestMicroseconds(big, QPoint(r.Left + 1, r.Top + 1), 2000, &sink);
    std::printf("hit test in 10000 nodes: %.1f us over empty canvas, %.1f us over the first node (%d)\n", empty, first,
                sink & 1);
    return 0;
}

#else

#include <cstdio>

int main()
{
    std::puts("bench_canvas: the canvas benchmark needs the editor library (TALLOWIN_BUILD_GUI).");
    return 0;
}

#endif
