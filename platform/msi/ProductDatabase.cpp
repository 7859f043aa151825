// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/ProductDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace msi {

ProductDatabase::ProductDatabase(QString root)
    : m_root(std::move(root))
{
}

QString ProductDatabase::recordPath(const QString& productCode) const
{
    return m_root + QStringLiteral("/Products/") + productCode.toUpper() + QStringLiteral(".json");
}

std::optional<InstalledProduct> ProductDatabase::find(const QString& productCode) const
{
    QFile file(recordPath(productCode));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    if (o.isEmpty())
        return std::nullopt;
    InstalledProduct p;
    p.productCode = o.value(QStringLiteral("productCode")).toString();
    p.upgradeCode = o.value(QStringLiteral("upgradeCode")).toString();
    p.productName = o.value(QStringLiteral("productName")).toString();
    p.manufacturer = o.value(QStringLiteral("manufacturer")).toString();
    p.version = o.value(QStringLiteral("version")).toString();
    p.language = std::uint32_t(o.value(QStringLiteral("language")).toInteger());
    p.installLocation = o.value(QStringLiteral("installLocation")).toString();
    p.localPackage = o.value(QStringLiteral("localPackage")).toString();
    const QJsonObject components = o.value(QStringLiteral("components")).toObject();
    for (auto it = components.begin(); it != components.end(); ++it)
        p.components.append({it.key(), it.value().toString()});
    for (const QJsonValue& path : o.value(QStringLiteral("files")).toArray())
        p.files.append(path.toString());
    for (const QJsonValue& item : o.value(QStringLiteral("preUninstall")).toArray()) {
        const QJsonObject command = item.toObject();
        PackageCommand c{command.value(QStringLiteral("program")).toString(), {}};
        for (const QJsonValue& argument : command.value(QStringLiteral("arguments")).toArray())
            c.arguments.append(argument.toString());
        p.preUninstall.append(c);
    }
    return p;
}

QStringList ProductDatabase::relatedProducts(const QString& upgradeCode) const
{
    QStringList codes;
    const QDir folder(m_root + QStringLiteral("/Products"));
    const QStringList names = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const auto product = find(name.chopped(5));
        if (product && product->upgradeCode.compare(upgradeCode, Qt::CaseInsensitive) == 0)
            codes.append(product->productCode);
    }
    return codes;
}

bool ProductDatabase::write(const InstalledProduct& p)
{
    if (!QDir().mkpath(m_root + QStringLiteral("/Products")))
        return false;
    QJsonObject components;
    for (const InstalledComponent& c : p.components)
        components.insert(c.code, c.keyPath);
    QJsonArray commands;
    for (const PackageCommand& c : p.preUninstall) {
        commands.append(QJsonObject{{QStringLiteral("program"), c.program},
                                    {QStringLiteral("arguments"), QJsonArray::fromStringList(c.arguments)}});
    }
    const QJsonObject o{
        {QStringLiteral("productCode"), p.productCode},
        {QStringLiteral("upgradeCode"), p.upgradeCode},
        {QStringLiteral("productName"), p.productName},
        {QStringLiteral("manufacturer"), p.manufacturer},
        {QStringLiteral("version"), p.version},
        {QStringLiteral("language"), double(p.language)},
        {QStringLiteral("installLocation"), p.installLocation},
        {QStringLiteral("localPackage"), p.localPackage},
        {QStringLiteral("components"), components},
        {QStringLiteral("files"), QJsonArray::fromStringList(p.files)},
        {QStringLiteral("preUninstall"), commands},
    };
    QSaveFile file(recordPath(p.productCode));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(o).toJson());
    return file.commit();
}

bool ProductDatabase::remove(const QString& productCode)
{
    return QFile::remove(recordPath(productCode));
}

} // namespace msi
