/*
 * Benchmark timing helpers: process CPU time, best-of-N wall and CPU timings, CPU timing inside a
 * forked child, and a median.
 */
#include "bench/BenchTiming.h"

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace BenchTiming {

double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double BestWallSeconds(int runs, const std::function<void()>& work)
{
    // Starts high so the first run always wins; with runs of zero or less, 1e30 comes back.
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

double BestCpuSeconds(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double start = CpuSeconds();
        work();
        best = std::min(best, CpuSeconds() - start);
    }
    return best;
}

// The child runs work, sends one double through the pipe and leaves with _exit, skipping atexit
// handlers; the parent gets -1 when the pipe fails or no whole double arrives.
double InChild(const std::function<double()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double measured = work();
        (void)!write(fds[1], &measured, sizeof measured);
        _exit(0);
    }
    close(fds[1]);
    double measured = -1;
    if (read(fds[0], &measured, sizeof measured) != sizeof measured)
        measured = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return measured;
}

double BestCpuSecondsInChild(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double used = InChild([&] {
            const double start = CpuSeconds();
            work();
            return CpuSeconds() - start;
        });
        // Runs whose child gave no figure are skipped.
        if (used >= 0)
            best = std::min(best, used);
    }
    return best;
}

double Median(int runs, const std::function<double()>& once)
{
    std::vector<double> figures;
    for (int i = 0; i < runs; ++i)
        figures.push_back(once());
    std::sort(figures.begin(), figures.end());
    // With an even count this is the upper middle: four figures give index 2, the third smallest.
    return figures[figures.size() / 2];
}

}
