// SPDX-License-Identifier: GPL-3.0-or-later
// Reply and forward, the address fields, sending's precondition, export of the files and preview.
#include "message/document/MMSController.h"

#include "message/document/DocumentViews.h"
#include "message/document/EditingWindows.h"
#include "message/document/ErrorReporting.h"
#include "message/document/FileDialogs.h"
#include "message/document/UserInterface.h"
#include "message/document/WaitCursor.h"
#include "message/document/internal/FolderFiles.h"
#include "message/media/FileErrorCause.h"
#include "message/mms/MMSHeader.h"
#include "message/smil/SmilXmlFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>

namespace {

enum TextId : std::uint32_t {
    kDiskFull = 61254,
    kExportFolderTitle = 61294,
    kReplaceTarget = 61295, // "%s" is the target
    kTargetDenied = 61296,
    kCopyFailed = 61297,
    kNothingToExport = 61298,
};

constexpr QSize kNoLayoutScreen{100, 100};
constexpr qint64 kCopyChunk = 64 * 1024;

// Copies `source` to `target`: without `overwrite` only to a name that nothing holds yet (a link
// planted there is not followed), with it by replacing the target whole.
FileErrorCause copyForExport(const QString& source, const QString& target, bool overwrite)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return fileErrorCause(from, false);
    // The save file would write through a link; the link itself is what gets replaced.
    if (overwrite && QFileInfo(target).isSymLink() && !QFile::remove(target))
        return FileErrorCause::AccessDenied;
    QSaveFile to(target);
    QFile fresh(target);
    QFileDevice& out = overwrite ? static_cast<QFileDevice&>(to) : fresh;
    if (!out.open(overwrite ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::NewOnly))
        return fileErrorCause(out, true);
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kCopyChunk);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            const FileErrorCause cause = out.error() != QFileDevice::NoError ? fileErrorCause(out, true)
                                                                            : FileErrorCause::HardIO;
            if (!overwrite)
                fresh.remove();
            return cause;
        }
    }
    if (overwrite ? to.commit() : fresh.flush())
        return FileErrorCause::None;
    const FileErrorCause cause = fileErrorCause(out, true);
    if (!overwrite)
        fresh.remove();
    return cause == FileErrorCause::None ? FileErrorCause::HardIO : cause;
}

bool targetTaken(const QString& target)
{
    const QFileInfo info(target);
    return info.exists() || info.isSymLink();
}

} // namespace

// --- reply and forward

void CMMSController::MakeReply(bool all)
{
    m_received = false;
    // The views take the reply's addresses from the header while it still names the sender.
    NotifyViews(nullptr, all ? UpdateHint::ReplyAll : UpdateHint::Reply, nullptr);
    m_header->SetFrom(QString());
    SetModifiedFlag(true);
    m_phoneItem.folderType = 0;
}

void CMMSController::MakeForward()
{
    m_received = false;
    NotifyViews(nullptr, UpdateHint::Forward, nullptr);
    m_header->SetFrom(QString());
    SetModifiedFlag(true);
    m_phoneItem.folderType = 0;
}

bool CMMSController::HasSender() const
{
    return m_header && !m_header->GetFrom().isEmpty();
}

void CMMSController::GetAddressFields(QString& to, QString& cc, QString& from) const
{
    if (!m_header)
        return;
    QStringList addresses;
    int index = 0;
    while (const auto address = m_header->GetNextTo(index))
        addresses << *address;
    to += addresses.join(QLatin1Char(';'));
    addresses.clear();
    index = 0;
    while (const auto address = m_header->GetNextCc(index))
        addresses << *address;
    cc += addresses.join(QLatin1Char(';'));
    from = m_header->GetFrom();
}

bool CMMSController::CanSend()
{
    const auto fields = m_services.views ? m_services.views->activeViewFields() : std::nullopt;
    return fields && !m_received && !(fields->to.isEmpty() && fields->cc.isEmpty()) && !HasNoMedia();
}

void CMMSController::FocusAddressView(bool press)
{
    if (press && m_services.editing)
        m_services.editing->pressRecipientButton();
}

QString CMMSController::GetViewSubject() const
{
    const auto fields = m_services.views ? m_services.views->activeViewFields() : std::nullopt;
    return fields ? fields->subject : QString();
}

// --- export and preview

void CMMSController::ExportAttachments()
{
    QStringList names;
    m_mediaList.clear();
    CollectMediaElements(nullptr);
    for (const CElement* element : m_mediaList) {
        const QString src = element->GetAttribute(ElementAttribute::Src);
        if (!src.isEmpty() && !names.contains(src))
            names << src;
    }
    m_mediaList.clear();
    UserInterface* ui = m_services.ui;
    // Always a presentation written now: one from an earlier save would not match the pages.
    if (GetCurrentLayout()) {
        QByteArray text;
        const NewFile smil = CSmilXmlFile(*this).Write(GetCurrentLayout(), text) == SmilFileResult::Ok
            ? writeNewFile(TemporaryFolder(), QStringLiteral("Msg"), QStringLiteral("SMIL"), text)
            : NewFile{{}, EIO};
        if (!smil.ok()) {
            if (ui)
                ShowMessageError(*ui, smil.error, QStringLiteral("Msg.SMIL"));
            return;
        }
        m_smilName = smil.name;
        names << smil.name;
    }

    if (names.isEmpty()) {
        if (ui)
            ui->messageBox(ui->text(kNothingToExport), mb::kIconStop | mb::kOk);
        return;
    }
    const std::optional<QStringList> chosen = m_services.editing ? m_services.editing->chooseAttachments(names)
                                                                 : std::nullopt;
    if (!chosen || !m_services.fileDialogs)
        return;
    const std::optional<QString> folder = m_services.fileDialogs->askFolder(ui ? ui->text(kExportFolderTitle) : QString());
    if (!folder || folder->isEmpty() || !QFileInfo(*folder).isDir())
        return;
    const QString temp = TemporaryFolder();
    for (const QString& name : *chosen) {
        if (!names.contains(name))
            continue; // only what was offered
        if (!CopyFileWithPrompts(temp + name, QDir(*folder).filePath(name)))
            return;
    }
}

bool CMMSController::CopyFileWithPrompts(const QString& source, const QString& target)
{
    UserInterface* ui = m_services.ui;
    const auto ask = [ui](std::uint32_t id, const QString& name, unsigned buttons) {
        return ui ? ui->messageBox(formatWithName(ui->text(id), name), buttons | mb::kIconStop) : int(mb::Cancel);
    };
    FileErrorCause cause = copyForExport(source, target, false);
    if (cause == FileErrorCause::None)
        return true;
    if (targetTaken(target)) {
        const int answer = ask(kReplaceTarget, target, mb::kYesNoCancel);
        if (answer == mb::Cancel)
            return false;
        if (answer == mb::No)
            return true;
        cause = copyForExport(source, target, true);
        if (cause == FileErrorCause::None)
            return true;
    }
    switch (cause) {
    case FileErrorCause::AccessDenied:
        ask(kTargetDenied, target, mb::kOk);
        return true;
    case FileErrorCause::DiskFull:
        ask(kDiskFull, target, mb::kOk);
        return false;
    default:
        return ask(kCopyFailed, target, mb::kYesNo) == mb::Yes;
    }
}

void CMMSController::Preview()
{
    std::optional<QString> message;
    {
        const WaitCursorScope wait(m_services.waitCursor);
        message = MakeTempMessage();
    }
    if (!message || !m_services.editing)
        return;
    const CSmilLayout* layout = GetCurrentLayout();
    const CRootLayout* root = layout ? layout->GetRootLayout() : nullptr;
    const QSize screen = root ? QSize(root->GetWidth(), root->GetHeight()) : kNoLayoutScreen;
    m_services.editing->preview(*message, screen, GetEngineClient(3));
}
