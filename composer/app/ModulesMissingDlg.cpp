// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ModulesMissingDlg.h"

#include "composer/app/Url.h"
#include "platform/resources/ResourceChain.h"
#include "platform/suite/DialogBuilder.h"
#include "platform/suite/MessageBox.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>

namespace {

// Builds the start-up dialog from the program's own resources and turns each button into a dialog
// result. The constructor decodes the template, fills in the texts and connects the buttons; the
// uninstall and download handlers then try to start another program and end the dialog with
// kStarted or, after a message, with kFailed. The resource chain is held by reference and read
// again in the handlers, so it must outlive the dialog.
constexpr std::uint32_t kTemplate = 310;
constexpr std::uint32_t kCaption = 62103;
constexpr std::uint32_t kMessage = 62100;
constexpr std::uint32_t kUninstallText = 62101;
constexpr std::uint32_t kDownloadText = 62102;
constexpr std::uint32_t kDownloadAddress = 62105;
constexpr std::uint32_t kCancelText = 61262;
constexpr std::uint32_t kFailureCaption = 62000;
constexpr std::uint32_t kNoUninstaller = 62107;
// The uninstaller that the composer's package puts beside the program.
constexpr char kUninstallerName[] = "Zintro_Uninstall";

} // namespace

CModulesMissingDlg::CModulesMissingDlg(const ResourceChain& programResources,
                                       const QString& programFolder, QWidget* parent)
    : QDialog(parent), m_resources(programResources),
      m_uninstaller(QDir(programFolder).filePath(QLatin1String(kUninstallerName)))
{
    if (const auto bytes = programResources.data(restype::kDialog, kTemplate))
        if (const auto dialogTemplate = DialogTemplate::decode(*bytes))
            DialogBuilder::build(*dialogTemplate, *this);
    setWindowTitle(programResources.string(kCaption));
    DialogBuilder::setText(*this, kText, programResources.string(kMessage));
    DialogBuilder::setText(*this, kUninstall, programResources.string(kUninstallText));
    DialogBuilder::setText(*this, kDownload, programResources.string(kDownloadText));
    DialogBuilder::setText(*this, kCancel, programResources.string(kCancelText));

    const auto connectButton = [this](int id, auto slot) {
        // A control that is missing or isn't a button is skipped, so a template that lacks one
        // leaves that action unconnected.
        if (auto* button = qobject_cast<QAbstractButton*>(DialogBuilder::control(*this, id)))
            connect(button, &QAbstractButton::clicked, this, slot);
    };
    connectButton(kUninstall, [this] { onUninstall(); });
    connectButton(kDownload, [this] { onDownload(); });
    connectButton(kCancel, [this] { done(kCancelled); });
}

void CModulesMissingDlg::onUninstall()
{
    // Checked at the click, not in the constructor, so the file's present state counts. A missing
    // file, one that can't be executed and a failed start all end in the same message. The
    // absolute path keeps a bare file name from being searched for in PATH.
    const QFileInfo uninstaller(m_uninstaller);
    // Started as a program of its own, never through a shell, so its path is only a path.
    if (uninstaller.isFile() && uninstaller.isExecutable() &&
        QProcess::startDetached(uninstaller.absoluteFilePath(), {})) {
        done(kStarted);
        return;
    }
    SystemMessageBox(this, m_resources.string(kNoUninstaller), m_resources.string(kFailureCaption),
                     mb::kIconStop | mb::kOk);
    done(kFailed);
}

void CModulesMissingDlg::onDownload()
{
    // Cleared first so that the message can't show a code left by an earlier call; it shows 0 when
    // Open fails without setting errno.
    errno = 0;
    if (CURL().Open(m_resources.string(kDownloadAddress))) {
        done(kStarted);
        return;
    }
    // The skin is not set up this early: the plain box it is.
    SystemMessageBox(this,
                     QStringLiteral("Unable to launch web browser process! Error code: %1.").arg(errno),
                     m_resources.string(kFailureCaption), mb::kOk);
    done(kFailed);
}
