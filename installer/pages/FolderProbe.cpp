// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/FolderProbe.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// statfs f_type values (linux/magic.h and the file systems' own headers).
constexpr unsigned long kNfs = 0x6969;
constexpr unsigned long kSmb = 0x517B;
constexpr unsigned long kCifs = 0xFF534D42;
constexpr unsigned long kSmb2 = 0xFE534D42;
constexpr unsigned long kCoda = 0x73757245;
constexpr unsigned long kAfs = 0x5346414F;
constexpr unsigned long kCeph = 0x00C36400;
constexpr unsigned long kIso9660 = 0x9660;
constexpr unsigned long kUdf = 0x15013346;
constexpr unsigned long kTmpfs = 0x01021994;
constexpr unsigned long kRamfs = 0x858458F6;

DriveKind kindOfFileSystem(unsigned long type)
{
    switch (type) {
    case kNfs:
    case kSmb:
    case kCifs:
    case kSmb2:
    case kCoda:
    case kAfs:
    case kCeph:
        return DriveKind::Network;
    case kIso9660:
    case kUdf:
        return DriveKind::CdRom;
    case kTmpfs:
    case kRamfs:
        return DriveKind::RamDisk;
    default:
        return DriveKind::Fixed;
    }
}

bool readsOne(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(1) == "1";
}

// The path itself when anything (even a dangling link) is there, else its nearest ancestor
// that is; empty when the way there cannot be examined (no search right, a loop of links).
QString nearestExisting(QString path)
{
    struct stat info {};
    while (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if ((errno != ENOENT && errno != ENOTDIR) || path == QLatin1String("/"))
            return {};
        path = QFileInfo(path).path();
    }
    return path;
}

} // namespace

bool IsRemovableDevice(dev_t device, const QString& sysRoot)
{
    const QString node = sysRoot + QStringLiteral("/dev/block/") + QString::number(major(device)) + u':'
        + QString::number(minor(device));
    // A partition carries no flag of its own: its disk, the folder above it, does.
    return readsOne(node + QStringLiteral("/removable")) || readsOne(node + QStringLiteral("/../removable"));
}

FolderFacts ProbeFolder(const QString& path, const QString& sysRoot)
{
    FolderFacts facts;
    const QString existing = nearestExisting(path);
    if (existing.isEmpty())
        return facts;
    const QByteArray name = QFile::encodeName(existing);
    struct stat info {};
    facts.readable = true;
    // stat follows links: a link to a folder is a folder, a dangling one is nothing to install in.
    facts.isFolder = ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    if (!facts.isFolder)
        return facts;
    struct statfs fileSystem {};
    if (::statfs(name.constData(), &fileSystem) == 0)
        facts.kind = kindOfFileSystem(static_cast<unsigned long>(fileSystem.f_type));
    if (facts.kind == DriveKind::Fixed && IsRemovableDevice(info.st_dev, sysRoot))
        facts.kind = DriveKind::Removable;
    struct statvfs space {};
    if (::statvfs(name.constData(), &space) == 0) {
        facts.freeBytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
        facts.writable = !(space.f_flag & ST_RDONLY) && ::access(name.constData(), W_OK) == 0;
    }
    return facts;
}
