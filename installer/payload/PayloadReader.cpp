// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/PayloadReader.h"

#include "installer/payload/PayloadEvent.h"
#include "installer/payload/internal/ItemName.h"
#include "installer/payload/internal/PayloadArchive.h"
#include "installer/payload/internal/TargetFile.h"
#include "installer/payload/internal/TargetTree.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

using payload::PayloadArchive;
using payload::TargetFile;
using payload::copyFile;
using payload::folderOf;
using payload::makeFolders;
using payload::makeFoldersBelow;
using payload::writeWhole;

// Serves payload files by relative name, either from the archive in the program file or from files
// beside it, and writes them below a target folder. Open picks the mode that reading and
// extracting branch on, and starts one worker thread. Direct and queued extraction share
// ExtractFile: QueueExtract fills a single request slot, and the worker runs it and posts the
// outcome. Archive reads hold m_archiveLock, while m_workerLock guards the request slot and the
// quit flag.
QString withTrailingSlash(const QString& path)
{
    QString folder = payload::normalizeSeparators(path);
    // Empty stays empty; a slash added to it would turn "no folder" into the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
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

// Asks the kernel for the executable's path, which depends neither on argv[0] nor on the working
// directory. Empty when the link cannot be read.
QString runningProgramFile()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QString() : QFile::decodeName(QByteArray::fromStdString(self.string()));
}

} // namespace

CPayloadReader::CPayloadReader() = default;

CPayloadReader::~CPayloadReader()
{
    // The worker uses this object's members, so it has to end before they are destroyed;
    // destroying a joinable std::thread would also terminate the program.
    stopWorker();
}

PayloadResult CPayloadReader::Open(QObject* receiver)
{
    return Open(runningProgramFile(), receiver);
}

PayloadResult CPayloadReader::Open(const QString& programFile, QObject* receiver)
{
    // Once an archive is open, a further call changes nothing, not even the receiver.
    if (m_mode == Mode::Archive)
        return PayloadResult::Ok;
    m_programFolder = withTrailingSlash(QFileInfo(programFile).absolutePath());
    PayloadArchive::OpenStatus status = PayloadArchive::OpenStatus::NoMarker;
    m_archive = PayloadArchive::open(programFile, status);
    // Damaged is kept apart from the other failures: it blocks reading, whereas they fall back to
    // the files beside the program.
    m_mode = status == PayloadArchive::OpenStatus::Opened ? Mode::Archive
        : status == PayloadArchive::OpenStatus::Damaged   ? Mode::Broken
                                                          : Mode::Loose;
    // Set before the thread starts, so the worker sees it without taking a lock.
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
    // Both sides went through withTrailingSlash, so "/opt/app" and "/opt/app/" compare equal. Open
    // does not recompute this flag, so it has to run before the target is set.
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
    // Appended before the copy below, so `out` holds the bytes even when the result is
    // WriteFailed.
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
    // The name merely selects an item and no path is built from it, so there is no relative-name
    // check as in ReadFile.
    return m_archive->readByName(name, out);
}

bool CPayloadReader::FileExists(const QString& path)
{
    QFile file(path);
    // Tests by opening, so a file that exists but may not be read counts as absent.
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
    // Target "/opt/app/" with "Resources/Graphic/Skin.icf" needs "Resources/Graphic" below the
    // target. The folders are made before the overwrite test, so they may appear even when
    // TargetExists is returned.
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
        // Held for the read alone, so a slow write does not keep other threads from the archive.
        std::lock_guard lock(m_archiveLock);
        if (const PayloadResult read = m_archive->readByName(relative, bytes); read != PayloadResult::Ok)
            return read;
    }
    // The target path follows the requested name, not the item's: "Skin.icf" lands directly in the
    // target folder even if the item matched was "Resources/Graphic/Skin.icf".
    return writeWhole(targetFile, bytes.data(), bytes.size());
}

PayloadResult CPayloadReader::copyLooseFile(const QString& relative, const QString& targetFile,
                                            bool overwrite) const
{
    const QString source = m_programFolder + relative;
    const std::error_code error = copyFile(source, targetFile, overwrite);
    // This error can come from either side of the copy; looking for the source tells a missing
    // payload file from a target that could not be written.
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
    // Tested here to answer the caller at once. ExtractFile tests again on the worker, and an
    // unsafe name is found there and reported by event.
    if (!overwrite && QFileInfo::exists(m_targetFolder + payload::joinRelative(folder, name)))
        return PayloadResult::TargetExists;
    {
        std::lock_guard lock(m_workerLock);
        // Replaces a request the worker has not yet taken; the replaced one gets no event.
        m_request = Request{name, folder, overwrite};
        m_requestPending = true;
    }
    m_workerWake.notify_one();
    return PayloadResult::Ok;
}

PayloadResult CPayloadReader::UnpackAll()
{
    // Comes before the target test, so loose-file mode reports NothingToUnpack even without a
    // target.
    if (m_mode == Mode::Loose)
        return PayloadResult::NothingToUnpack;
    if (m_targetFolder.isEmpty())
        return PayloadResult::NoTargetFolder;
    if (m_mode != Mode::Archive)
        return PayloadResult::Failed;

    // Held for the whole run, because item data is streamed from the archive while the files are
    // written.
    std::lock_guard lock(m_archiveLock);
    const PayloadResult result = m_archive->forEachItem(
        [this](const payload::ItemInfo& item, payload::ItemData& data) -> std::optional<PayloadResult> {
            // Names come from the archive, so each is checked before it becomes a path. Items
            // written before a refused one stay on disk.
            if (!payload::isSafeRelativeName(item.name))
                return PayloadResult::Failed;
            const QString target = m_targetFolder + item.name;
            // For the file "Resources/Skin.icf" this makes "Resources"; a folder item is made
            // itself, so empty folders appear too.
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
            // next() ends the loop both at the end of the data and on an error; `failed` tells
            // them apart, and is tested before commit so that a cut-off item is not committed.
            while (const std::optional<payload::DataBlock> block = data.next(failed)) {
                if (file.write(block->data, block->size, block->offset) != PayloadResult::Ok)
                    return PayloadResult::WriteFailed;
            }
            if (failed)
                return PayloadResult::Failed;
            // Set before commit, so the file already has its mode when it is committed.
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
    // makeFolders returns an error code, so "no error" has to be negated into true.
    return !path.isEmpty() && !makeFolders(path);
}

void CPayloadReader::startWorker()
{
    // A repeated Open keeps the running worker; assigning to a joinable std::thread would
    // terminate the program.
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
        // Changed under the lock, so the worker cannot miss the wake-up between testing its
        // condition and going to sleep.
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
            // The condition is tested before sleeping, so a request queued before the worker got
            // here is still found, and a spurious wake-up goes back to sleep.
            m_workerWake.wait(lock, [this] { return m_quit || m_requestPending; });
            // Quitting wins over a waiting request, which is dropped without an event.
            if (m_quit)
                return;
            // Moved out so that the extraction runs without the lock and QueueExtract can fill the
            // slot meanwhile.
            request = std::move(m_request);
            m_requestPending = false;
        }
        const PayloadResult result = ExtractFile(request.name, request.folder, request.overwrite);
        // postEvent may be called from any thread and takes ownership of the event, so it is not
        // deleted here.
        if (m_receiver)
            QCoreApplication::postEvent(m_receiver, new PayloadEvent(result));
    }
}
