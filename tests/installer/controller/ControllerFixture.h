// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/controller/MainWindow.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <vector>

namespace controllertest {

// Records the custom-action programs it is asked to run (file names, in order).
class RecordingLauncher : public ProgramLauncher {
public:
    explicit RecordingLauncher(std::shared_ptr<QStringList> log) : m_log(std::move(log)) {}
    bool RunAndWait(const QString& program, std::chrono::milliseconds) override;
    void KillRunning() override {}
    bool Launch(const QString& program, const QStringList&) override;

private:
    std::shared_ptr<QStringList> m_log;
};

struct TestPackage {
    QString stem{};         // "A": package A.msi, ProductGUID derived from it
    QString version = QStringLiteral("1.0.0");
    QStringList pre{};      // CUSTOMACTIONPREMSI programs
    QStringList post{};
    QString customOptions{}; // e.g. REBOOT=FORCE
};

struct Alert {
    QString text;
    int type;
};

// A loose-file payload (the shipped skin, texts and font beside a program without a payload)
// with a configuration of small packages, a registry root of its own, and a controller over it
// that runs until it closes.
class ControllerFixture {
public:
    ControllerFixture();
    ~ControllerFixture();

    bool isReady() const { return m_ready; }
    // Writes Configuration.icf and the packages; the last package is the main one.
    bool writePayload(const std::vector<TestPackage>& packages, const QString& generalExtra = {},
                      const QStringList& commonPre = {}, const QStringList& commonPost = {});
    // Creates the controller (not yet initialised).
    // `launcher` null: one that records the programs in `actions`.
    CMainWindow& create(const QStringList& arguments, std::unique_ptr<ProgramLauncher> launcher = nullptr);
    // Initialize and run until the controller closes (false after the timeout).
    bool run(const QStringList& arguments);
    // Runs the event loop until `done` or the timeout.
    bool spinUntil(const std::function<bool()>& done, int timeoutMs = 20000);
    void destroy() { m_controller.reset(); }

    static QString guidOf(const QString& stem, char kind);
    QString target() const { return m_dir.filePath(QStringLiteral("target")); }
    QString folder() const { return m_dir.path(); }

    CMainWindow* controller() const { return m_controller.get(); }
    std::shared_ptr<QStringList> actions = std::make_shared<QStringList>();
    std::vector<Alert> alerts;
    int alertAnswer = 0;
    int reboots = 0;
    int exitCode = -1;
    bool closed = false;

private:
    QTemporaryDir m_dir;
    QString m_program;
    bool m_ready = false;
    std::unique_ptr<CMainWindow> m_controller;
};

} // namespace controllertest
