// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/internal/TargetTree.h"

#include "installer/payload/internal/ItemName.h"
#include "installer/payload/internal/TargetFile.h"

#include <QFile>
#include <QStringList>

#include <filesystem>

namespace payload {

namespace {

// Makes folders and writes whole files, reporting failures as error codes or PayloadResult values.
// writeWhole() writes through a TargetFile; copyFile() reads a loose file into memory, passes it
// to writeWhole() and turns the result back into an error code. Neither of them makes folders, so
// the target's folder has to exist before they are called.
std::filesystem::path toFsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

std::error_code makeFolders(const QString& path)
{
    std::error_code error;
    const std::filesystem::path folder = toFsPath(path);
    std::filesystem::create_directories(folder, error);
    // Makes sure that a folder really stands at the path. An error from is_directory() itself is
    // kept rather than replaced.
    if (!error && !std::filesystem::is_directory(folder, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    return error;
}

std::error_code makeFoldersBelow(const QString& top, const QString& relativeFolder)
{
    std::filesystem::path level = toFsPath(top);
    // Empty parts are dropped: "a//b/" gives the levels "a" and "b", and an empty folder gives
    // none, so the call succeeds without making anything.
    for (const QString& part : normalizeSeparators(relativeFolder).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        level /= toFsPath(part);
        std::error_code error;
        // symlink_status() looks at the link itself; status() would report a link to a folder as a
        // folder. The error is not tested, since a level that does not exist yet is the normal
        // case and falls through to its creation.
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

QString folderOf(const QString& relative)
{
    const QString normalized = normalizeSeparators(relative);
    const qsizetype slash = normalized.lastIndexOf(QLatin1Char('/'));
    // For "a\b\c.png" the last slash is at 3, and the first three characters are "a/b".
    return slash < 0 ? QString() : normalized.left(slash);
}

PayloadResult writeWhole(const QString& targetFile, const void* data, std::size_t size)
{
    TargetFile file(targetFile);
    if (const PayloadResult created = file.create(); created != PayloadResult::Ok)
        return created;
    // Empty data skips the write, but commit() still puts an empty file in place. On an early
    // return the TargetFile's destructor removes the temporary file.
    if (size > 0 && file.write(data, size, 0) != PayloadResult::Ok)
        return PayloadResult::WriteFailed;
    return file.commit();
}

std::error_code copyFile(const QString& source, const QString& target, bool overwrite)
{
    std::error_code error;
    // Tested before the source is opened, so an existing target gives file_exists even when the
    // source is missing.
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
    // Failed and WriteFailed both come out as io_error.
    default:
        return std::make_error_code(std::errc::io_error);
    }
}

} // namespace payload
