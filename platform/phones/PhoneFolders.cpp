// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/phones/PhoneFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace phonefolders {

namespace {

// A model name is one short line; anything longer is not a model file.
constexpr qint64 kMaxModelBytes = 256;

} // namespace

QString rootFolder()
{
    const QString root = qEnvironmentVariable("ZINTRO_PHONE_ROOT");
    if (!root.isEmpty())
        return root;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/zintro/phones");
}

std::optional<QString> phoneFolder(const QString& deviceId)
{
    // The id comes from the caller: it must name one folder inside the root, never a path.
    if (deviceId.isEmpty() || deviceId.contains(QLatin1Char('/')) || deviceId == QLatin1String(".")
        || deviceId == QLatin1String(".."))
        return std::nullopt;
    const QString folder = rootFolder() + QLatin1Char('/') + deviceId;
    if (!QFileInfo(folder + QStringLiteral("/model")).isFile())
        return std::nullopt;
    return folder;
}

std::optional<QString> phoneModel(const QString& deviceId)
{
    const auto folder = phoneFolder(deviceId);
    if (!folder)
        return std::nullopt;
    QFile file(*folder + QStringLiteral("/model"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxModelBytes)
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

std::vector<ConnectedPhone> connectedPhones()
{
    std::vector<ConnectedPhone> phones;
    const QStringList names =
        QDir(rootFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (const auto model = phoneModel(name))
            phones.push_back({name, *model});
    }
    return phones;
}

} // namespace phonefolders
