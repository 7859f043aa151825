// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/installer/payload/PayloadFixture.h"

#include "installer/payload/PayloadLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace payloadtest {

// Builds test input on disk and reads results back. Archives are made in a temporary folder and
// returned as bytes, which writeProgram joins to a fake program image and stores through
// writeFile. The image comes from a fixed seed, so it is the same on each call. An ASSERT that
// fails in a helper ends only that helper: the test is marked as failed, but its body goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create folders, so the missing parents are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file, so compare with
    // non-empty content to prove that a file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void run7zz(const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // The two switches silence normal output and progress, while errors still reach stderr for the
    // message below.
    process.start(QStringLiteral(ZINTRO_7ZZ), QStringList{QStringLiteral("-bso0"), QStringLiteral("-bsp0")} + arguments);
    // The limit is two minutes; a program that fails to start also gives false here.
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
}

QByteArray archiveFolder(const QString& folder, const QStringList& options)
{
    // The archive is written outside the packed folder, so 7zz does not find its own output under
    // ".".
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("payload.7z"));
    run7zz(QStringList{QStringLiteral("a"), QStringLiteral("-t7z")} + options + QStringList{archive, QStringLiteral(".")}, folder);
    return readFile(archive);
}

QByteArray archiveItems(const std::vector<std::pair<QString, QByteArray>>& items)
{
    QTemporaryDir work;
    const QByteArray path = QFile::encodeName(work.filePath(QStringLiteral("items.7z")));
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    archive_write_set_format_7zip(writer.get());
    EXPECT_EQ(archive_write_open_filename(writer.get(), path.constData()), ARCHIVE_OK);
    for (const auto& [name, content] : items) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        const QByteArray utf8 = name.toUtf8();
        archive_entry_set_pathname(entry.get(), utf8.constData());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), content.size());
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_EQ(archive_write_header(writer.get(), entry.get()), ARCHIVE_OK);
        archive_write_data(writer.get(), content.constData(), static_cast<size_t>(content.size()));
    }
    // Closing writes the archive's database, so it must come before the read; the free in the
    // deleter runs only after it.
    archive_write_close(writer.get());
    return readFile(QFile::decodeName(path));
}

QByteArray programImage()
{
    // The literal is split because E is a hex digit and would otherwise become part of the \x7f
    // escape.
    QByteArray image = QByteArrayLiteral("\x7f" "ELF program image ");
    image += noise(4096, 7);
    // The program's own constants, as a build may lay them out: the marker, the 7z signature
    // right after it, then other data.
    image.append(reinterpret_cast<const char*>(payload::kPayloadMarker.data()), payload::kPayloadMarker.size());
    image.append(reinterpret_cast<const char*>(payload::k7zSignature.data()), payload::k7zSignature.size());
    // QByteArrayLiteral takes its length from the array, so the leading zero byte is kept.
    image += QByteArrayLiteral("\x00\x04rest of the program, long enough for a start header");
    return image;
}

void writeProgram(const QString& path, const QByteArray& archive)
{
    QByteArray bytes = programImage();
    bytes.append(reinterpret_cast<const char*>(payload::kPayloadMarker.data()), payload::kPayloadMarker.size());
    bytes += archive;
    writeFile(path, bytes);
}

std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> tree;
    const QDir root(folder);
    // Hidden and System bring in dot files and broken links, which a plain listing would leave
    // out.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // With deep/er/file.txt in the folder, the keys are deep, deep/er and deep/er/file.txt.
        const QString relative = root.relativeFilePath(info.filePath());
        if (info.isDir())
            tree[relative] = QByteArrayLiteral("<dir>");
        else
            tree[relative + (info.permissions() & QFileDevice::ExeOwner ? QStringLiteral("+x") : QString())] =
                readFile(info.filePath());
    }
    return tree;
}

QByteArray noise(int size, unsigned seed)
{
    // The standard fixes this generator's output, so a seed gives the same bytes on every
    // platform.
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

} // namespace payloadtest
