// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/Configuration.h"

#include "installer/payload/PayloadReader.h"
#include "tests/installer/config/Utf16Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using configtest::utf16File;

namespace {

// Loads a configuration from disk through a payload reader and checks how Load turns the caller's
// work folder into a product folder. A test sets up a loose-file installer in a temporary
// directory, opens the reader on its program file and only then builds the configuration on that
// reader. The successful case checks the rewritten path and the folders made. The refused cases
// check that neither the path nor the disk has changed.
class ConfigurationLoadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_work.isValid()); }

    // A loose-file installer in bin/ with this configuration beside it.
    void placeConfiguration(const QString& text)
    {
        QDir().mkpath(m_work.filePath(QStringLiteral("bin/Installations")));
        QFile program(m_work.filePath(QStringLiteral("bin/installer")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("program");
        // Both files are flushed and closed when this helper returns, so a reader opened
        // afterwards sees their whole content.
        QFile file(m_work.filePath(QStringLiteral("bin/Installations/Configuration.icf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const ByteVector bytes = utf16File(text);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

    QTemporaryDir m_work;
};

} // namespace

TEST_F(ConfigurationLoadTest, LoadMakesTheProductWorkFolderTheTarget)
{
    // The GUID has no braces here, yet the folder expected below is work/{6F3B2A1E-...}/ with
    // them.
    placeConfiguration(QStringLiteral("[MSI1]\nProductGUID=6F3B2A1E-4C8D-4E7A-9B51-2D0C7E9A4F13\n"));
    CPayloadReader reader;
    ASSERT_EQ(reader.Open(m_work.filePath(QStringLiteral("bin/installer")), nullptr), PayloadResult::NoPayload);
    CConfiguration configuration(&reader);

    QString workFolder = m_work.filePath(QStringLiteral("work"));
    ASSERT_TRUE(configuration.Load(workFolder));
    const QString productFolder = m_work.filePath(QStringLiteral("work/{6F3B2A1E-4C8D-4E7A-9B51-2D0C7E9A4F13}/"));
    // The argument is input and output: the parent folder goes in, the product folder comes out.
    // The closing slash belongs to the result, so names can be appended directly.
    EXPECT_EQ(workFolder, productFolder);
    EXPECT_EQ(reader.GetTargetFolder(), productFolder);
    for (const char* folder : {"Installations", "Resources/Graphic", "Resources/Language", "Resources/Eula"})
        EXPECT_TRUE(QFileInfo(productFolder + QLatin1String(folder)).isDir()) << folder;
    EXPECT_TRUE(QFile::exists(productFolder + QStringLiteral("Installations/Configuration.icf")))
        << "loose-file mode copies the configuration into the work folder";
}

TEST_F(ConfigurationLoadTest, LoadFailsWithoutFileOrMainPackage)
{
    const struct {
        const char* label;
        const char* text; // null: no file at all
    } cases[] = {
        {"no file", nullptr},
        {"no package", "[GENERAL]\nTargetFolder=Zintro\n"},
        {"main package missing", "[GENERAL]\nMainPackage=MSI3\n[MSI1]\n[MSI2]\n"},
        // The GUID names the product work folder and must not lead it elsewhere.
        {"GUID that climbs", "[MSI1]\nProductGUID={/../../x\n"},
        {"GUID with a slash", "[MSI1]\nProductGUID={6F3B2A1E-4C8D-4E7A-9B51-2D0C7E9A/../}\n"},
        {"short GUID", "[MSI1]\nProductGUID=6F3B2A1E\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one directory and a null text stands for an absent file, so whatever an
        // earlier case left must go.
        QFile::remove(m_work.filePath(QStringLiteral("bin/Installations/Configuration.icf")));
        if (c.text)
            placeConfiguration(QString::fromUtf8(c.text));
        CPayloadReader reader;
        // The result is not asserted because it differs: in the first case placeConfiguration has
        // not run and there is no program file.
        reader.Open(m_work.filePath(QStringLiteral("bin/installer")), nullptr);
        CConfiguration configuration(&reader);
        QString workFolder = m_work.filePath(QStringLiteral("work"));
        EXPECT_FALSE(configuration.Load(workFolder));
        EXPECT_EQ(workFolder, m_work.filePath(QStringLiteral("work")));
        // Whatever lies beside bin/ can only come from Load.
        QStringList made = QDir(m_work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        made.removeAll(QStringLiteral("bin"));
        EXPECT_TRUE(made.isEmpty()) << "a folder was made for a refused configuration";
    }
    CConfiguration withoutReader(nullptr);
    QString workFolder;
    EXPECT_FALSE(withoutReader.Load(workFolder));
    EXPECT_FALSE(withoutReader.CreateFolderTree(m_work.filePath(QStringLiteral("x"))));
}
