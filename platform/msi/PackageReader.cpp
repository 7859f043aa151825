// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/PackageReader.h"

#include "platform/msi/internal/ArchiveHandles.h"

#include <QFile>

namespace msi {

namespace {

// Streams a package archive through libarchive from front to back, without unpacking it to disk.
// open() takes the first entry, which must be the manifest, parses it and leaves the archive
// placed behind it; nextFile() then steps through the entries, and readData() reads the content of
// the one it stopped at. These calls share the archive handle, the manifest and the error text,
// and a set error text stops nextFile() until open() clears it.
const char kManifestEntry[] = "manifest.json";
const QString kFilesPrefix = QStringLiteral("files/");
// The manifest of a package with the largest allowed number of files stays well below this.
constexpr la_int64_t kMaxManifestBytes = 64 * 1024 * 1024;

} // namespace

struct PackageReader::Archive {
    internal::ReadArchivePtr handle;
};

// Defined here and not in the header because unique_ptr needs the complete Archive type to destroy
// it.
PackageReader::PackageReader() = default;
PackageReader::~PackageReader() = default;

// Starts from a fresh Archive each time, so a reader can be opened again. Only zip without an
// outer compression filter is enabled, so other archive formats are refused.
bool PackageReader::openArchive(const QString& path)
{
    m_archive = std::make_unique<Archive>();
    m_archive->handle.reset(archive_read_new());
    archive* a = m_archive->handle.get();
    archive_read_support_format_zip(a);
    archive_read_support_filter_none(a);
    return archive_read_open_filename(a, QFile::encodeName(path).constData(), 64 * 1024) == ARCHIVE_OK;
}

PackageReader::OpenResult PackageReader::open(const QString& path)
{
    m_path = path;
    m_error.clear();
    if (!QFile::exists(path) || !openArchive(path)) {
        m_error = QStringLiteral("cannot open the package ") + path;
        return OpenResult::CannotOpen;
    }
    archive* a = m_archive->handle.get();
    archive_entry* entry = nullptr;
    if (archive_read_next_header(a, &entry) != ARCHIVE_OK
        || qstrcmp(archive_entry_pathname(entry), kManifestEntry) != 0) {
        m_error = QStringLiteral("the package does not start with its manifest");
        return OpenResult::NotAPackage;
    }
    const la_int64_t size = archive_entry_size(entry);
    // The size decides how much is allocated next, so it is bounded first. An entry whose size the
    // archive does not state reads as 0 and is refused with the empty ones.
    if (size <= 0 || size > kMaxManifestBytes) {
        m_error = QStringLiteral("manifest size out of range");
        return OpenResult::NotAPackage;
    }
    QByteArray json(qsizetype(size), Qt::Uninitialized);
    // A short read counts as a failure, since the uninitialised rest of the buffer would otherwise
    // reach the parser.
    if (archive_read_data(a, json.data(), size_t(size)) != la_ssize_t(size)) {
        m_error = QStringLiteral("cannot read the manifest");
        return OpenResult::NotAPackage;
    }
    QString why;
    auto manifest = PackageManifest::fromJson(json, &why);
    if (!manifest) {
        m_error = why;
        return OpenResult::NotAPackage;
    }
    // Replaced only on success: after a failed open(), manifest() still returns what it held
    // before.
    m_manifest = std::move(*manifest);
    return OpenResult::Ok;
}

const PackageFile* PackageReader::nextFile()
{
    if (!m_archive || hasError())
        return nullptr;
    archive* a = m_archive->handle.get();
    archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(a, &entry);
        if (status == ARCHIVE_EOF)
            return nullptr;
        // Anything other than ARCHIVE_OK ends the reading, libarchive's warnings included.
        if (status != ARCHIVE_OK) {
            m_error = QString::fromLocal8Bit(archive_error_string(a));
            return nullptr;
        }
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        if (!name.startsWith(kFilesPrefix))
            continue;
        // "files/bin/app" is looked up as "bin/app". For a name that is not listed the loop asks
        // for the next header, which skips the content.
        if (const PackageFile* file = m_manifest.findFile(name.mid(kFilesPrefix.size())))
            return file;
    }
}

std::int64_t PackageReader::readData(char* buffer, std::int64_t size)
{
    if (!m_archive)
        return -1;
    const la_ssize_t read = archive_read_data(m_archive->handle.get(), buffer, size_t(size));
    if (read < 0) {
        // Setting the text makes hasError() true, so the next nextFile() returns null and does not
        // read on after a broken entry.
        m_error = QString::fromLocal8Bit(archive_error_string(m_archive->handle.get()));
        return -1;
    }
    return read;
}

} // namespace msi
