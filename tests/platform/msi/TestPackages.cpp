// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPackages.h"

#include "platform/msi/PackageBuilder.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

namespace testpackages {

namespace {

msi::PackageBuilder builderFor(const Spec& spec)
{
    msi::PackageManifest header;
    header.productCode = spec.productCode;
    header.upgradeCode = kUpgradeCode;
    header.productName = spec.productName;
    header.manufacturer = QStringLiteral("Test Maker");
    header.version = spec.version;
    header.language = 1033;
    header.components.append({kMainComponent, spec.files.first().first});
    msi::PackageBuilder builder(header);
    for (const auto& [name, content] : spec.files)
        builder.addFile(name, content, kMainComponent);
    for (const auto& [name, content] : spec.executables)
        builder.addFile(name, content, kMainComponent, true);
    for (const msi::PackageCommand& command : spec.postInstall)
        builder.addPostInstall(command);
    for (const msi::PackageCommand& command : spec.preUninstall)
        builder.addPreUninstall(command);
    return builder;
}

} // namespace

msi::PackageManifest manifestFor(const Spec& spec)
{
    return builderFor(spec).manifest();
}

void writePackage(const QString& path, const Spec& spec)
{
    const msi::PackageBuilder builder = builderFor(spec);
    QString error;
    ASSERT_TRUE(builder.write(path, &error)) << error.toStdString();
}

void writeRawArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    archive* a = archive_write_new();
    ASSERT_EQ(archive_write_set_format_zip(a), ARCHIVE_OK);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const auto& [name, content] : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_size(entry, content.size());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        EXPECT_EQ(archive_write_header(a, entry), ARCHIVE_OK);
        archive_write_data(a, content.constData(), size_t(content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

} // namespace testpackages
