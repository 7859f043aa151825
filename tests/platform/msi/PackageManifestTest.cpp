// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/PackageBuilder.h"
#include "platform/msi/PackageManifest.h"
#include "platform/msi/PackageReader.h"

#include "TestPackages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the manifest parser and the package reader without installing anything. manifestWith()
// turns a file path and a key file into JSON with otherwise acceptable values, so a refusal by
// fromJson() can be put down to the part under test. The reader tests go through a real file in a
// temporary folder, written by the builder or filled with junk.
QByteArray manifestWith(const QString& filePath, const QString& keyFile)
{
    msi::PackageManifest manifest;
    manifest.productCode = testpackages::kProductV1;
    manifest.upgradeCode = testpackages::kUpgradeCode;
    manifest.version = QStringLiteral("1.0.0");
    manifest.components.append({testpackages::kMainComponent, keyFile});
    manifest.files.append({filePath, testpackages::kMainComponent, 0, QByteArray(64, 'a'), false});
    return manifest.toJson();
}

TEST(PackageManifestTest, RejectsPathsThatLeaveTheInstallFolder)
{
    const char* const hostile[] = {"../escape", "/etc/passwd", "a/../../b", "a//b", "./a", "a\\b", ""};
    for (const char* path : hostile) {
        SCOPED_TRACE(path);
        const QString p = QString::fromUtf8(path);
        QString error;
        // The same path serves as file and key file, so the key file always matches and can't be
        // the reason for the refusal.
        EXPECT_FALSE(msi::PackageManifest::fromJson(manifestWith(p, p), &error).has_value())
            << "unsafe path accepted";
        EXPECT_FALSE(error.isEmpty());
    }
    // The counter-check: the same manifest with an ordinary relative path is accepted.
    EXPECT_TRUE(msi::PackageManifest::fromJson(manifestWith(QStringLiteral("a/b.txt"), QStringLiteral("a/b.txt"))));
}

TEST(PackageManifestTest, RejectsKeyFileOutsideThePackageAndBadCodes)
{
    // The key file "b" is not among the package's files, which hold only "a".
    EXPECT_FALSE(msi::PackageManifest::fromJson(manifestWith(QStringLiteral("a"), QStringLiteral("b"))));
    QByteArray json = manifestWith(QStringLiteral("a"), QStringLiteral("a"));
    json.replace(testpackages::kProductV1.toLatin1(), "AAAAAAAA-0000-0000-0000-000000000001");
    EXPECT_FALSE(msi::PackageManifest::fromJson(json)) << "unbraced product code accepted";
    // JSON that breaks off before its closing brace.
    EXPECT_FALSE(msi::PackageManifest::fromJson("{\"format\": 1"));
}

TEST(PackageManifestTest, BuilderOutputReadsBackFileByFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zpk"));
    testpackages::PackageRecipe recipe;
    testpackages::writePackage(path, recipe);

    msi::PackageReader reader;
    ASSERT_EQ(reader.open(path), msi::PackageReader::OpenResult::Ok) << reader.errorText().toStdString();
    EXPECT_EQ(reader.manifest().productCode, testpackages::kProductV1);
    int count = 0;
    // A null pointer ends the loop after the last file but could also follow an error, hence the
    // hasError() check behind it.
    while (const msi::PackageFile* file = reader.nextFile()) {
        // The 16 spare bytes let a reader that returns more than the stated size be noticed, since
        // the comparison uses the length actually read.
        QByteArray content(int(file->size) + 16, '\0');
        const auto read = reader.readData(content.data(), content.size());
        // Indexing by count requires the files to come back in the order of the recipe.
        EXPECT_EQ(QByteArray(content.constData(), int(read)), recipe.files[count].second);
        ++count;
    }
    EXPECT_FALSE(reader.hasError());
    EXPECT_EQ(count, 2);
}

TEST(PackageManifestTest, ReaderRefusesFilesThatAreNotPackages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("junk.zpk"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Begins with the signature of a zip entry, so looking at the first bytes is not enough to
    // refuse it.
    file.write("PK\x03\x04 this is not a zip archive at all");
    file.close();
    msi::PackageReader reader;
    EXPECT_NE(reader.open(path), msi::PackageReader::OpenResult::Ok);
    EXPECT_EQ(reader.open(dir.filePath(QStringLiteral("missing.zpk"))), msi::PackageReader::OpenResult::CannotOpen);
}

} // namespace
