// The writer's tools on large projects, measured side by side in one run:
//   find over 50 000 nodes / find over 10 000 nodes            (target <= 6)
//   one search keystroke on 10 000 nodes / one full canvas
//     repaint of the same project, fitted, 1920 x 1080         (target <= 1)
//   spell-checking 10 000 nodes / loading that project file    (target <= 2)
// The keystroke is the find window's whole search: matching, the result
// lines and the list's model. Spelling uses the installed American English
// dictionary and starts each run with an empty word cache.

#ifdef TALLOWIN_CANVAS_BENCH

#include "bench/BenchTiming.h"
#include "bench/ProjectGenerator.h"
#include "canvas/AutoLayout.h"
#include "canvas/CanvasRenderer.h"
#include "editors/FindReplaceForm.h"
#include "model/ProjectSearch.h"
#include "model/ProjectSpelling.h"
#include "shell/ThemeManager.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The project is returned owned, so the caller can free the large one as soon as it is no longer
// needed.
std::unique_ptr<TDialogueProject> Generated(int nodes)
{
    auto p = std::make_unique<TDialogueProject>();
    GenerateProject(*p, nodes);
    return p;
}

double FindSeconds(const TDialogueProject& project, int* total)
{
    // The matcher is built once, outside the timed code, so only FindAll is measured; the total
    // from the last run is reported.
    TSearchQuery query;
    query.Pattern = QStringLiteral("friend");
    const TTextMatcher matcher(query);
    return BenchTiming::BestCpuSeconds(5, [&] {
        *total = ProjectSearch::FindAll(project, matcher, TFindReplaceForm::ShownLimit).Total;
    });
}

double RepaintSeconds(TDialogueProject& project)
{
    TCanvasState state;
    state.Project = &project;
    state.Width = 1920;
    state.Height = 1080;
    // Fitting puts every node in view, so all of them take part in the repaint.
    FitAll(state.View, &project, state.Width, state.Height);
    TCanvasRenderer renderer;
    QImage image;
    // The first render sizes the image and syncs the renderer's index and caches, so the timed
    // runs measure a repaint of an unchanged project.
    renderer.RenderToImage(image, state, TThemeManager::Current());
    return BenchTiming::BestCpuSeconds(5, [&] { renderer.RenderToImage(image, state, TThemeManager::Current()); });
}

double KeystrokeSeconds(TDialogueProject& project)
{
    TProjectEditHooks hooks;
    // The form reads its project only through these hooks.
    hooks.Project = [&project] { return &project; };
    TFindReplaceForm form(nullptr, hooks);
    // The search text is set once, and the timing then covers RunSearch alone.
    form.FindEdit()->setText(QStringLiteral("friend"));
    return BenchTiming::BestCpuSeconds(5, [&] { form.RunSearch(); });
}

}

int main(int argc, char** argv)
{
    // The offscreen platform lets the bench run without a display, unless a platform is already
    // named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TThemeManager::ApplyTheme(tsAmber);

    std::unique_ptr<TDialogueProject> small = Generated(10000);
    std::unique_ptr<TDialogueProject> large = Generated(50000);
    int smallTotal = 0;
    int largeTotal = 0;
    const double find10 = FindSeconds(*small, &smallTotal);
    const double find50 = FindSeconds(*large, &largeTotal);
    // Only the two find timings use the 50 000-node project, so it is released before the rest.
    large.reset();
    std::printf("find 'friend' over 10000 nodes: %8.2f ms (%d matches)\n", find10 * 1e3, smallTotal);
    std::printf("find 'friend' over 50000 nodes: %8.2f ms (%d matches)\n", find50 * 1e3, largeTotal);

    const double keystroke = KeystrokeSeconds(*small);
    const double repaint = RepaintSeconds(*small);
    std::printf("one search keystroke, 10000 nodes:  %8.2f ms\n", keystroke * 1e3);
    std::printf("one full canvas repaint, 10000 nodes: %8.2f ms\n", repaint * 1e3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.tlw"));
    // The file is written once; each timed run loads it into a fresh project.
    small->SaveToFile(path);
    const double load = BenchTiming::BestCpuSeconds(3, [&] {
        TDialogueProject loaded;
        loaded.LoadFromFile(path);
    });
    // No installed en-US dictionary gives an empty result, and then spelling is neither measured
    // nor part of the ratios.
    const auto dictionary = SpellDictionaries::Choose(SpellDictionaries::Find(SpellDictionaries::SystemFolders()),
                                                      QStringLiteral("en-US"));
    double spell = 0;
    int problems = 0;
    if (dictionary) {
        spell = BenchTiming::BestCpuSeconds(3, [&] {
            // The checker is built and loaded inside each timed run, which is what empties its
            // word cache. That also puts the dictionary load inside the figure, measured
            // separately below.
            TSpellChecker checker;
            checker.Load(*dictionary);
            problems = int(ProjectSpelling::Check(*small, checker).size());
        });
        // The dictionary's own loading, inside the figure above.
        const double dictionaryLoad = BenchTiming::BestCpuSeconds(3, [&] {
            TSpellChecker checker;
            checker.Load(*dictionary);
        });
        // The load time is printed only when a dictionary was found, though it is always measured.
        std::printf("load the 10000-node project:       %8.2f ms\n", load * 1e3);
        std::printf("spell-check 10000 nodes:           %8.2f ms (%d unknown words; %.2f ms of it loading the %s dictionary)\n",
                    spell * 1e3, problems, dictionaryLoad * 1e3, qPrintable(dictionary->Locale));
    } else {
        std::printf("spell-check: no Hunspell dictionary installed (hunspell-en-us); not measured\n");
    }

    // Example: 2 ms for 10 000 nodes and 9 ms for 50 000 nodes print 4.50, inside the target of 6.
    std::printf("ratio find 50000 / 10000:            %.2f (target <= 6)\n", find50 / find10);
    std::printf("ratio keystroke / canvas repaint:    %.2f (target <= 1)\n", keystroke / repaint);
    if (dictionary)
        std::printf("ratio spell-check / project load:    %.2f (target <= 2)\n", spell / load);
    return 0;
}

#else

#include <cstdio>

// Built without the canvas bench, the program prints a note and exits with success.
int main()
{
    std::puts("bench_writer_tools: needs the editor library (TALLOWIN_BUILD_GUI).");
    return 0;
}

#endif
