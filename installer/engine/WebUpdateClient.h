// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/config/ConfigurationTypes.h"
#include "installer/engine/RemainingTime.h"
#include "installer/engine/WebUpdateMessages.h"

#include <QString>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CConfiguration;

// The web update's network work on a worker thread of its own: the check for a newer installer
// and its download, reported to the owner (the web update panel) as WebUpdatePosts, plus the
// remaining-time estimate every 3 seconds on the UI thread while a download runs. One check or
// download at a time.
//
// UI thread: every call. The worker only reads the settings copied at Start.
class CWebUpdateClient {
public:
    static constexpr int kTimeLeftIntervalMs = 3000;

    CWebUpdateClient();
    // Stops a running check or download and waits for the worker.
    ~CWebUpdateClient();

    CWebUpdateClient(const CWebUpdateClient&) = delete;
    CWebUpdateClient& operator=(const CWebUpdateClient&) = delete;

    // Starts the worker; false without an owner, a language code or a configuration whose web
    // update is enabled, or when it is already started.
    bool Start(WebUpdateOwner owner, const QString& languageCode, const CConfiguration* configuration);
    // Asks for a check; reported with UM_UPDATE_CHECKED. False before Start or while busy.
    bool Check();
    // Downloads the update the last check offered into a new folder inside `targetFolder`;
    // reported with UM_DOWNLOAD_PROGRESS, UM_DOWNLOAD_TIME_LEFT and one of UM_DOWNLOAD_DONE,
    // UM_DOWNLOAD_CANCELLED and UM_DOWNLOAD_FAILED. False before Start, while busy or
    // before a check offered an update.
    bool Download(const QString& targetFolder);
    // Stops the running download (UM_DOWNLOAD_CANCELLED); a running check goes on.
    void Cancel();

    bool IsUpdateAvailable() const { return m_updateAvailable; }

private:
    enum class Job { None, Check, Download, Quit };

    void worker();
    bool queue(Job job);
    void runCheck();
    void runDownload();
    void onTimeLeftTick();
    void post(WebUpdatePost message) const;

    WebUpdateOwner m_owner;
    QString m_languageCode;
    WebUpdateSettings m_settings;
    QString m_packageVersion;

    std::mutex m_lock; // guards the fields up to m_jobSignal
    Job m_job = Job::None;
    QString m_targetFolder;
    std::condition_variable m_jobSignal;

    // Written by the worker only while it runs a job, read by the UI thread after the report.
    UpdateInfo m_info;

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_updateAvailable{false};
    std::atomic<std::int64_t> m_total{0};
    std::atomic<std::int64_t> m_received{0};
    std::atomic<std::int64_t> m_sinceTick{0};
    RemainingTimeEstimate m_estimate; // UI thread
    QTimer m_timeLeftTimer;           // UI thread
    std::thread m_worker;
};
