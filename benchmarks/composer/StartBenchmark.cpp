// SPDX-License-Identifier: GPL-3.0-or-later
// The composer's start, from starting the process to its main window shown (offscreen), against
// an empty QMainWindow program built the same way, in the same run. Goal: at most 3 times the
// empty program. The ratio is printed and reported as the counter "ratio".
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <utility>

namespace {

constexpr int kTimeoutMs = 30000;

// Seconds from starting `program` to its "shown" line; negative when it never came.
double secondsToShown(const QString& program, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    const auto start = std::chrono::steady_clock::now();
    process.start(program, {});
    bool shown = false;
    while (!shown && process.waitForReadyRead(kTimeoutMs))
        shown = process.readAllStandardOutput().contains("shown");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!process.waitForFinished(kTimeoutMs))
        process.kill();
    return shown ? seconds : -1;
}

void ComposerStartAgainstEmptyWindow(benchmark::State& state)
{
    // Both programs run offscreen, with a suite recorded in a registry of their own.
    QTemporaryDir registry;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : {std::pair{"ZINTRO_REGISTRY_ROOT", registry.path()},
                                      std::pair{"XDG_RUNTIME_DIR", runtime.path()},
                                      std::pair{"QT_QPA_PLATFORM", QStringLiteral("offscreen")}})
        env.insert(QLatin1String(name), value);
    QProcess setup;
    setup.setProcessEnvironment(env);
    setup.start(QStringLiteral(ZINTRO_SUITE_SETUP), {});
    if (!setup.waitForFinished(kTimeoutMs) || setup.exitCode() != 0) {
        state.SkipWithError("the suite could not be recorded");
        return;
    }
    // The machine is shared: the fastest round of each side is the least disturbed one.
    double ours = 1e9;
    double empty = 1e9;
    for (auto _ : state) {
        const double ourTime = secondsToShown(QStringLiteral(ZINTRO_START_PROBE), env);
        const double emptyTime = secondsToShown(QStringLiteral(ZINTRO_EMPTY_PROBE), env);
        if (ourTime < 0 || emptyTime < 0) {
            state.SkipWithError("a program did not show its window");
            return;
        }
        ours = std::min(ours, ourTime);
        empty = std::min(empty, emptyTime);
        state.SetIterationTime(ourTime);
    }
    const double ratio = ours / empty;
    state.counters["composer_ms"] = ours * 1000;
    state.counters["empty_ms"] = empty * 1000;
    state.counters["ratio"] = ratio;
    std::cout << "composer start " << ours * 1000 << " ms, empty window " << empty * 1000 << " ms, ratio " << ratio
              << " (goal: at most 3)" << std::endl;
}

BENCHMARK(ComposerStartAgainstEmptyWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
