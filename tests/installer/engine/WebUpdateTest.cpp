// SPDX-License-Identifier: GPL-3.0-or-later
// The web update's check and download against a loopback server started by each test.
#include "installer/config/Configuration.h"
#include "installer/config/TextReader.h"
#include "installer/engine/UpdateTransfer.h"
#include "installer/engine/WebUpdateClient.h"
#include "tests/installer/config/Utf16Text.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <mutex>

using configtest::utf16File;
using testsupport::LoopbackHttpServer;

namespace {

using Reply = LoopbackHttpServer::Reply;

// Tests two layers: CheckForUpdate and DownloadUpdate called directly, and CWebUpdateClient, which
// does the same work in the background and reports by posts. A test sets the server's replies by
// path, runs a check or a download, and then looks at the outcome, the requests the server saw and
// what is left in the temporary folder. The direct tests pass settings and offers built by the
// fixture. The client tests read their settings from configuration text, and there a check has to
// deliver an offer before a download can start.
QByteArray bytesOf(const ByteVector& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

QByteArray installerBytes(qsizetype size)
{
    // The pattern repeats every 253 bytes, which does not divide the usual block sizes. A block of
    // 4096 bytes written twice or in the wrong place therefore shifts the pattern by 48 and shows
    // up in a comparison.
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 253);
    return bytes;
}

// Only the body is set; tests that need a bad answer change the status, length or delay of the
// reply afterwards.
Reply ok(QByteArray body)
{
    Reply reply;
    reply.body = std::move(body);
    return reply;
}

// Every file and folder below `folder`, so that a test can say that nothing was left behind.
QStringList entriesBelow(const QString& folder)
{
    // Hidden entries are listed too, and a folder counts by its own name, so an empty folder left
    // behind is noticed as well as a partial file.
    QStringList entries;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        entries << entry.fileName() << entriesBelow(entry.filePath());
    return entries;
}

class WebUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works without a
        // server or a folder.
        ASSERT_TRUE(m_server.isListening());
        ASSERT_TRUE(m_dir.isValid());
        m_settings.enabled = true;
        m_settings.server = m_server.url() + QStringLiteral("/updates");
        m_settings.fileName = QStringLiteral("info.txt");
        m_settings.timeout = 5000;
    }

    QByteArray infoText(const QString& version, const QString& file = QStringLiteral("setup.bin")) const
    {
        // The server entry points to "/files" while the information itself is served below
        // "/updates", so a download that used the configured server instead of the offered one
        // would miss its file.
        return bytesOf(utf16File(QStringLiteral("VERSION=%1\nFILE=%2\nSERVER=%3/files\n").arg(version, file, m_server.url())));
    }

    // Holds the same file and server as infoText() announces, so a download can be tested without
    // a check before it.
    UpdateInfo offered(const QString& file = QStringLiteral("setup.bin")) const
    {
        UpdateInfo info;
        info.version = QStringLiteral("2.0.0");
        info.fileName = file;
        info.server = m_server.url() + QStringLiteral("/files");
        return info;
    }

    CheckOutcome check(const QString& packageVersion = QStringLiteral("1.0.0")) const
    {
        // The last argument is asked whether to stop; here it never does, so a check ends only by
        // an answer, an error or the time-out.
        return CheckForUpdate(m_settings, QStringLiteral("eng-us"), packageVersion, [] { return false; });
    }

    DownloadOutcome download(const UpdateInfo& info, const DownloadLimits& limits = {})
    {
        // Leaves only the reports of the latest download in m_progress. m_cancel is not reset
        // here, so a test that sets it cancels later downloads too.
        m_progress.clear();
        return DownloadUpdate(info, m_dir.path(), limits, m_cancel,
                              [this](std::int64_t total, std::int64_t received) { m_progress.emplace_back(total, received); });
    }

    LoopbackHttpServer m_server;
    QTemporaryDir m_dir;
    WebUpdateSettings m_settings;
    std::atomic<bool> m_cancel{false};
    std::vector<std::pair<std::int64_t, std::int64_t>> m_progress;
};

TEST_F(WebUpdate, CheckComparesTheOfferedVersion)
{
    m_server.setReply(QStringLiteral("/updates/info.txt"), ok(infoText(QStringLiteral("1.2.4"))));
    const struct {
        const char* label;
        QString packageVersion;
        CheckResult expected;
    } cases[] = {
        {"older package", QStringLiteral("1.2.3"), CheckResult::Available},
        {"same first three numbers", QStringLiteral("1.2.4.77"), CheckResult::UpToDate},
        {"newer package", QStringLiteral("1.3.0"), CheckResult::UpToDate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const CheckOutcome outcome = check(c.packageVersion);
        EXPECT_EQ(outcome.result, c.expected);
    }
    const CheckOutcome outcome = check(QStringLiteral("1.2.3"));
    EXPECT_EQ(outcome.info.fileName, QStringLiteral("setup.bin"));
    EXPECT_EQ(outcome.info.server, m_server.url() + QStringLiteral("/files"));
    // The path asked for is the configured server's folder followed by the configured file name.
    EXPECT_EQ(m_server.requests().front(), QStringLiteral("/updates/info.txt"));
}

TEST_F(WebUpdate, CheckFailsForEveryBadAnswer)
{
    // The replies offer 9.0.0 to a package 1.0.0, so a bad answer that was accepted would come out
    // as an available update and not as a failure.
    Reply noLength = ok(infoText(QStringLiteral("9.0.0")));
    noLength.contentLength = false;
    Reply shortBody = ok(infoText(QStringLiteral("9.0.0")));
    // The server announces ten bytes more than it sends.
    shortBody.announcedLength = shortBody.body.size() + 10;
    // The padding alone is 3000 lines of 11 characters, at least 66,000 bytes in UTF-16 and so
    // above 65,536. The content is otherwise valid, so only the size can be the reason for
    // refusing it.
    QByteArray large = bytesOf(utf16File(QStringLiteral("VERSION=9.0.0\nFILE=setup.bin\nSERVER=http://x\n")
                                         + QStringLiteral("// padding\n").repeated(3000)));
    Reply slow = ok(infoText(QStringLiteral("9.0.0")));
    // The delay is longer than the 300 ms allowed in this case but shorter than the 5000 ms of the
    // others, so the case really depends on its own time-out.
    slow.delay = std::chrono::milliseconds(4000);
    Reply notFound = ok(infoText(QStringLiteral("9.0.0")));
    notFound.status = 404;
    const struct {
        const char* label;
        Reply reply;
        std::int32_t timeout;
    } cases[] = {
        {"404 with a valid body", notFound, 5000},
        {"no Content-Length", noLength, 5000},
        {"body shorter than announced", shortBody, 5000},
        {"above 64 KiB", ok(large), 5000},
        {"no server in the file", ok(bytesOf(utf16File(QStringLiteral("VERSION=9.0.0\nFILE=setup.bin\n")))), 5000},
        {"file name with a folder", ok(infoText(QStringLiteral("9.0.0"), QStringLiteral("../setup.bin"))), 5000},
        {"not UTF-16", ok(QByteArray("VERSION=9.0.0\r\nFILE=a\r\nSERVER=http://x\r\n")), 5000},
        {"slower than the time-out", slow, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_server.setReply(QStringLiteral("/updates/info.txt"), c.reply);
        m_settings.timeout = c.timeout;
        EXPECT_EQ(check().result, CheckResult::Failed);
    }
    // Guards the case above: if the limit were raised past this body, the case would no longer
    // test the size.
    ASSERT_GT(large.size(), kMaxUpdateInfoSize);

    m_settings.enabled = false;
    // The requests made so far are counted first, because the cases above have already used the
    // server.
    const int asked = static_cast<int>(m_server.requests().size());
    EXPECT_EQ(check().result, CheckResult::Failed);
    EXPECT_EQ(m_server.requests().size(), asked) << "a disabled web update went on the network";
}

TEST_F(WebUpdate, CheckWithNoServerListening)
{
    m_settings.server = QStringLiteral("http://127.0.0.1:1/updates");
    EXPECT_EQ(check().result, CheckResult::Failed);
    m_settings.server = QStringLiteral("file:///etc");
    m_settings.fileName = QStringLiteral("passwd");
    EXPECT_EQ(check().result, CheckResult::Failed) << "a protocol other than http(s) was used";
}

TEST_F(WebUpdate, DownloadWritesAPrivateFileOfTheAnnouncedSize)
{
    const QByteArray installer = installerBytes(70000);
    m_server.setReply(QStringLiteral("/files/setup.bin"), ok(installer));
    const DownloadOutcome outcome = download(offered());
    ASSERT_EQ(outcome.code, kDownloadDone);

    const QFileInfo file(outcome.path);
    EXPECT_EQ(file.fileName(), QStringLiteral("setup.bin"));
    // The file lies two levels down, target folder, private folder, file, so the parent of its
    // parent has to be the target folder.
    EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath())
        << "the download is not in a folder of its own inside the target folder";
    struct stat folder {};
    struct stat downloaded {};
    // lstat does not follow links, so a symbolic link in place of the folder or the file would
    // show its own mode.
    ASSERT_EQ(::lstat(QFile::encodeName(file.absolutePath()).constData(), &folder), 0);
    ASSERT_EQ(::lstat(QFile::encodeName(outcome.path).constData(), &downloaded), 0);
    // The mask includes the set-id and sticky bits, so the modes must match exactly: access for
    // the owner alone, and no execute right on the file.
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(downloaded.st_mode & 07777, 0600u);

    QFile content(outcome.path);
    ASSERT_TRUE(content.open(QIODevice::ReadOnly));
    EXPECT_EQ(content.readAll(), installer);
    ASSERT_FALSE(m_progress.empty());
    // The last report must name the full size both as total and as received.
    EXPECT_EQ(m_progress.back().first, 70000);
    EXPECT_EQ(m_progress.back().second, 70000);
    // Strictly increasing: a report without new bytes would fail here.
    for (std::size_t i = 1; i < m_progress.size(); ++i)
        EXPECT_GT(m_progress[i].second, m_progress[i - 1].second);
}

TEST_F(WebUpdate, DownloadNamedWithALeadingColonStaysInItsFolder)
{
    // Qt gives a path that begins with a colon a meaning of its own, as a resource path, so simply
    // joining this name to a folder may lose the folder.
    const QString name = QStringLiteral(":setup.bin");
    const QString strayPath = QDir::currentPath() + QLatin1Char('/') + name;
    // Makes sure that a stray file found later was written by this download.
    ASSERT_FALSE(QFileInfo::exists(strayPath));
    // The colon is percent-encoded in the request, so the reply is registered under the encoded
    // name.
    m_server.setReply(QStringLiteral("/files/%3Asetup.bin"), ok(installerBytes(1000)));
    const DownloadOutcome outcome = download(offered(name));
    // The stray file is noted and removed before the next ASSERT, which could leave the test and
    // let the file stay in the working folder.
    const bool stray = QFileInfo::exists(strayPath);
    QFile::remove(strayPath);
    ASSERT_EQ(outcome.code, kDownloadDone);
    EXPECT_FALSE(stray) << "the download was written to the working folder";
    const QFileInfo file(outcome.path);
    EXPECT_EQ(file.fileName(), name);
    EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath())
        << "the download is not in a folder of its own inside the target folder";
}

TEST_F(WebUpdate, DownloadRefusalsLeaveNothingBehind)
{
    Reply noLength = ok(installerBytes(5000));
    noLength.contentLength = false;
    Reply notFound = ok(installerBytes(5000));
    notFound.status = 404;
    Reply stalled = ok(installerBytes(5000));
    // The server sends 1000 of the 5000 bytes and then falls silent, so only the time-out can end
    // the transfer.
    stalled.stallAfter = 1000;
    Reply shortBody = ok(installerBytes(5000));
    shortBody.announcedLength = 6000;
    const struct {
        const char* label;
        Reply reply;
        // The maximum size comes first, then the time-out. With 5000 bytes a limit of 4999 is one
        // too small; with 6000 announced and 5000 sent, the limit of 5999 is exceeded by the
        // announcement and not by the body.
        DownloadLimits limits;
        int expected;
    } cases[] = {
        {"404", notFound, {}, 3},
        {"no Content-Length", noLength, {}, 3},
        {"500 bytes", ok(installerBytes(500)), {}, 3},
        {"empty", ok(QByteArray()), {}, 3},
        {"above the maximum", ok(installerBytes(5000)), {4999, -1}, 3},
        {"announced above the maximum", shortBody, {5999, -1}, 3},
        {"body shorter than announced", shortBody, {}, 3},
        {"stalled past the time-out", stalled, {WebUpdateSettings::kDefaultMaxDownloadSize, 300}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_server.setReply(QStringLiteral("/files/setup.bin"), c.reply);
        const DownloadOutcome outcome = download(offered(), c.limits);
        EXPECT_EQ(outcome.code, c.expected);
        EXPECT_TRUE(outcome.path.isEmpty());
        // The private folder must be gone too, not only the file. All cases share one target
        // folder, so anything left would also fail the cases after it.
        EXPECT_EQ(entriesBelow(m_dir.path()), QStringList()) << "a refused download left files";
    }

    // 501 bytes is the smallest size taken.
    m_server.setReply(QStringLiteral("/files/setup.bin"), ok(installerBytes(501)));
    // Together with the refused 500 bytes above, this fixes the limit from both sides.
    EXPECT_EQ(download(offered()).code, kDownloadDone);
}

TEST_F(WebUpdate, DownloadRefusesIncompleteInformationWithoutAsking)
{
    UpdateInfo localisedWithoutExtension = offered();
    localisedWithoutExtension.localised = true;
    UpdateInfo noServer = offered();
    noServer.server.clear();
    const UpdateInfo cases[] = {offered(QStringLiteral("../setup.bin")), offered(QStringLiteral("/etc/x")),
                                offered(QString()), localisedWithoutExtension, noServer};
    for (const UpdateInfo& info : cases) {
        SCOPED_TRACE(qPrintable(info.fileName));
        EXPECT_EQ(download(info).code, static_cast<int>(DownloadFailure::IncompleteInfo));
    }
    // The offers are refused before any connection is made; asking the server first would leave a
    // request here.
    EXPECT_TRUE(m_server.requests().isEmpty());
    // An empty target folder counts as incomplete information as well. The empty progress function
    // is enough because nothing is transferred.
    EXPECT_EQ(DownloadUpdate(offered(), QString(), {}, m_cancel, {}).code, static_cast<int>(DownloadFailure::IncompleteInfo));
}

TEST_F(WebUpdate, DownloadIntoAFileInPlaceOfTheFolderFails)
{
    m_server.setReply(QStringLiteral("/files/setup.bin"), ok(installerBytes(5000)));
    // A plain file stands where the target folder should be. The server's reply is good, so the
    // failure must be reported as one of files and not of the network.
    QFile blocker(m_dir.filePath(QStringLiteral("target")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(DownloadUpdate(offered(), blocker.fileName(), {}, m_cancel, {}).code,
              static_cast<int>(DownloadFailure::FileFailed));
}

TEST_F(WebUpdate, CancelStopsTheDownloadAndRemovesThePartialFile)
{
    Reply stalled = ok(installerBytes(100000));
    // The server stops after 20,000 of 100,000 bytes, so the download cannot finish before the
    // cancel takes effect.
    stalled.stallAfter = 20000;
    m_server.setReply(QStringLiteral("/files/setup.bin"), stalled);
    // The first progress report sets the flag, which puts the cancel in the middle of the
    // transfer, when a partial file may already exist.
    const DownloadOutcome outcome = DownloadUpdate(offered(), m_dir.path(), {}, m_cancel,
                                                   [this](std::int64_t, std::int64_t) { m_cancel = true; });
    EXPECT_EQ(outcome.code, kDownloadCancelled);
    EXPECT_EQ(entriesBelow(m_dir.path()), QStringList());
}

// The client on its worker, reporting as the panel hears it.
class WebUpdateClientTest : public WebUpdate {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the configuration text below needs the server's
        // address.
        WebUpdate::SetUp();
        const ByteVector text = utf16File(QStringLiteral("[MSI1]\nVERSION=1.0.0\n[WEB UPDATE]\nSERVER=%1/updates\n"
                                                         "FILENAME=info.txt\nTIMEOUT=5000\n")
                                              .arg(m_server.url()));
        CTextReader reader(text);
        m_configuration.Parse(reader);
        m_owner = [this](const WebUpdatePost& post) {
            // The client reports from its worker while the test reads m_posts, so both sides take
            // the lock.
            std::lock_guard lock(m_lock);
            m_posts.push_back(post);
        };
    }

    // Runs the event loop until a post with `message` has come; false after 20 s.
    bool waitFor(std::uint32_t message)
    {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Taken only after processEvents has returned: a post delivered from inside it would
            // need the same lock. The whole list is searched, so a message that came earlier ends
            // the wait at once.
            std::lock_guard lock(m_lock);
            for (const WebUpdatePost& post : m_posts)
                if (post.message == message)
                    return true;
        }
        return false;
    }

    std::vector<WebUpdatePost> posts()
    {
        std::lock_guard lock(m_lock);
        // Returns a copy made under the lock, so a test can go through it while further posts come
        // in.
        return m_posts;
    }

    CConfiguration m_configuration{nullptr};
    WebUpdateOwner m_owner;
    std::mutex m_lock;
    std::vector<WebUpdatePost> m_posts;
};

TEST_F(WebUpdateClientTest, ChecksThenDownloadsTheOfferedFile)
{
    m_server.setReply(QStringLiteral("/updates/info.txt"), ok(infoText(QStringLiteral("1.1.0"))));
    m_server.setReply(QStringLiteral("/files/setup.bin"), ok(installerBytes(30000)));
    CWebUpdateClient client;
    ASSERT_TRUE(client.Start(m_owner, QStringLiteral("eng-us"), &m_configuration));
    // There is no offer to download yet, so the client refuses at once.
    EXPECT_FALSE(client.Download(m_dir.path())) << "a download before any offer";
    ASSERT_TRUE(client.Check());
    ASSERT_TRUE(waitFor(UM_UPDATE_CHECKED));
    const WebUpdatePost checked = posts().back();
    // The outcome of the check travels in lParam, and the offer itself in `info`.
    EXPECT_EQ(checked.lParam, static_cast<std::intptr_t>(CheckResult::Available));
    ASSERT_TRUE(checked.info);
    EXPECT_EQ(checked.info->fileName, QStringLiteral("setup.bin"));

    ASSERT_TRUE(client.Download(m_dir.path()));
    ASSERT_TRUE(waitFor(UM_DOWNLOAD_DONE));
    const std::vector<WebUpdatePost> all = posts();
    const WebUpdatePost& done = all.back();
    EXPECT_EQ(done.message, static_cast<std::uint32_t>(UM_DOWNLOAD_DONE));
    EXPECT_EQ(QFileInfo(done.path).size(), 30000);
    // The last progress report must come directly before the done post, and its two values must
    // both be the full 30,000 bytes, so the bar is full when the end is reported.
    const WebUpdatePost& lastProgress = all[all.size() - 2];
    EXPECT_EQ(lastProgress.message, static_cast<std::uint32_t>(UM_DOWNLOAD_PROGRESS));
    EXPECT_EQ(lastProgress.wParam, 30000u);
    EXPECT_EQ(lastProgress.lParam, 30000);
}

TEST_F(WebUpdateClientTest, ReportsAFailedDownloadAndRefusesWithoutASetting)
{
    // Only the information file has a reply. The offered setup.bin is unknown to the server, so
    // the check succeeds and the download fails.
    m_server.setReply(QStringLiteral("/updates/info.txt"), ok(infoText(QStringLiteral("1.1.0"))));
    CWebUpdateClient client;
    ASSERT_TRUE(client.Start(m_owner, QStringLiteral("eng-us"), &m_configuration));
    EXPECT_FALSE(client.Start(m_owner, QStringLiteral("eng-us"), &m_configuration)) << "started twice";
    ASSERT_TRUE(client.Check());
    ASSERT_TRUE(waitFor(UM_UPDATE_CHECKED));
    ASSERT_TRUE(client.Download(m_dir.path()));
    ASSERT_TRUE(waitFor(UM_DOWNLOAD_FAILED));
    EXPECT_EQ(posts().back().wParam, static_cast<std::uintptr_t>(DownloadFailure::Network));
    EXPECT_EQ(entriesBelow(m_dir.path()), QStringList());

    // Nothing has been parsed into this configuration, so it has no web update setting. Start
    // refuses, and a check on the client that was not started is refused too.
    CConfiguration withoutUpdate(nullptr);
    CWebUpdateClient idle;
    EXPECT_FALSE(idle.Start(m_owner, QStringLiteral("eng-us"), &withoutUpdate));
    EXPECT_FALSE(idle.Check());
    CWebUpdateClient noLanguage;
    // The configuration is good here, so the empty language alone is the reason for the refusal.
    EXPECT_FALSE(noLanguage.Start(m_owner, QString(), &m_configuration));
}

TEST_F(WebUpdateClientTest, EndsWhileTheServerStillHoldsTheAnswer)
{
    Reply slow = ok(infoText(QStringLiteral("1.1.0")));
    // Far longer than the test should run. Leaving the block below destroys the client while its
    // check is still waiting for this answer.
    slow.delay = std::chrono::milliseconds(60000);
    m_server.setReply(QStringLiteral("/updates/info.txt"), slow);
    {
        CWebUpdateClient client;
        ASSERT_TRUE(client.Start(m_owner, QStringLiteral("eng-us"), &m_configuration));
        ASSERT_TRUE(client.Check());
        EXPECT_FALSE(client.Check()) << "a second check while one runs";
    }
    // Delivers anything still queued, so a late report would be in the list before it is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(posts().empty()) << "a client being destroyed still reported";
}

} // namespace
