// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's part of the web update: starting the downloaded installer once it verifies.
#include "installer/controller/MainWindow.h"

#include "installer/config/TextFormat.h"
#include "installer/controller/InstallRegistry.h"
#include "installer/controller/LanguageCodes.h"
#include "installer/engine/UpdateRestart.h"
#include "installer/payload/PayloadReader.h"
#include "installer/windows/SkinDialog.h"
#include "installer/windows/WebUpdateWnd.h"

namespace {

// Carries a finished download over into a restart of the installer. A restart request arrives as a
// window message, the file is checked against the key that trustedUpdateKey picks, the user is
// told, and the new process starts before this one exits. A failed check or launch discards the
// file, and the requesting window gets a failure message instead.
constexpr std::uint32_t kRestartNotice = 20263;
const QString kBuiltInRestartNotice =
    QStringLiteral("Download complete. Installation needs to restart. Click Ok to continue.");
const QString kUnnamedProduct = QStringLiteral("Installation");
// The key shipped in the payload, trusted unless the machine setting names another.
const QString kShippedKeyFile = QStringLiteral("UpdateKey.pem");
const QString kShippedKeyFolder = QStringLiteral("Resources/Trust/");

} // namespace

QString CMainWindow::GetLanguageCode() const
{
    return LanguageCode(m_uiLanguage);
}

QByteArray CMainWindow::trustedUpdateKey() const
{
    if (m_registry) {
        const QByteArray configured = m_registry->ReadUpdateKey();
        if (!configured.isEmpty())
            return configured;
    }
    ByteVector shipped;
    if (m_reader->ReadFile(kShippedKeyFile, kShippedKeyFolder, shipped) != PayloadResult::Ok)
        return {};
    // The bytes are copied, so the result does not point into the local buffer once this returns.
    return QByteArray(reinterpret_cast<const char*>(shipped.data()), static_cast<qsizetype>(shipped.size()));
}

bool CMainWindow::RestartWithUpdate(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Must come before the notice and the launch: any result but Trusted ends here, so an
    // unverified file is not started.
    if (PrepareVerifiedUpdate(path, trustedUpdateKey()) != trust::TrustResult::Trusted) {
        DiscardDownloadedUpdate(path);
        return false;
    }
    const QString product = GetProductName();
    const QString notice = LanguageText(kRestartNotice);
    Alert(notice.isEmpty() ? kBuiltInRestartNotice : FormatText(notice, {product.isEmpty() ? kUnnamedProduct : product}), 0);
    // A failed launch leaves this installer running, which is why Exit comes only after it.
    if (!m_launcher->Launch(path, UpdateRestartArguments(m_services.arguments))) {
        DiscardDownloadedUpdate(path);
        return false;
    }
    Exit();
    return true;
}

void CMainWindow::handleRestartRequest(WindowMessage& message)
{
    // The cast gives null for a missing payload or one of another type, and such a message is
    // dropped without an answer.
    const auto* request = dynamic_cast<const UpdateRestartRequest*>(message.Payload());
    if (!request || RestartWithUpdate(request->path))
        return;
    // The installer goes on without the update; the panel says the download failed.
    PostWindowMessage(request->sender, UM_DOWNLOAD_FAILED, static_cast<quintptr>(DownloadFailure::NotTrusted));
}
