// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/PayloadReader.h"

#include "installer/payload/PayloadEvent.h"
#include "installer/payload/internal/ItemName.h"
#include "installer/payload/internal/PayloadArchive.h"
#include "installer/payload/internal/TargetFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

using payload::PayloadArchive;
using payload::TargetFile;

QString withTrailingSlash(const QString& path)
{
    QString folder = payload::normalizeSeparators(path);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

std::filesystem::path toFsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Creates a folder and its parents; the error of the first level that could not be made.
std::error_code makeFolders(const QString& path)
{
    std::error_code error;
    const std::filesystem::path folder = toFsPath(path);
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    return error;
}

// Creates the folders of `relativeFolder` below `top` one level at a time. A level that is a
// link is refused rather than followed, so that no payload file lands outside the target; the
// target folder itself may be a link.
std::error_code makeFoldersBelow(const QString& top, const QString& relativeFolder)
{
    std::filesystem::path level = toFsPath(top);
    for (const QString& part : payload::normalizeSeparators(relativeFolder).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        level /= toFsPath(part);
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(level, error);
        if (std::filesystem::is_symlink(status))
            return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        if (std::filesystem::is_directory(status))
            continue;
        if (std::filesystem::exists(status))
            return std::make_error_code(std::errc::not_a_directory);
        if (!std::filesystem::create_directory(level, error) && error)
            return error;
    }
    return {};
}

// The folder part of a relative item name ("a/b/c.png" gives "a/b").
QString folderOf(const QString& relative)
{
    const QString normalized = payload::normalizeSeparators(relative);
    const qsizetype slash = normalized.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : normalized.left(slash);
}

// "Not found" is the one folder failure with its own code; a link in the way, a full disk or
// a denied folder are "any other failure".
PayloadResult folderFailure(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory
        ? PayloadResult::PathNotFound
        : PayloadResult::Failed;
}

// The copy errors that loose-file mode takes as "the file is there already".
bool isTolerableCopyError(const std::error_code& error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted
        || error == std::errc::file_exists || error == std::errc::text_file_busy;
}

QString runningProgramFile()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QString() : QFile::decodeName(QByteArray::fromStdString(self.string()));
}

PayloadResult writeWhole(const QString& targetFile, const void* data, std::size_t size)
{
    TargetFile file(targetFile);
    if (const PayloadResult created = file.create(); created != PayloadResult::Ok)
        return created;
    if (size > 0 && file.write(data, size, 0) != PayloadResult::Ok)
        return PayloadResult::WriteFailed;
    return file.commit();
}

// Copies a loose file, keeping an existing target unless `overwrite`.
std::error_code copyFile(const QString& source, const QString& target, bool overwrite)
{
    std::error_code error;
    if (!overwrite && std::filesystem::exists(toFsPath(target), error))
        return std::make_error_code(std::errc::file_exists);
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return std::make_error_code(input.exists() ? std::errc::permission_denied
                                                   : std::errc::no_such_file_or_directory);
    const QByteArray bytes = input.readAll();
    switch (writeWhole(target, bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
    case PayloadResult::Ok:
        return {};
    case PayloadResult::PathNotFound:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    default:
        return std::make_error_code(std::errc::io_error);
    }
}

} // namespace

CPayloadReader::CPayloadReader() = default;

CPayloadReader::~CPayloadReader()
{
    stopWorker();
}

PayloadResult CPayloadReader::Open(QObject* receiver)
{
    return Open(runningProgramFile(), receiver);
}

PayloadResult CPayloadReader::Open(const QString& programFile, QObject* receiver)
{
    if (m_mode == Mode::Archive)
        return PayloadResult::Ok;
    m_programFolder = withTrailingSlash(QFileInfo(programFile).absolutePath());
    PayloadArchive::OpenStatus status = PayloadArchive::OpenStatus::NoMarker;
    m_archive = PayloadArchive::open(programFile, status);
    m_mode = status == PayloadArchive::OpenStatus::Opened ? Mode::Archive
        : status == PayloadArchive::OpenStatus::Damaged   ? Mode::Broken
                                                          : Mode::Loose;
    m_receiver = receiver;
    startWorker();
    switch (m_mode) {
    case Mode::Archive:
        return PayloadResult::Ok;
    case Mode::Loose:
        return PayloadResult::NoPayload;
    default:
        return PayloadResult::Failed;
    }
}

void CPayloadReader::SetTargetFolder(const QString& path)
{
    m_targetFolder = withTrailingSlash(path);
    if (!m_targetFolder.isEmpty())
        CreateDirectoryTree(m_targetFolder);
    m_targetIsProgramFolder = !m_targetFolder.isEmpty() && m_targetFolder == m_programFolder;
}

PayloadResult CPayloadReader::ReadFile(const QString& name, const QString& folder, ByteVector& out)
{
    const QString relative = payload::joinRelative(folder, name);
    if (name.isEmpty() || m_mode == Mode::Closed || m_mode == Mode::Broken)
        return PayloadResult::Failed;
    // Checked before anything is opened: a configured name must not reach outside the folders.
    if (!payload::isSafeRelativeName(relative))
        return PayloadResult::Failed;
    if (m_mode == Mode::Archive) {
        std::lock_guard lock(m_archiveLock);
        return m_archive->readByName(relative, out);
    }

    QFile file(m_programFolder + relative);
    if (!file.open(QIODevice::ReadOnly))
        return PayloadResult::NotFound;
    const QByteArray bytes = file.readAll();
    out.insert(out.end(), bytes.begin(), bytes.end());
    if (m_targetFolder.isEmpty() || m_targetIsProgramFolder)
        return PayloadResult::Ok;
    const QString targetFile = m_targetFolder + relative;
    if (makeFoldersBelow(m_targetFolder, folderOf(relative)))
        return PayloadResult::WriteFailed;
    const std::error_code error = copyFile(file.fileName(), targetFile, true);
    return !error || isTolerableCopyError(error) ? PayloadResult::Ok : PayloadResult::WriteFailed;
}

PayloadResult CPayloadReader::ReadItem(const QString& name, ByteVector& out)
{
    if (m_mode != Mode::Archive)
        return m_mode == Mode::Loose ? PayloadResult::Ok : PayloadResult::Failed;
    if (name.isEmpty())
        return PayloadResult::Failed;
    std::lock_guard lock(m_archiveLock);
    return m_archive->readByName(name, out);
}

bool CPayloadReader::FileExists(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

PayloadResult CPayloadReader::ExtractFile(const QString& name, const QString& folder, bool overwrite)
{
    if (m_targetFolder.isEmpty())
        return PayloadResult::NoTargetFolder;
    const QString relative = payload::joinRelative(folder, name);
    if (name.isEmpty() || !payload::isSafeRelativeName(relative) || m_mode == Mode::Closed
        || m_mode == Mode::Broken)
        return PayloadResult::Failed;

    const QString targetFile = m_targetFolder + relative;
    if (const std::error_code error = makeFoldersBelow(m_targetFolder, folderOf(relative)))
        return folderFailure(error);
    if (!overwrite && QFileInfo::exists(targetFile))
        return PayloadResult::TargetExists;

    if (m_mode == Mode::Archive)
        return extractFromArchive(relative, targetFile);
    if (m_targetIsProgramFolder)
        return PayloadResult::Ok; // the file already lies there
    return copyLooseFile(relative, targetFile, overwrite);
}

PayloadResult CPayloadReader::extractFromArchive(const QString& relative, const QString& targetFile)
{
    ByteVector bytes;
    {
        std::lock_guard lock(m_archiveLock);
        if (const PayloadResult read = m_archive->readByName(relative, bytes); read != PayloadResult::Ok)
            return read;
    }
    return writeWhole(targetFile, bytes.data(), bytes.size());
}

PayloadResult CPayloadReader::copyLooseFile(const QString& relative, const QString& targetFile,
                                            bool overwrite) const
{
    const QString source = m_programFolder + relative;
    const std::error_code error = copyFile(source, targetFile, overwrite);
    if (error == std::errc::no_such_file_or_directory && !QFileInfo::exists(source))
        return PayloadResult::NotFound;
    return !error || isTolerableCopyError(error) ? PayloadResult::Ok : PayloadResult::WriteFailed;
}

PayloadResult CPayloadReader::QueueExtract(const QString& name, const QString& folder, bool overwrite)
{
    if (name.isEmpty())
        return PayloadResult::Failed;
    if (m_targetFolder.isEmpty())
        return PayloadResult::NoTargetFolder;
    if (!overwrite && QFileInfo::exists(m_targetFolder + payload::joinRelative(folder, name)))
        return PayloadResult::TargetExists;
    {
        std::lock_guard lock(m_workerLock);
        m_request = Request{name, folder, overwrite};
        m_requestPending = true;
    }
    m_workerWake.notify_one();
    return PayloadResult::Ok;
}

PayloadResult CPayloadReader::UnpackAll()
{
    if (m_mode == Mode::Loose)
        return PayloadResult::NothingToUnpack;
    if (m_targetFolder.isEmpty())
        return PayloadResult::NoTargetFolder;
    if (m_mode != Mode::Archive)
        return PayloadResult::Failed;

    std::lock_guard lock(m_archiveLock);
    const PayloadResult result = m_archive->forEachItem(
        [this](const payload::ItemInfo& item, payload::ItemData& data) -> std::optional<PayloadResult> {
            if (!payload::isSafeRelativeName(item.name))
                return PayloadResult::Failed;
            const QString target = m_targetFolder + item.name;
            const std::error_code folderError =
                makeFoldersBelow(m_targetFolder, item.isFile ? folderOf(item.name) : item.name);
            if (folderError)
                return folderFailure(folderError);
            if (!item.isFile)
                return std::nullopt;

            TargetFile file(target);
            if (const PayloadResult created = file.create(); created != PayloadResult::Ok)
                return created;
            bool failed = false;
            while (const std::optional<payload::DataBlock> block = data.next(failed)) {
                if (file.write(block->data, block->size, block->offset) != PayloadResult::Ok)
                    return PayloadResult::WriteFailed;
            }
            if (failed)
                return PayloadResult::Failed;
            if (item.executable)
                file.makeExecutable();
            if (const PayloadResult committed = file.commit(); committed != PayloadResult::Ok)
                return committed;
            return std::nullopt;
        });
    return result;
}

bool CPayloadReader::CreateDirectoryTree(const QString& path)
{
    return !path.isEmpty() && !makeFolders(path);
}

void CPayloadReader::startWorker()
{
    if (m_worker.joinable())
        return;
    m_worker = std::thread([this] { workerLoop(); });
}

void CPayloadReader::stopWorker()
{
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard lock(m_workerLock);
        m_quit = true;
    }
    m_workerWake.notify_one();
    m_worker.join();
}

void CPayloadReader::workerLoop()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_workerLock);
            m_workerWake.wait(lock, [this] { return m_quit || m_requestPending; });
            if (m_quit)
                return;
            request = std::move(m_request);
            m_requestPending = false;
        }
        const PayloadResult result = ExtractFile(request.name, request.folder, request.overwrite);
        if (m_receiver)
            QCoreApplication::postEvent(m_receiver, new PayloadEvent(result));
    }
}
