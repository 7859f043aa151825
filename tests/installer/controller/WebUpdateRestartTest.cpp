// SPDX-License-Identifier: GPL-3.0-or-later
// From the welcome page's update check to the start of the downloaded installer, against a
// loopback server started by each test.
#include "installer/engine/WebUpdateMessages.h"
#include "installer/pages/WelcomePage.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WebUpdateWnd.h"
#include "platform/registry/Registry.h"
#include "platform/trust/Signing.h"
#include "tests/installer/config/Utf16Text.h"
#include "tests/installer/controller/ControllerFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using controllertest::ControllerFixture;
using testsupport::LoopbackHttpServer;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// One recorded call of Launch. The executable flag is stored with it because the file's
// permissions matter at the moment of the start.
struct Started {
    QString program;
    QStringList arguments;
    bool executable = false;
};

class LaunchRecorder : public ProgramLauncher {
public:
    // The launcher is handed over to the controller, so it writes to a shared log that the test
    // can still read after the controller has gone.
    explicit LaunchRecorder(std::shared_ptr<std::vector<Started>> log) : m_log(std::move(log)) {}
    bool RunAndWait(const QString&, std::chrono::milliseconds) override { return true; }
    void KillRunning() override {}
    bool Launch(const QString& program, const QStringList& arguments) override
    {
        m_log->push_back({program, arguments, QFileInfo(program).isExecutable()});
        return true;
    }

private:
    std::shared_ptr<std::vector<Started>> m_log;
};

// Makes a copy, so the result stays valid after the temporary vector passed in is destroyed.
QByteArray bytesOf(const ByteVector& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

// Gives each test a server, a trusted and a foreign key pair, and a temporary folder of its own,
// then starts a controller on the welcome page with a launcher that only records.
class WebUpdateRestart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_fixture.isReady());
        ASSERT_TRUE(m_server.isListening());
        const auto ours = trust::GenerateKeyPair();
        const auto theirs = trust::GenerateKeyPair();
        ASSERT_TRUE(ours && theirs);
        m_ours = *ours;
        m_theirs = *theirs;
        // The key "shipped" in the loose payload, as the build puts it into the bundle.
        ASSERT_TRUE(writeFile(m_fixture.folder() + QStringLiteral("/Resources/Trust/UpdateKey.pem"), m_ours.publicPem));
        // The server's address is known only at run time, so the section is filled in here and not
        // kept as a fixed text.
        const QString webUpdate = QStringLiteral("\n[WEB UPDATE]\nServer=%1/updates\nFileName=info.txt\nTimeout=5000\n")
                                      .arg(m_server.url());
        ASSERT_TRUE(m_fixture.writePayload({{QStringLiteral("Z")}}, webUpdate));
        m_temp = m_fixture.folder() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(m_temp));
        // Qt takes its temporary folder from TMPDIR on Unix, so downloads land in the test's
        // folder and leftInTemp can find them. It must be set before a controller is created.
        qputenv("TMPDIR", QFile::encodeName(m_temp));
        m_server.setReply(QStringLiteral("/updates/info.txt"),
                          {200, bytesOf(configtest::utf16File(
                                    QStringLiteral("VERSION=1.1.0\nFILE=setup.bin\nSERVER=%1/files\n").arg(m_server.url()))),
                           true, -1, std::chrono::milliseconds(0), -1});
    }
    // m_server is declared after m_fixture and is therefore destroyed first. Ending the controller
    // here makes sure it does not outlive the server it talks to.
    void TearDown() override
    {
        m_fixture.destroy();
        qunsetenv("TMPDIR");
    }

    // An installer of 20 kB signed with `key`, served as the update.
    void serveUpdate(const QByteArray& privateKey, bool tamper = false)
    {
        const QString plain = m_fixture.folder() + QStringLiteral("/update.plain");
        const QString signedFile = m_fixture.folder() + QStringLiteral("/update.signed");
        ASSERT_TRUE(writeFile(plain, QByteArray(20000, 'u')));
        ASSERT_EQ(trust::SignFile(plain, signedFile, privateKey), trust::TrustResult::Trusted);
        QByteArray bytes = readFile(signedFile);
        // Replaces a single byte after signing. The length stays the same, so only the check of
        // the signature can notice the change.
        if (tamper)
            bytes[100] = 'v';
        m_served = bytes;
        m_server.setReply(QStringLiteral("/files/setup.bin"), {200, bytes, true, -1, std::chrono::milliseconds(0), -1});
    }

    // Each call brings a new recorder, but all of them write to the same log, so m_launches covers
    // every controller started within a test.
    CMainWindow& start(const QStringList& arguments)
    {
        CMainWindow& controller = m_fixture.create(arguments, std::make_unique<LaunchRecorder>(m_launches));
        controller.Initialize();
        return controller;
    }

    // Looked up anew each time, since a test may destroy the controller and start another. Gives
    // null when page 1 is not a WelcomePage.
    CWebUpdateWnd* panel() const
    {
        auto* welcome = dynamic_cast<WelcomePage*>(m_fixture.controller()->GetPage(1));
        return welcome ? welcome->GetWebUpdatePanel() : nullptr;
    }

    // A panel that does not exist yet counts as not being in the state, so waiting may begin
    // before the page has built it.
    bool waitForState(WebUpdatePanelState state)
    {
        return m_fixture.spinUntil([&] { return panel() && panel()->GetState() == state; });
    }

    // Uses the panel without a null check, so it may be called only after waitForState has
    // succeeded.
    void pressPanelButton() const
    {
        SendWindowMessage(panel()->GetHandle(), wm::Command, MakeWParam(CWebUpdateWnd::kButtonId, kButtonClicked));
    }

    // Lists the entries and, for folders, what is directly in them. An empty download folder left
    // behind is reported as well.
    QStringList leftInTemp() const
    {
        QStringList left;
        for (const QFileInfo& entry : QDir(m_temp).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            left << entry.fileName() << QDir(entry.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        return left;
    }

    ControllerFixture m_fixture;
    LoopbackHttpServer m_server;
    trust::KeyPair m_ours;
    trust::KeyPair m_theirs;
    QByteArray m_served;
    QString m_temp;
    std::shared_ptr<std::vector<Started>> m_launches = std::make_shared<std::vector<Started>>();
};

// Covers the whole way: the info file offers 1.1.0, the button starts the download, the signature
// is verified, the alert is confirmed, and the new installer is launched before this one closes.
TEST_F(WebUpdateRestart, NewerInstallerIsDownloadedVerifiedAndStartedWithTheOwnOptions)
{
    serveUpdate(m_ours.privatePem);
    start({QStringLiteral("/DISABLE=AUTORUN")});
    ASSERT_TRUE(waitForState(WebUpdatePanelState::UpdateAvailable)) << "no update offered";
    pressPanelButton();
    ASSERT_TRUE(m_fixture.spinUntil([&] { return m_fixture.closed; })) << "the installer did not restart";

    ASSERT_EQ(m_launches->size(), 1u);
    const Started& launch = m_launches->front();
    EXPECT_EQ(QFileInfo(launch.program).fileName(), QStringLiteral("setup.bin"));
    EXPECT_TRUE(launch.program.startsWith(m_temp + QStringLiteral("/installer-update-")));
    // The options of the running installer are passed on unchanged and in front, and the one for
    // WEBUPDATE is appended.
    EXPECT_EQ(launch.arguments, (QStringList{QStringLiteral("/DISABLE=AUTORUN"), QStringLiteral("/DISABLE=\"WEBUPDATE\"")}));
    EXPECT_TRUE(launch.executable);
    // The started file must be the complete download including its signature, and it must still be
    // on disk after this installer has closed.
    EXPECT_EQ(readFile(launch.program), m_served);
    ASSERT_FALSE(m_fixture.alerts.empty());
    EXPECT_EQ(m_fixture.alerts.back().text,
              QStringLiteral("Download complete. The Package Z installation needs to restart. Click OK to continue."));
    // The exact list also shows that neither file was requested twice.
    EXPECT_EQ(m_server.requests(), (QStringList{QStringLiteral("/updates/info.txt"), QStringLiteral("/files/setup.bin")}));
}

// Both files are properly formed and signed. One fails because of the key and the other because of
// its content, and both must end in the same state.
TEST_F(WebUpdateRestart, FileThatDoesNotVerifyIsNotStartedAndTheWizardGoesOn)
{
    const struct {
        const char* label;
        QByteArray key;
        bool tamper;
    } cases[] = {
        {"signed by another key", m_theirs.privatePem, false},
        {"changed after signing", m_ours.privatePem, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_server.setReply(QStringLiteral("/files/setup.bin"), {});
        serveUpdate(c.key, c.tamper);
        start({});
        ASSERT_TRUE(waitForState(WebUpdatePanelState::UpdateAvailable));
        pressPanelButton();
        ASSERT_TRUE(waitForState(WebUpdatePanelState::DownloadFailed)) << "the refusal did not reach the panel";
        EXPECT_TRUE(m_launches->empty()) << "a file that does not verify was started";
        EXPECT_FALSE(m_fixture.closed);
        EXPECT_EQ(panel()->GetStatusText(), QStringLiteral("Downloading failed."));
        EXPECT_EQ(leftInTemp(), QStringList()) << "the refused download stayed on disk";
        // Waits instead of checking once, because the button may be enabled a little later than
        // the panel changes its state.
        ASSERT_TRUE(m_fixture.spinUntil([&] {
            return m_fixture.controller()->GetPage(1)->GetButton(kNextButton)->GetState() != kButtonDisabled;
        })) << "Next stays disabled after the refusal";
        // Removes the old controller before the next round, so that panel() cannot find a page
        // already in the failed state.
        m_fixture.destroy();
    }
}

// A key in the machine's registry replaces the shipped one and is not added to it, so an update
// signed with the shipped key is refused as soon as the setting exists.
TEST_F(WebUpdateRestart, MachineSettingNamesTheTrustedKey)
{
    CMainWindow& controller = start({});
    // mkdtemp creates the folder with access for its owner only and writes the final name over the
    // X characters, which is why the pattern must be a modifiable buffer.
    const auto privateFolder = [&]() -> QString {
        QByteArray pattern = QFile::encodeName(m_temp + QStringLiteral("/installer-update-XXXXXX"));
        return QFile::decodeName(::mkdtemp(pattern.data()));
    };
    // Every call makes a new folder, so the second update does not depend on what happened to the
    // folder of the refused one.
    const auto signedUpdate = [&](const QByteArray& key) -> QString {
        const QString folder = privateFolder();
        const QString plain = m_fixture.folder() + QStringLiteral("/plain");
        writeFile(plain, QByteArray(2000, 'p'));
        trust::SignFile(plain, folder + QStringLiteral("/setup.bin"), key);
        return folder + QStringLiteral("/setup.bin");
    };

    RegKey key;
    ASSERT_EQ(RegKey::create(RegHive::LocalMachine, QStringLiteral("SOFTWARE\\Testmaker\\Installer"), key), RegResult::Success);
    ASSERT_EQ(key.setValue(QStringLiteral("UpdateKey"), RegValue::string(QString::fromUtf8(m_theirs.publicPem))),
              RegResult::Success);
    EXPECT_FALSE(controller.RestartWithUpdate(signedUpdate(m_ours.privatePem))) << "the shipped key still counted";
    // A refusal deletes the folder along with the file, since an empty folder would still be
    // listed.
    EXPECT_EQ(leftInTemp(), QStringList());
    EXPECT_TRUE(controller.RestartWithUpdate(signedUpdate(m_theirs.privatePem)));
    ASSERT_EQ(m_launches->size(), 1u);
}

// Each refusal is isolated: the first file has a valid signature but a bad folder, the second a
// proper folder but no key to verify it with.
TEST_F(WebUpdateRestart, RefusesFilesOutsideAPrivateFolderAndWithoutAKey)
{
    CMainWindow& controller = start({});
    const QString plain = m_fixture.folder() + QStringLiteral("/plain");
    ASSERT_TRUE(writeFile(plain, QByteArray(2000, 'p')));

    // A folder that others may write: the file could be swapped between the check and the start.
    const QString shared = m_temp + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    // Set explicitly because mkpath is subject to the umask, which normally takes away write
    // access for others.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    ASSERT_EQ(trust::SignFile(plain, shared + QStringLiteral("/setup.bin"), m_ours.privatePem), trust::TrustResult::Trusted);
    EXPECT_FALSE(controller.RestartWithUpdate(shared + QStringLiteral("/setup.bin")));

    // No key shipped and none set: nothing verifies.
    ASSERT_TRUE(QFile::remove(m_fixture.folder() + QStringLiteral("/Resources/Trust/UpdateKey.pem")));
    // The name and permissions match those of a real download folder, so the missing key is the
    // only reason left to refuse. The key was removed after the controller started, so one read
    // earlier must not count either.
    QByteArray pattern = QFile::encodeName(m_temp + QStringLiteral("/installer-update-XXXXXX"));
    const QString folder = QFile::decodeName(::mkdtemp(pattern.data()));
    ASSERT_EQ(trust::SignFile(plain, folder + QStringLiteral("/setup.bin"), m_ours.privatePem), trust::TrustResult::Trusted);
    EXPECT_FALSE(controller.RestartWithUpdate(folder + QStringLiteral("/setup.bin")));
    // An empty path must be refused like any other file that cannot be verified.
    EXPECT_FALSE(controller.RestartWithUpdate(QString()));
    EXPECT_TRUE(m_launches->empty());
}

} // namespace
