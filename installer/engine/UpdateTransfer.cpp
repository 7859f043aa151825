// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/UpdateTransfer.h"

#include "installer/config/Configuration.h"
#include "installer/config/UpdateInfo.h"
#include "installer/engine/VersionRules.h"
#include "platform/net/HttpGet.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isSuccess(long status)
{
    return status >= 200 && status < 300;
}

std::chrono::milliseconds limitOf(std::int32_t milliseconds)
{
    // Every negative limit becomes -1; 0 and above pass unchanged.
    return std::chrono::milliseconds(milliseconds < 0 ? -1 : milliseconds);
}

// Collects the information file, refusing a body that would outgrow its announced size.
class InfoSink : public net::HttpSink {
public:
    bool onResponse(const net::Response& response) override
    {
        m_expected = response.contentLength;
        // A body without an announced length is refused, as is one above the limit, so memory use
        // is bounded before any data arrives.
        return isSuccess(response.status) && m_expected >= 0 && m_expected <= kMaxUpdateInfoSize;
    }
    bool onData(const char* data, std::size_t size) override
    {
        if (static_cast<std::int64_t>(m_data.size() + size) > m_expected)
            return false;
        m_data.insert(m_data.end(), data, data + size);
        return true;
    }
    // Tells a full body from one cut short. Before a response the expected size is -1, so this is
    // false.
    bool complete() const { return m_expected >= 0 && static_cast<std::int64_t>(m_data.size()) == m_expected; }
    const ByteVector& data() const { return m_data; }

private:
    std::int64_t m_expected = -1;
    ByteVector m_data;
};

// The download's own folder and file; both go again unless the download is kept.
class DownloadTarget {
public:
    // Closes, then unlinks, then removes the folder, which must be empty by then. A kept download
    // is still closed. Empty names mark what was never created, so a target can be dropped after a
    // failure at any stage.
    ~DownloadTarget()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_keep)
            return;
        if (!m_file.isEmpty())
            ::unlink(QFile::encodeName(m_file).constData());
        if (!m_folder.isEmpty())
            ::rmdir(QFile::encodeName(m_folder).constData());
    }

    // 0, or the DownloadFailure code.
    int create(const QString& parent, const QString& fileName)
    {
        if (!QDir().mkpath(parent))
            return static_cast<int>(DownloadFailure::FileFailed);
        // mkdtemp writes the chosen name over the X's, hence the modifiable byte array. The new
        // folder is accessible to its owner only.
        QByteArray pattern = QFile::encodeName(QDir(parent).filePath(QStringLiteral("installer-update-XXXXXX")));
        if (!::mkdtemp(pattern.data()))
            return failureOf(errno);
        m_folder = QFile::decodeName(pattern);
        // Not QDir::filePath: it takes a name starting with ':' for a resource path and returns
        // it alone, which would put the download in the working folder.
        m_file = m_folder + QLatin1Char('/') + fileName;
        // O_EXCL refuses a name that already exists. Mode 0600 leaves the file not executable
        // until PrepareVerifiedUpdate() has checked it.
        m_fd = ::open(QFile::encodeName(m_file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            // Saved first, because clearing the string may change errno. The cleared name keeps
            // the destructor from unlinking a file that was not created here; the folder is still
            // removed.
            const int error = errno;
            m_file.clear();
            return failureOf(error);
        }
        return 0;
    }

    bool write(const char* data, std::size_t size)
    {
        // One write may take only part of the data, so the loop goes on with the rest. An
        // interrupted call is repeated; a result of 0 counts as failure, which avoids looping
        // forever.
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    bool finish()
    {
        // Closing can report a write error that came late, so its result matters. The descriptor
        // is dropped even on failure, so that the destructor does not close it again.
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

    void keep() { m_keep = true; }
    const QString& file() const { return m_file; }

private:
    static int failureOf(int error)
    {
        // Missing permission and a read-only file system count as denied access; other errors,
        // such as a full disk, as a file failure.
        return static_cast<int>(error == EACCES || error == EPERM || error == EROFS ? DownloadFailure::AccessDenied
                                                                                      : DownloadFailure::FileFailed);
    }

    QString m_folder;
    QString m_file;
    int m_fd = -1;
    bool m_keep = false;
};

// Streams the body to the target and records why it refused to go on, which DownloadUpdate() reads
// afterwards. It holds references, so the target, the flag and the callback must outlive it.
class DownloadSink : public net::HttpSink {
public:
    DownloadSink(DownloadTarget& target, std::int64_t maxSize, const std::atomic<bool>& cancel,
                 const std::function<void(std::int64_t, std::int64_t)>& progress)
        : m_target(target), m_maxSize(maxSize), m_cancel(cancel), m_progress(progress)
    {
    }

    bool onResponse(const net::Response& response) override
    {
        m_total = response.contentLength;
        // The length must be above the minimum and may equal the maximum. A refusal here stops the
        // transfer before anything is written.
        if (!isSuccess(response.status) || m_total <= kMinDownloadSize || m_total > m_maxSize)
            m_failure = static_cast<int>(DownloadFailure::Network);
        return m_failure == 0;
    }

    bool onData(const char* data, std::size_t size) override
    {
        if (m_cancel) {
            m_failure = kDownloadCancelled;
            return false;
        }
        // Compared with what is still due rather than by adding, so it cannot overflow and the
        // received count never passes the total.
        if (static_cast<std::int64_t>(size) > m_total - m_received) {
            m_failure = static_cast<int>(DownloadFailure::Network);
            return false;
        }
        if (!m_target.write(data, size)) {
            m_failure = static_cast<int>(DownloadFailure::FileFailed);
            return false;
        }
        m_received += static_cast<std::int64_t>(size);
        // Called after the write, so progress counts only bytes that the file has taken.
        if (m_progress)
            m_progress(m_total, m_received);
        return true;
    }

    int failure() const { return m_failure; }
    bool complete() const { return m_total > 0 && m_received == m_total; }

private:
    DownloadTarget& m_target;
    std::int64_t m_maxSize;
    // A reference, so that a cancel requested during the transfer is seen at the next block.
    const std::atomic<bool>& m_cancel;
    const std::function<void(std::int64_t, std::int64_t)>& m_progress;
    std::int64_t m_total = -1;
    std::int64_t m_received = 0;
    int m_failure = 0;
};

} // namespace

QString UpdateUrl(const QString& server, const QString& fileName)
{
    const bool separated = server.endsWith(QLatin1Char('/')) || server.endsWith(QLatin1Char('\\'));
    // Escapes the file name but keeps its slashes, so "a b/c" becomes "a%20b/c". A server that
    // already ends with a slash or backslash gets no second one.
    return server + (separated ? QString() : QStringLiteral("/")) + QString::fromLatin1(QUrl::toPercentEncoding(fileName, "/"));
}

CheckOutcome CheckForUpdate(const WebUpdateSettings& settings, const QString& languageCode,
                            const QString& packageVersion, const std::function<bool()>& stop)
{
    // Each early return below leaves the result at its default, so a disabled check, a failed
    // transfer and an unreadable file look alike to the caller.
    CheckOutcome outcome;
    if (!settings.enabled || settings.server.isEmpty() || settings.fileName.isEmpty())
        return outcome;
    net::RequestOptions options;
    options.totalTimeout = limitOf(settings.timeout);
    options.stop = stop;
    InfoSink sink;
    if (net::Get(UpdateUrl(settings.server, settings.fileName), options, sink) != net::NetResult::Ok || !sink.complete())
        return outcome;
    if (!CConfiguration::ParseUpdateInfo(sink.data(), languageCode, outcome.info))
        return outcome;
    // A positive comparison means that the first version is the older one. An equal or older
    // published version counts as up to date.
    outcome.result = CompareVersions(packageVersion, outcome.info.version) > 0 ? CheckResult::Available
                                                                                : CheckResult::UpToDate;
    return outcome;
}

DownloadOutcome DownloadUpdate(const UpdateInfo& info, const QString& targetFolder, const DownloadLimits& limits,
                               const std::atomic<bool>& cancel,
                               const std::function<void(std::int64_t, std::int64_t)>& progress)
{
    // Checked before anything is created, so incomplete information leaves no trace on disk.
    if (targetFolder.isEmpty() || info.server.isEmpty() || !IsPlainFileName(info.fileName)
        || (info.localised && info.extension.isEmpty()))
        return {static_cast<int>(DownloadFailure::IncompleteInfo), {}};
    // From here on each return removes the file and folder through the destructor, until keep() is
    // called.
    DownloadTarget target;
    if (const int failure = target.create(targetFolder, info.fileName))
        return {failure, {}};

    DownloadSink sink(target, limits.maxSize, cancel, progress);
    net::RequestOptions options;
    // Limits a stall, not the whole transfer as the update check does, so a slow but steady
    // download may finish.
    options.stallTimeout = limitOf(limits.stallTimeout);
    options.stop = [&cancel] { return cancel.load(); };
    const net::NetResult result = net::Get(UpdateUrl(info.server, info.fileName), options, sink);
    const bool closed = target.finish();
    // The sink's own reason comes first, as it is more exact than the transfer result that follows
    // from its refusal.
    if (sink.failure() != 0)
        return {sink.failure(), {}};
    if (result == net::NetResult::Stopped && cancel)
        return {kDownloadCancelled, {}};
    if (result != net::NetResult::Ok || !sink.complete())
        return {static_cast<int>(DownloadFailure::Network), {}};
    // Even a complete transfer fails when closing did, since the data may not have reached the
    // file.
    if (!closed)
        return {static_cast<int>(DownloadFailure::FileFailed), {}};
    // Called only after every check has passed; the caller then owns the file and its folder,
    // which DiscardDownloadedUpdate() can remove.
    target.keep();
    return {kDownloadDone, target.file()};
}
