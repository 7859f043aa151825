// SPDX-License-Identifier: GPL-3.0-or-later
// The silent install of the real bundle (both packages, into a temporary machine root) against
// `7zz x` of its payload plus copying the installed files, measured in the same run. Goal: at
// most 1.5 times. The ratio is printed and reported as the counter "ratio".
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

// Succeeds only if the program ends within 120 seconds, without crashing and with code 0. The exit
// status is checked first because the exit code means nothing after a crash. A program still
// running at the limit is killed when `process` is destroyed.
bool run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Errors stay visible on the benchmark's own error stream, while the program's standard output
    // is discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Walks over files alone, creating folders as files need them, so empty folders are not copied.
// QFile::copy() does not overwrite, so `to` must not hold these files yet; the first failure stops
// the copy and leaves what was done.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // With `from` as /a/target, the file /a/target/x/y.txt becomes x/y.txt below `to`.
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

void SilentInstallAgainstUnpackAndCopy(benchmark::State& state)
{
    double installSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        // A new folder each round gives the install an empty target and registry, and gives
        // copyTree() a destination without old files.
        QTemporaryDir work;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZINTRO_REGISTRY_ROOT"), work.filePath(QStringLiteral("registry")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString target = work.filePath(QStringLiteral("target"));

        QElapsedTimer timer;
        timer.start();
        // The install has to run first, because the reference copies the files it leaves in
        // `target`.
        if (!run(QStringLiteral(ZINTRO_INSTALLER_BUNDLE), {QStringLiteral("/SILENT=1"), QStringLiteral("/TARGET=") + target},
                 environment)) {
            state.SkipWithError("the silent install failed");
            return;
        }
        const double install = timer.nsecsElapsed() / 1e9;

        timer.restart();
        // The timed reference is the unpack followed by the copy; a failed unpack skips the copy.
        const QString unpacked = work.filePath(QStringLiteral("unpacked"));
        if (!run(QStringLiteral(ZINTRO_7ZZ), {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + unpacked,
                                              QStringLiteral(ZINTRO_PAYLOAD_ARCHIVE)},
                 environment)
            || !copyTree(target, work.filePath(QStringLiteral("copied")))) {
            state.SkipWithError("the reference unpack and copy failed");
            return;
        }
        const double reference = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(install);
        installSeconds += install;
        referenceSeconds += reference;
    }
    // Built from the sums of all rounds: 6 seconds of installing against 4 of reference give 1.5,
    // just within the goal.
    const double ratio = referenceSeconds > 0 ? installSeconds / referenceSeconds : 0;
    state.counters["ratio"] = ratio;
    std::cout << "silent install / (7zz x + copy) = " << ratio << " (goal: at most 1.5)\n";
}

// Manual time makes the reported figure the install alone, as passed to SetIterationTime().
BENCHMARK(SilentInstallAgainstUnpackAndCopy)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
