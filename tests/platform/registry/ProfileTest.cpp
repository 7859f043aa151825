// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/Profile.h"

#include "platform/registry/Registry.h"
#include "tests/platform/registry/RegistryRoot.h"

#include <gtest/gtest.h>

namespace {

// Checks that a profile keeps its entries as registry values below Software, maker, application
// and section, and that failed reads give the default. A RegistryRoot comes first in both tests,
// so the writes land in a temporary folder; results are read back through AppProfile and once
// through RegKey.
TEST(AppProfile, EntriesLiveUnderTheApplicationsSectionKey)
{
    RegistryRoot root;
    const AppProfile profile(QStringLiteral("Maker"), QStringLiteral("Zintro"));
    // The trailing backslash must not add a key level: the key opened below ends in plain
    // Settings.
    const QString section = QStringLiteral("Settings\\");
    ASSERT_TRUE(profile.writeInt(section, QStringLiteral("Width"), -5));
    ASSERT_TRUE(profile.writeString(section, QStringLiteral("Folder"), QStringLiteral("/home/u/Mé")));
    // The explicit length matters, since the data starts with a zero byte.
    ASSERT_TRUE(profile.writeBinary(section, QStringLiteral("Block"), QByteArray("\0\1\2", 3)));

    EXPECT_EQ(profile.getInt(section, QStringLiteral("Width"), 0), -5);
    EXPECT_EQ(profile.getString(section, QStringLiteral("folder")), QStringLiteral("/home/u/Mé"));
    EXPECT_EQ(profile.getBinary(section, QStringLiteral("Block")), QByteArray("\0\1\2", 3));

    RegKey key;
    ASSERT_EQ(RegKey::open(RegHive::CurrentUser, QStringLiteral("Software\\Maker\\Zintro\\Settings"), key),
              RegResult::Success);
    std::uint32_t width = 0;
    EXPECT_EQ(key.queryDword(QStringLiteral("Width"), width), RegResult::Success);
}

TEST(AppProfile, MissingOrMistypedEntriesGiveTheDefault)
{
    RegistryRoot root;
    const AppProfile profile(QStringLiteral("Maker"), QStringLiteral("Zintro"));
    EXPECT_EQ(profile.getInt(QStringLiteral("Settings"), QStringLiteral("Absent"), 42), 42);
    EXPECT_FALSE(profile.getBinary(QStringLiteral("Settings"), QStringLiteral("Absent")).has_value());
    ASSERT_TRUE(profile.writeString(QStringLiteral("Settings"), QStringLiteral("Text"), QStringLiteral("7")));
    // Text "7" is not converted to a number; the default 3 differs from 7, so a conversion would
    // show.
    EXPECT_EQ(profile.getInt(QStringLiteral("Settings"), QStringLiteral("Text"), 3), 3);
}

} // namespace
