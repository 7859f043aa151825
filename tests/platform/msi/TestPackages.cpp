// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPackages.h"

#include "platform/msi/PackageBuilder.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

namespace testpackages {

namespace {

// Turns a PackageRecipe into packages for the tests. builderFor() is the common step:
// manifestFor() takes only the manifest from it, while writePackage() writes a complete package.
// writeRawArchive() goes round the builder and stores entries exactly as given, so that a test can
// pair a correct manifest with contents that don't fit it.
msi::PackageBuilder builderFor(const PackageRecipe& recipe)
{
    msi::PackageManifest header;
    header.productCode = recipe.productCode;
    header.upgradeCode = kUpgradeCode;
    header.productName = recipe.productName;
    header.manufacturer = QStringLiteral("Test Maker");
    header.version = recipe.version;
    header.language = 1033;
    // The first plain file becomes the component's key file, so recipe.files must not be empty,
    // even when executables are given.
    header.components.append({kMainComponent, recipe.files.first().first});
    msi::PackageBuilder builder(header);
    for (const auto& [name, content] : recipe.files)
        builder.addFile(name, content, kMainComponent);
    for (const auto& [name, content] : recipe.executables)
        builder.addFile(name, content, kMainComponent, true);
    for (const msi::PackageCommand& command : recipe.postInstall)
        builder.addPostInstall(command);
    for (const msi::PackageCommand& command : recipe.preUninstall)
        builder.addPreUninstall(command);
    return builder;
}

} // namespace

msi::PackageManifest manifestFor(const PackageRecipe& recipe)
{
    return builderFor(recipe).manifest();
}

void writePackage(const QString& path, const PackageRecipe& recipe)
{
    const msi::PackageBuilder builder = builderFor(recipe);
    QString error;
    // A fatal assertion returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(builder.write(path, &error)) << error.toStdString();
}

void writeRawArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    archive* a = archive_write_new();
    ASSERT_EQ(archive_write_set_format_zip(a), ARCHIVE_OK);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const auto& [name, content] : entries) {
        archive_entry* entry = archive_entry_new();
        // Name, size and type have to be set before the header is written. The name is not
        // checked, so "files/../../escape" goes in unchanged.
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_size(entry, content.size());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // Not fatal, so that the entry and the archive are still freed after a failure.
        EXPECT_EQ(archive_write_header(a, entry), ARCHIVE_OK);
        archive_write_data(a, content.constData(), size_t(content.size()));
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory, without which the file is not a complete
    // archive.
    archive_write_close(a);
    archive_write_free(a);
}

} // namespace testpackages
