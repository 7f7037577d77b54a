// The document under the main window: what one interaction costs on a
// 10 000-node project against a 100-node one, side by side in one run,
// and what the undo history holds. Prints:
//   a click on a canvas node (selecting it everywhere), one step of a
//   drag, one character typed into the node panel, Undo and Redo of a
//   single-node edit: 10 000 nodes / 100 nodes (target <= 1.5 each);
//   the heap held by 20 undo steps of single-node edits (typing, and
//   window edits such as node properties) / the heap the 10 000-node
//   project itself takes (target <= 5 %).
// The window is offscreen and shown; timings end when the document and
// every view have taken the change, before the deferred repaint, whose
// cost bench_canvas measures.

#include "bench/BenchHome.h"
#include "bench/BenchTiming.h"
#include "bench/ProjectGenerator.h"
#include "canvas/NodeCanvas.h"
#include "document/ProjectChange.h"
#include "project/AppPaths.h"
#include "shell/MainForm.h"
#include "tests/support/ScriptedShellDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int Rounds = 41;

double ElapsedUs(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e3; }

size_t HeapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct TWindowUnderTest {
    std::unique_ptr<TMainForm> Window;
    TNodeCanvas* Canvas = nullptr;
    TDialogueDocument* Document = nullptr;

    explicit TWindowUnderTest(int nodeCount)
    {
        Window = std::make_unique<TMainForm>(std::make_unique<TScriptedShellDialogs>());
        Window->resize(1920, 1080);
        Window->show();
        auto project = std::make_unique<TDialogueProject>();
        GenerateProject(*project, nodeCount);
        project->SetModified(false);
        Window->Document()->SetProject(std::move(project));
        Canvas = Window->Canvas();
        Document = Window->Document();
        Canvas->ZoomReset();
        QApplication::processEvents();
    }

    // The centre of a node on the canvas, placed on screen first; the
    // node is the topmost under that point.
    QPoint Spot(const QString& id)
    {
        TDialogueNode* node = Document->Node(id);
        const TCanvasRect r = Canvas->GetNodeRect(*node);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

struct TTimes {
    double ClickUs = 0;
    double DragStepUs = 0;
    double KeystrokeUs = 0;
    double UndoUs = 0;
    double RedoUs = 0;
};

TTimes Measure(int nodeCount)
{
    TWindowUnderTest t(nodeCount);
    TTimes times;
    // Two nodes from the middle of the list, so the hit test walks past
    // half the project; a click alternates between them so every click
    // selects.
    const QString a = QStringLiteral("Node%1").arg(nodeCount / 2, 3, 10, QLatin1Char('0'));
    const QString b = QStringLiteral("Node%1").arg(nodeCount / 2 + 3, 3, 10, QLatin1Char('0'));
    bool toggle = false;
    times.ClickUs = BenchTiming::Median(Rounds, [&] {
        const QPoint p = t.Spot(toggle ? a : b);
        toggle = !toggle;
        QElapsedTimer timer;
        timer.start();
        Send(t.Canvas, QEvent::MouseButtonPress, p, Qt::LeftButton);
        Send(t.Canvas, QEvent::MouseButtonRelease, p, Qt::NoButton);
        return ElapsedUs(timer);
    });

    const QPoint from = t.Spot(a);
    Send(t.Canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    int step = 0;
    times.DragStepUs = BenchTiming::Median(Rounds, [&] {
        ++step;
        const QPoint to = from + QPoint(20 * step, 10 * (step % 7));   // a grid pitch or more each time
        QElapsedTimer timer;
        timer.start();
        Send(t.Canvas, QEvent::MouseMove, to, Qt::LeftButton);
        return ElapsedUs(timer);
    });
    Send(t.Canvas, QEvent::MouseButtonRelease, from, Qt::NoButton);
    if (t.Document->UndoStack()->count() != 1 || t.Document->UndoStack()->text(0) != QStringLiteral("Move nodes")) {
        std::fprintf(stderr, "the drag moved nothing\n");
        std::exit(1);
    }

    auto* memo = t.Window->findChild<QPlainTextEdit*>(QStringLiteral("memoNodeText"));
    t.Document->SelectOnly(a);
    memo->moveCursor(QTextCursor::End);
    times.KeystrokeUs = BenchTiming::Median(Rounds, [&] {
        QElapsedTimer timer;
        timer.start();
        memo->insertPlainText(QStringLiteral("x"));
        return ElapsedUs(timer);
    });

    // Twenty single-node edits in twenty nodes, then undone and redone one
    // by one; each step gives back its node's selection.
    std::vector<double> undo;
    std::vector<double> redo;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < TDialogueDocument::UndoLimit; ++i) {
            const QString id = QStringLiteral("Node%1").arg(i * (nodeCount / 20) + 1, 3, 10, QLatin1Char('0'));
            t.Document->SelectOnly(id);
            memo->moveCursor(QTextCursor::End);
            memo->insertPlainText(QStringLiteral("y"));
        }
        for (int i = 0; i < TDialogueDocument::UndoLimit; ++i) {
            QElapsedTimer timer;
            timer.start();
            t.Window->Undo();
            undo.push_back(ElapsedUs(timer));
        }
        for (int i = 0; i < TDialogueDocument::UndoLimit; ++i) {
            QElapsedTimer timer;
            timer.start();
            t.Window->Redo();
            redo.push_back(ElapsedUs(timer));
        }
    }
    std::sort(undo.begin(), undo.end());
    std::sort(redo.begin(), redo.end());
    times.UndoUs = undo[undo.size() / 2];
    times.RedoUs = redo[redo.size() / 2];
    return times;
}

struct TMemory {
    double ProjectBytes = 0;
    double TypingBytes = 0;
    double WindowEditBytes = 0;
};

// Heap held by 20 undo steps, each changing one node, against the heap of
// the project itself.
TMemory MeasureMemory(int nodeCount)
{
    TMemory m;
    TDialogueDocument document;
    const size_t empty = HeapInUse();
    auto project = std::make_unique<TDialogueProject>();
    GenerateProject(*project, nodeCount);
    document.SetProject(std::move(project));
    const size_t loaded = HeapInUse();
    m.ProjectBytes = double(loaded - empty);

    for (int i = 0; i < TDialogueDocument::UndoLimit; ++i) {
        const QString id = QStringLiteral("Node%1").arg(i * 7 + 1, 3, 10, QLatin1Char('0'));
        document.SelectOnly(id);
        document.TypeInNode(id, QStringLiteral("Speaker"), 0, 0, QStringLiteral("Typed words. "));
    }
    const size_t typed = HeapInUse();
    m.TypingBytes = double(typed) - double(loaded);

    for (int i = 0; i < TDialogueDocument::UndoLimit; ++i) {
        TDocumentChange change(document);
        TDialogueNode* node = document.Project()->NodeAt(i * 11);
        node->SetText(node->Text() + QStringLiteral(" (revised)"));
        node->AddOption()->Text = QStringLiteral("Another answer");
        change.Commit(QStringLiteral("Node properties"));
    }
    // These twenty pushed the typing steps out of the history; what grew
    // since the project was loaded is held by them (and by the project's
    // own growth, counted against them).
    m.WindowEditBytes = double(HeapInUse()) - double(loaded);
    return m;
}

void Report(const char* what, double small, double large)
{
    std::printf("%-36s 100 nodes %8.1f us, 10000 nodes %8.1f us, ratio %.2f (target <= 1.5)\n", what, small, large,
                large / small);
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    BenchHome::UseScratchFolder(home.path());

    const TTimes small = Measure(100);
    const TTimes large = Measure(10000);
    Report("click on a canvas node:", small.ClickUs, large.ClickUs);
    Report("one drag step:", small.DragStepUs, large.DragStepUs);
    Report("one character typed in the panel:", small.KeystrokeUs, large.KeystrokeUs);
    Report("Undo of a single-node edit:", small.UndoUs, large.UndoUs);
    Report("Redo of a single-node edit:", small.RedoUs, large.RedoUs);

    const TMemory memory = MeasureMemory(10000);
    std::printf("10000-node project: %.1f MiB of heap\n", memory.ProjectBytes / 1048576.0);
    std::printf("20 undo steps of typing in one node each: %.1f KiB, %.3f %% of the project (target <= 5 %%)\n",
                memory.TypingBytes / 1024.0, 100.0 * memory.TypingBytes / memory.ProjectBytes);
    std::printf("20 undo steps of window edits of one node each: %.1f KiB, %.3f %% of the project (target <= 5 %%)\n",
                memory.WindowEditBytes / 1024.0, 100.0 * memory.WindowEditBytes / memory.ProjectBytes);
    AppPaths::SetBaseDirOverride(QString());
    return 0;
}
