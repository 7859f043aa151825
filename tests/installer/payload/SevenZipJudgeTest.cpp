// SPDX-License-Identifier: GPL-3.0-or-later
// The console unpack against the 7-Zip tool itself: the same archive must give the same tree.
#include "installer/payload/PayloadReader.h"
#include "tests/installer/payload/PayloadFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace payloadtest;

namespace {

// One row of the parameter table: the options are handed to archiveFolder and choose how the
// source tree is packed.
struct Method {
    // Becomes the last part of the test name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    const char* label;
    QStringList options;
};

// The source tree is built anew for each test and packed by the test itself with its own options,
// so each packing method is measured on the same content.
class SevenZipJudgeTest : public ::testing::TestWithParam<Method> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        m_source = m_work.filePath(QStringLiteral("source"));
        writeFile(m_source + QStringLiteral("/Installations/Configuration.icf"), noise(300, 1));
        // By far the largest file. The flipped byte of the damage test is meant to hit this one.
        writeFile(m_source + QStringLiteral("/Installations/Zintro/Zintro.msi"), noise(300000, 2));
        writeFile(m_source + QStringLiteral("/Installations/Zintro/CustomActions/setup.sh"), "#!/bin/sh\nexit 0\n");
        // Snapshot marks an executable file with "+x" in its name, so a permission lost in
        // unpacking shows up as a different tree.
        QFile::setPermissions(m_source + QStringLiteral("/Installations/Zintro/CustomActions/setup.sh"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        writeFile(m_source + QStringLiteral("/Resources/Language/Installer_eng-us.txt"),
                  QByteArray(20000, 'a') + QByteArray("tail"));
        // An empty file has no packed data in a 7z archive, so it must be created from its header
        // entry alone.
        writeFile(m_source + QStringLiteral("/Resources/Graphic/Empty.png"), QByteArray());
        writeFile(m_source + QStringLiteral("/Resources/Eula/Lizenz_für_alle.txt"), "Grüße");
        // An empty folder is not the parent of any file, so it appears only if folder entries are
        // unpacked too.
        QDir().mkpath(m_source + QStringLiteral("/Installations/CommonCustomActions"));
        writeFile(m_source + QStringLiteral("/Notices.txt"), "notices");
    }

    QTemporaryDir m_work;
    QString m_source;
};

} // namespace

TEST_P(SevenZipJudgeTest, UnpackGivesTheTreeThat7zzExtracts)
{
    const QByteArray archive = archiveFolder(m_source, GetParam().options);
    ASSERT_FALSE(archive.isEmpty());
    const QString program = m_work.filePath(QStringLiteral("installer"));
    writeProgram(program, archive);

    CPayloadReader reader;
    ASSERT_EQ(reader.Open(program, nullptr), PayloadResult::Ok);
    const QString ours = m_work.filePath(QStringLiteral("ours"));
    reader.SetTargetFolder(ours);
    ASSERT_EQ(reader.UnpackAll(), PayloadResult::Ok);

    const QString theirs = m_work.filePath(QStringLiteral("theirs"));
    writeFile(m_work.filePath(QStringLiteral("judge.7z")), archive);
    // The tool wants -o joined to its path without a space. It gets the bare archive, while the
    // reader has to find the same bytes inside the program.
    run7zz({QStringLiteral("x"), QStringLiteral("-o") + theirs, m_work.filePath(QStringLiteral("judge.7z"))}, m_work.path());

    const auto expected = snapshot(theirs);
    // The source holds 8 folders and 7 files, so 15 entries are expected. The lower bound keeps
    // two empty trees from passing as equal.
    EXPECT_GE(expected.size(), 12u) << "7zz extracted less than the source holds";
    EXPECT_EQ(snapshot(ours), expected);
}

TEST_P(SevenZipJudgeTest, FlippedByteFailsAndLeavesNoPartialFile)
{
    // With Copy the other files add up to about 20,300 bytes, so offset 150000 falls inside the
    // 300000 bytes of Zintro.msi wherever it is packed. XOR with a nonzero value is sure to change
    // the byte.
    QByteArray archive = archiveFolder(m_source, GetParam().options);
    // The packed streams follow the 32-byte start header; flip a byte well inside them.
    archive[32 + 150000] = static_cast<char>(archive[32 + 150000] ^ 0x5A);
    const QString program = m_work.filePath(QStringLiteral("installer"));
    writeProgram(program, archive);

    CPayloadReader reader;
    // The headers are intact, so Open succeeds and the damage is met only when data is unpacked.
    ASSERT_EQ(reader.Open(program, nullptr), PayloadResult::Ok);
    const QString ours = m_work.filePath(QStringLiteral("ours"));
    reader.SetTargetFolder(ours);
    EXPECT_EQ(reader.UnpackAll(), PayloadResult::Failed);
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("Zintro.msi"), QStringLiteral("Installations\\Zintro\\"), true),
              PayloadResult::Failed);

    // Whatever was written before the damage is complete; nothing half-written stays behind.
    for (const auto& [relative, content] : snapshot(ours)) {
        if (content == "<dir>")
            continue;
        // The "+x" mark belongs to the snapshot, not to the file, and must go before the source
        // file is looked up.
        QString sourceName = relative;
        sourceName.remove(QStringLiteral("+x"));
        EXPECT_EQ(content, readFile(m_source + QLatin1Char('/') + sourceName)) << "partial file " << qPrintable(relative);
    }
    // The loop above sees only files that exist, and so could not tell whether the damaged one is
    // absent.
    EXPECT_FALSE(QFile::exists(ours + QStringLiteral("/Installations/Zintro/Zintro.msi")));
}

INSTANTIATE_TEST_SUITE_P(Coders, SevenZipJudgeTest,
                         ::testing::Values(Method{"SolidLzma", {QStringLiteral("-m0=LZMA"), QStringLiteral("-ms=on")}},
                                           Method{"Copy", {QStringLiteral("-m0=Copy")}},
                                           Method{"SolidLzma2", {QStringLiteral("-m0=LZMA2"), QStringLiteral("-ms=on")}}),
                         [](const ::testing::TestParamInfo<Method>& row) { return std::string(row.param.label); });
