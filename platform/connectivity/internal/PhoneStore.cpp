// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/connectivity/internal/PhoneStore.h"

#include "platform/connectivity/PhoneRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace phonestore {

QString rootFolder()
{
    return phoneRootFolder();
}

std::optional<QString> phoneFolder(const QString& deviceId)
{
    // The id comes from the caller: it must name one folder inside the root, never a path.
    if (deviceId.isEmpty() || deviceId.contains(QLatin1Char('/')) || deviceId == QLatin1String(".")
        || deviceId == QLatin1String(".."))
        return std::nullopt;
    const QString folder = rootFolder() + QLatin1Char('/') + deviceId;
    if (!QFileInfo::exists(folder + QStringLiteral("/model")))
        return std::nullopt;
    return folder;
}

std::uint32_t folderCount(const QString& phone)
{
    std::uint32_t count = 0;
    const QDir dir(phone);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QDir(dir.filePath(name)).isEmpty(QDir::Files))
            ++count;
    }
    return count;
}

std::optional<std::uint64_t> addItem(const QString& phone, std::uint32_t kind,
                                     std::uint32_t folderId, const QByteArray& bytes)
{
    const QString folder =
        phone + QLatin1Char('/') + QString::number(kind) + QLatin1Char('-') + QString::number(folderId);
    if (!QDir().mkpath(folder))
        return std::nullopt;
    std::uint64_t id = 1;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        bool ok = false;
        const std::uint64_t taken = name.toULongLong(&ok, 16);
        if (ok && taken >= id)
            id = taken + 1;
    }
    QSaveFile file(folder + QLatin1Char('/')
                   + QStringLiteral("%1").arg(id, 16, 16, QLatin1Char('0')).toUpper());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    return id;
}

} // namespace phonestore
