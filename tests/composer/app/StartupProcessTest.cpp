// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built program the way scripts/run does: a suite recorded in a registry of the test's
// own, then the composer. A message box at start-up would keep it open, so it must end by itself.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kStartupTimeoutMs = 20000;

int run(const QString& program, const QProcessEnvironment& env, const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(kStartupTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

TEST(StartupProcessTest, ComposerStartsOnAFreshRegistryWithoutAMessage)
{
    QTemporaryDir registry;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZINTRO_REGISTRY_ROOT"), registry.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_EQ(run(QStringLiteral(ZINTRO_SUITE_SETUP), env), 0);
    EXPECT_EQ(run(QStringLiteral(ZINTRO_PROGRAM), env), 0) << "-1: start-up stopped at a window";
}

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
    ASSERT_TRUE(process.waitForStarted(kStartupTimeoutMs)) << "the program did not start";
    EXPECT_FALSE(process.waitForFinished(2000));
    EXPECT_EQ(process.state(), QProcess::Running) << "the dialog must wait for the user";
    process.kill();
    process.waitForFinished();
}

} // namespace
