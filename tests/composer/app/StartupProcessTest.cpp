// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built program the way scripts/run does: a suite recorded in a registry of the test's
// own, then the composer, which opens its main window and waits for the user.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the built executables as child processes with their registry and runtime folders in
// temporary places, and judges them by their exit code or by whether they still run after two
// seconds. This limit is for steps that must complete, so it is far longer than those two seconds.
constexpr int kStartupTimeoutMs = 20000;

// Gives the program's exit code, -1 when it ran out of time and -2 when it crashed, so neither
// failure can look like a success.
int run(const QString& program, const QProcessEnvironment& env, const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(kStartupTimeoutMs)) {
        process.kill();
        // Killing only sends the signal; waiting lets the child end before its QProcess object is
        // destroyed.
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

TEST(StartupProcessTest, ComposerStartsOnAFreshRegistryAndStaysOpen)
{
    QTemporaryDir registry;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZINTRO_REGISTRY_ROOT"), registry.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The offscreen platform lets Qt open windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The suite's setup must have finished before the composer starts, because the composer reads
    // its records from the same registry folder.
    ASSERT_EQ(run(QStringLiteral(ZINTRO_SUITE_SETUP), env), 0);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZINTRO_PROGRAM));
    EXPECT_FALSE(process.waitForFinished(2000)) << "the main window must wait for the user; exit code "
                                                << process.exitCode();
    process.kill();
    process.waitForFinished();
}

// The suite's setup is left out on purpose, so the registry folder is still empty when the
// composer looks for the suite.
TEST(StartupProcessTest, ComposerWithoutASuiteStopsAtTheModulesMissingDialog)
{
    QTemporaryDir registry;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZINTRO_REGISTRY_ROOT"), registry.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZINTRO_PROGRAM));
    // Checked first because waitForFinished also returns false for a program that never started.
    ASSERT_TRUE(process.waitForStarted(kStartupTimeoutMs)) << "the program did not start";
    EXPECT_FALSE(process.waitForFinished(2000));
    EXPECT_EQ(process.state(), QProcess::Running) << "the dialog must wait for the user";
    process.kill();
    process.waitForFinished();
}

} // namespace
