// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/MessageTexts.h"
#include "platform/msi/MsiTypes.h"

#include <gtest/gtest.h>

namespace {

// Checks that the numbers the engine reports turn into readable English: result codes through
// resultText(), engine errors with their fields through messageEnglish(). The two treat an unknown
// number differently, and the tests pin down both ways.
TEST(MessageTextsTest, FailureResultsHaveEnglishTexts)
{
    for (std::uint32_t result : {msi::InstallUserExit, msi::InstallFailure, msi::UnknownProduct,
                                 msi::InstallPackageOpenFailed, msi::InstallPackageInvalid, msi::InstallSourceAbsent,
                                 msi::InstallTransformFailure, msi::ProductVersion, msi::InvalidCommandLine,
                                 msi::InstallAlreadyRunning}) {
        SCOPED_TRACE(result);
        EXPECT_FALSE(msi::resultText(result).isEmpty());
    }
    // A number without a text gives an empty string, so a caller can tell that there is none.
    EXPECT_TRUE(msi::resultText(4242).isEmpty());
}

TEST(MessageTextsTest, EngineErrorsAreWholeEnglishTexts)
{
    // The fields are filled in by position, as in the row with a path and a reason. The last row
    // has an unknown number: here the result is not empty, but the prefix followed by a generic
    // text, hence the number twice.
    const struct {
        int number;
        QStringList fields;
        const char* text;
    } rows[] = {
        {msi::MessageFolderFailed, {QStringLiteral("/opt/z")}, "Error 1303. Could not create the folder /opt/z."},
        {msi::MessageWriteFailed, {QStringLiteral("/opt/a b"), QStringLiteral("No space left on device")},
            "Error 1310. Error writing to file: /opt/a b. No space left on device"},
        {msi::MessagePackageCorrupt, {QStringLiteral("p.zpk")}, "Error 1335. The package file is corrupt: p.zpk."},
        {msi::MessageNewerInstalled, {QStringLiteral("Zintro"), QStringLiteral("2.0.0")},
            "Error 1638. A newer version of Zintro is already installed (2.0.0)."},
        {msi::MessageCommandFailed, {QStringLiteral("bin/setup"), QStringLiteral("exit code 3")},
            "Error 1722. A program run as part of the setup did not finish as expected: bin/setup (exit code 3)."},
        {4242, {}, "Error 4242. Error 4242."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        const QString text = msi::messageEnglish(row.number, row.fields);
        // Compares the whole text, so a lost field or a doubled full stop fails too.
        EXPECT_EQ(text, QString::fromUtf8(row.text));
        EXPECT_FALSE(text.startsWith(QStringLiteral("1: "))) << "a raw record reaches the user";
    }
}

} // namespace
