// SPDX-License-Identifier: GPL-3.0-or-later
// Converts a 30-second 640x480 clip with sound to 3GP (H.263 176x144 at 10 frames/s, AMR-NB 8 kHz
// mono 12.2 kbit/s) with the conversion engine, and the same with the ffmpeg command, in the same
// run. The counter "ratio" is our time over the command's; the goal is at most 1.05.

#include "platform/engines/ConverterEngine.h"
#include "platform/engines/EngineFactory.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

using namespace engines;

namespace {

// Runs ffmpeg to its end and reports success only for exit code 0; a program that cannot be
// started also gives false. The `-y` matters because each iteration writes to the same output
// name, and ffmpeg would otherwise not overwrite it.
bool runFfmpeg(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                              QStringLiteral("-y")} + args);
    // -1 lifts QProcess's default limit of 30 seconds, which a slow encode could exceed.
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// Both inputs are generated by ffmpeg's own filters, a test pattern and a 440 Hz tone, so no media
// file is needed. At 25 frames/s for 30 seconds the clip has 750 frames.
bool makeSource(const QString& path)
{
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=640x480:rate=25:duration=30"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=44100:duration=30"), QStringLiteral("-c:v"),
                      QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("4"), QStringLiteral("-c:a"),
                      QStringLiteral("aac"), path});
}

// The command that does the same conversion.
bool convertWithCommand(const QString& input, const QString& output)
{
    // The buffer equals the bit rate, so it holds one second of video. A group of 30 frames at 10
    // frames/s puts key frames at most 3 seconds apart.
    return runFfmpeg({QStringLiteral("-i"), input, QStringLiteral("-vf"), QStringLiteral("scale=176:144"),
                      QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-c:v"), QStringLiteral("h263"),
                      QStringLiteral("-b:v"), QStringLiteral("57344"), QStringLiteral("-maxrate"), QStringLiteral("57344"),
                      QStringLiteral("-bufsize"), QStringLiteral("57344"), QStringLiteral("-g"), QStringLiteral("30"),
                      QStringLiteral("-c:a"), QStringLiteral("libopencore_amrnb"), QStringLiteral("-ar"),
                      QStringLiteral("8000"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-b:a"),
                      QStringLiteral("12.2k"), output});
}

// Turns the engine's completion callback into a blocking call: it starts the conversion, sleeps
// until the callback reports, and returns true only for kConversionDone. A step that fails earlier
// gives false without waiting.
bool convertWithEngine(const QString& input, const QString& outputBase)
{
    std::shared_ptr<IUnknown> object;
    createInstance(CLSID_ConverterEngine, object);
    const auto engine = interfaceCast<IConverterEngine>(object);
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::uint32_t result = 0xFFFFFFFF;
    // The callback writes to this function's locals by reference, so the function must not return
    // while a conversion can still report; the wait at the end sees to that.
    engine->SetCompletionCallback(
        [&](std::uint32_t, std::uint32_t first, std::uint32_t, std::uint32_t) {
            // Notifying with the lock held keeps the waiter from returning, and so from destroying
            // `done`, before notify_all() has finished.
            std::lock_guard guard(lock);
            finished = true;
            result = first;
            done.notify_all();
        },
        3, 4025);
    std::int32_t format = 0;
    std::int32_t status = 0;
    std::uint32_t code = 0;
    ConversionRequest request;
    request.width = 176;
    request.height = 144;
    // The order counts: the input is opened, then the conversion requested, then started, and the
    // first failure skips the rest.
    if (failed(engine->Open(input, format, status))
        || failed(engine->RequestConversion(request, nullptr, 0, nullptr, 0, code))
        || failed(engine->Start(outputBase, 12, code)))
        return false;
    std::unique_lock wait(lock);
    // The predicate covers a conversion that completes before the wait begins, as well as spurious
    // wake-ups. There is no time limit, so an engine that never reports would block here.
    done.wait(wait, [&] { return finished; });
    return result == kConversionDone;
}

void BM_ConvertClipTo3gp(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.mp4"));
    // Made once, ahead of the loop, so that encoding the source counts for neither side.
    if (!makeSource(source)) {
        state.SkipWithError("ffmpeg could not make the source clip");
        return;
    }
    double ours = 0.0;
    double command = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!convertWithEngine(source, dir.filePath(QStringLiteral("ours")))) {
            state.SkipWithError("the engine failed");
            return;
        }
        // Read before the restart, which sets the timer back to zero for the command's turn.
        const double oursSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        if (!convertWithCommand(source, dir.filePath(QStringLiteral("command.3gp")))) {
            state.SkipWithError("the ffmpeg command failed");
            return;
        }
        command += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        ours += oursSeconds;
        // Only the engine's time becomes the benchmark's own figure; the command's appears in the
        // counters.
        state.SetIterationTime(oursSeconds);
    }
    // The average flag divides the sum by the iterations: 6 seconds over 3 give 2. The ratio takes
    // the plain sums, where the iteration count cancels out.
    state.counters["ours_s"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
    state.counters["ffmpeg_s"] = benchmark::Counter(command, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = command > 0.0 ? ours / command : 0.0;
}

BENCHMARK(BM_ConvertClipTo3gp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
