// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/WebUpdateClient.h"

#include "installer/config/Configuration.h"
#include "installer/engine/UpdateTransfer.h"

// Runs update checks and downloads on one worker thread and reports them through the owner
// callback. Start copies the settings and launches the worker; Check and Download then go through
// queue, which claims m_busy, hands the job over under m_lock and wakes the worker. The worker
// runs the job, clears m_busy and only then posts the result, so the receiver can already ask for
// the next job. During a download a timer on the UI thread turns the shared byte counters into
// time-left reports.
CWebUpdateClient::CWebUpdateClient()
{
    m_timeLeftTimer.setInterval(kTimeLeftIntervalMs);
    m_timeLeftTimer.callOnTimeout([this] { onTimeLeftTick(); });
}

CWebUpdateClient::~CWebUpdateClient()
{
    // Both flags are set before the join: m_quit stops a check and holds back later posts,
    // m_cancel stops a download. Otherwise the join would wait for the job to run its course.
    m_quit = true;
    m_cancel = true;
    {
        std::lock_guard lock(m_lock);
        // Replaces a job the worker has not taken yet, which then never runs.
        m_job = Job::Quit;
    }
    m_jobSignal.notify_one();
    if (m_worker.joinable())
        m_worker.join();
}

bool CWebUpdateClient::Start(WebUpdateOwner owner, const QString& languageCode, const CConfiguration* configuration)
{
    if (!owner || languageCode.isEmpty() || !configuration || m_worker.joinable())
        return false;
    WebUpdateSettings settings;
    if (!configuration->GetWebUpdateSettings(settings) || !settings.enabled)
        return false;
    const CPackageInfo* mainPackage = configuration->GetPackage(configuration->GetMainPackageIndex());
    m_owner = std::move(owner);
    m_languageCode = languageCode;
    m_settings = settings;
    m_packageVersion = mainPackage ? mainPackage->version : QString();
    m_cancel = false;
    m_worker = std::thread([this] { worker(); });
    return true;
}

bool CWebUpdateClient::Check()
{
    m_cancel = false;
    return queue(Job::Check);
}

bool CWebUpdateClient::Download(const QString& targetFolder)
{
    // Tested before the counters are reset, since a running download still writes them.
    if (!m_updateAvailable || m_busy)
        return false;
    {
        std::lock_guard lock(m_lock);
        m_targetFolder = targetFolder;
    }
    // A Cancel left over from earlier would otherwise end the new download at once.
    m_cancel = false;
    m_total = 0;
    m_received = 0;
    m_sinceTick = 0;
    m_estimate.Reset();
    if (!queue(Job::Download))
        return false;
    m_timeLeftTimer.start();
    return true;
}

void CWebUpdateClient::Cancel()
{
    m_cancel = true;
}

bool CWebUpdateClient::queue(Job job)
{
    // The exchange tests and claims in one step; the worker gives the claim back when the job
    // ends.
    if (!m_worker.joinable() || m_busy.exchange(true))
        return false;
    {
        std::lock_guard lock(m_lock);
        m_job = job;
    }
    m_jobSignal.notify_one();
    return true;
}

void CWebUpdateClient::worker()
{
    for (;;) {
        Job job = Job::None;
        {
            std::unique_lock lock(m_lock);
            // The condition also catches a job queued before the worker began to wait, whose
            // signal reached nobody.
            m_jobSignal.wait(lock, [this] { return m_job != Job::None; });
            job = m_job;
            if (job != Job::Quit)
                m_job = Job::None;
        }
        if (job == Job::Quit)
            return;
        if (job == Job::Check)
            runCheck();
        else
            runDownload();
    }
}

void CWebUpdateClient::runCheck()
{
    CheckOutcome outcome = CheckForUpdate(m_settings, m_languageCode, m_packageVersion, [this] { return m_quit.load(); });
    WebUpdatePost message{UM_UPDATE_CHECKED, 0, static_cast<std::intptr_t>(outcome.result), {}, {}, {}};
    if (outcome.result == CheckResult::Available) {
        // Stored before m_updateAvailable turns true, because that flag lets Download start a job
        // that reads m_info.
        m_info = outcome.info;
        message.info = std::move(outcome.info);
    }
    m_updateAvailable = outcome.result == CheckResult::Available;
    m_busy = false;
    post(std::move(message));
}

void CWebUpdateClient::runDownload()
{
    QString folder;
    {
        std::lock_guard lock(m_lock);
        folder = m_targetFolder;
    }
    const DownloadLimits limits{m_settings.maxDownloadSize, m_settings.timeout};
    const DownloadOutcome outcome = DownloadUpdate(m_info, folder, limits, m_cancel,
                                                   [this](std::int64_t total, std::int64_t received) {
        // The exchange returns the previous count, so only new bytes are added: going from 1000 to
        // 1500 adds 500.
        m_sinceTick += received - m_received.exchange(received);
        m_total = total;
        post({UM_DOWNLOAD_PROGRESS, static_cast<std::uintptr_t>(total), static_cast<std::intptr_t>(received), {}, {}, {}});
    });
    m_busy = false;
    if (outcome.code == kDownloadDone)
        post({UM_DOWNLOAD_DONE, 0, 0, {}, {}, outcome.path});
    else if (outcome.code == kDownloadCancelled)
        post({UM_DOWNLOAD_CANCELLED, 0, 0, {}, {}, {}});
    else
        post({UM_DOWNLOAD_FAILED, static_cast<std::uintptr_t>(outcome.code), 0, {}, {}, {}});
}

void CWebUpdateClient::onTimeLeftTick()
{
    if (!m_busy) {
        m_timeLeftTimer.stop();
        return;
    }
    // Takes the bytes since the last tick and restarts the count in one step, so bytes arriving
    // meanwhile count for the next tick.
    const std::uint32_t seconds = m_estimate.Tick(m_total, m_received, m_sinceTick.exchange(0));
    if (seconds != 0)
        post({UM_DOWNLOAD_TIME_LEFT, 0, 0, {}, SplitSeconds(seconds), {}});
}

void CWebUpdateClient::post(WebUpdatePost message) const
{
    if (!m_quit)
        m_owner(message);
}
