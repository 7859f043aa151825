// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/PackageBuilder.h"

#include "platform/msi/internal/ArchiveHandles.h"
#include "platform/msi/internal/Sha256.h"

#include <QFile>

#include <filesystem>

namespace msi {

namespace {

// Collects files in memory and writes them as a zip archive with libarchive. addFile records a
// manifest entry and keeps the bytes beside it; write then stores manifest.json first and each
// file under "files/", all through addEntry. The archive grows under a ".part" name and takes its
// final name only after it has been closed without error.
bool addEntry(archive* a, const QByteArray& name, const QByteArray& content, int permissions)
{
    internal::ArchiveEntryPtr entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), name.constData());
    archive_entry_set_size(entry.get(), content.size());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), permissions);
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK)
        return false;
    // An empty file is complete with its header alone. Otherwise a short write counts as failure.
    return content.isEmpty()
        || archive_write_data(a, content.constData(), size_t(content.size())) == la_ssize_t(content.size());
}

} // namespace

PackageBuilder::PackageBuilder(PackageManifest header)
    : m_manifest(std::move(header))
{
    // m_contents starts empty, so files already listed in the header would have no bytes and would
    // shift the index that pairs the two lists.
    m_manifest.files.clear();
    m_manifest.postInstall.clear();
    m_manifest.preUninstall.clear();
}

void PackageBuilder::addFile(const QString& path, const QByteArray& content, const QString& component,
                             bool executable)
{
    PackageFile file;
    file.path = path;
    // Component codes are stored in upper case, whatever case the caller used.
    file.component = component.toUpper();
    file.size = content.size();
    file.sha256 = internal::Sha256::hexDigest(content);
    file.executable = executable;
    // Both lists must grow together, because write finds the bytes of files[i] at m_contents[i].
    m_manifest.files.append(file);
    m_contents.append(content);
}

bool PackageBuilder::write(const QString& path, QString* error) const
{
    const QString temporary = path + QStringLiteral(".part");
    internal::WriteArchivePtr handle(archive_write_new());
    archive* a = handle.get();
    bool ok = archive_write_set_format_zip(a) == ARCHIVE_OK
        && archive_write_open_filename(a, QFile::encodeName(temporary).constData()) == ARCHIVE_OK
        && addEntry(a, "manifest.json", m_manifest.toJson(), 0644);
    for (qsizetype i = 0; ok && i < m_manifest.files.size(); ++i) {
        const PackageFile& file = m_manifest.files[i];
        ok = addEntry(a, "files/" + file.path.toUtf8(), m_contents[i], file.executable ? 0755 : 0644);
    }
    // The error text belongs to the archive handle, so it has to be copied before the handle is
    // released.
    if (!ok && error)
        *error = QString::fromLocal8Bit(archive_error_string(a));
    // Closing writes the zip's central directory and can itself fail. It stands first in the
    // condition so that it also runs after an earlier failure.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    handle.reset();
    if (ok) {
        std::error_code renameError;
        // On POSIX systems the rename replaces an existing package in one step, so a reader sees
        // either the old file or the complete new one.
        std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(path).toStdString(),
                                renameError);
        ok = !renameError;
        if (!ok && error)
            *error = QStringLiteral("cannot rename to ") + path;
    }
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

} // namespace msi
