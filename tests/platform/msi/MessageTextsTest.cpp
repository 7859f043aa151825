// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/MessageTexts.h"
#include "platform/msi/MsiTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageTextsTest, FailureResultsHaveEnglishTexts)
{
    for (std::uint32_t result : {msi::InstallUserExit, msi::InstallFailure, msi::UnknownProduct,
                                 msi::InstallPackageOpenFailed, msi::InstallPackageInvalid, msi::InstallSourceAbsent,
                                 msi::InstallTransformFailure, msi::ProductVersion, msi::InvalidCommandLine,
                                 msi::InstallAlreadyRunning}) {
        SCOPED_TRACE(result);
        EXPECT_FALSE(msi::resultText(result).isEmpty());
    }
    EXPECT_TRUE(msi::resultText(4242).isEmpty());
}

TEST(MessageTextsTest, RecordsNumberTheirFields)
{
    EXPECT_EQ(msi::messageRecord(1310, {QStringLiteral("/opt/a b"), QStringLiteral("denied")}),
              QStringLiteral("1: ID1310 2: /opt/a b 3: denied"));
    EXPECT_EQ(msi::messageEnglish(1310, {QStringLiteral("/opt/a"), QStringLiteral("denied")}),
              QStringLiteral("Error 1310. Error writing to file: /opt/a. denied"));
}

} // namespace
