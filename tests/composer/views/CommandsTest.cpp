// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/Commands.h"
#include "composer/views/MessageSizeText.h"

#include <gtest/gtest.h>

namespace {

// Checks two functions that depend only on their arguments: the text for a message size, and the
// rule that enables a command for a given CommandState. The rule has three answers: on, off, or no
// value, which leaves the command as it is.
TEST(CommandsTest, SizeTextUsesBytesBelowOneKilobyte)
{
    const QString kb = QStringLiteral("%s KB");
    const QString bytes = QStringLiteral("%s bytes");
    EXPECT_EQ(MessageSizeText(0, kb, bytes), QStringLiteral("---"));
    EXPECT_EQ(MessageSizeText(1, kb, bytes), QStringLiteral("1 bytes"));
    EXPECT_EQ(MessageSizeText(1023, kb, bytes), QStringLiteral("1023 bytes"));
    EXPECT_EQ(MessageSizeText(1024, kb, bytes), QStringLiteral("1.0 KB"));
    // 1587 / 1024 is 1.5498, the last size that still rounds down to 1.5.
    EXPECT_EQ(MessageSizeText(1587, kb, bytes), QStringLiteral("1.5 KB"));
    // The largest 32-bit size is a fraction below 4194304 KB, so this text shows that the value is
    // rounded and not cut off.
    EXPECT_EQ(MessageSizeText(0xFFFFFFFFu, kb, bytes), QStringLiteral("4194304.0 KB"));
    EXPECT_EQ(MessageSizeText(2048, QStringLiteral("%s%s"), bytes), QStringLiteral("2.0%s"))
        << "only the first %s takes the number";
}

TEST(CommandsTest, InsertPageNeedsAPageAndRoomBelowTheLimit)
{
    struct Row {
        int pages, maxPages;
        std::uint32_t size, maxSize;
        bool enabled;
    };
    // A new page needs more than 512 bytes of room: 513 left is enough, 512 is not. In the last
    // row adding 512 to the size in 32 bits would wrap round to 511 and look like plenty of room.
    const Row rows[] = {
        {0, 20, 0, 30720, true},
        {19, 20, 1000, 30720, true},
        {20, 20, 1000, 30720, false},
        {1, 20, 30720 - 513, 30720, true},
        {1, 20, 30720 - 512, 30720, false},
        {1, 65535, 0xFFFFFFFFu, 0xFFFFFFFFu, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pages << "/" << row.maxPages << " " << row.size);
        CommandState state;
        state.hasDocument = true;
        state.pageCount = row.pages;
        state.maxPages = row.maxPages;
        state.estimatedSize = row.size;
        state.maxSize = row.maxSize;
        EXPECT_EQ(IsCommandEnabled(cmd::kInsertPage, state), row.enabled);
    }
}

TEST(CommandsTest, EnableRulesFollowTheDocument)
{
    CommandState none;
    EXPECT_EQ(IsCommandEnabled(cmd::kFileNew, none), true);
    EXPECT_EQ(IsCommandEnabled(cmd::kMessageSend, none), false) << "no document, no command";
    EXPECT_EQ(IsCommandEnabled(cmd::kEditPaste, none), false);
    EXPECT_EQ(IsCommandEnabled(cmd::kFileOpen, none), std::nullopt) << "Open keeps its state";

    // The flags pile up from here on, so each expectation also rests on those set above it.
    CommandState s;
    s.hasDocument = true;
    EXPECT_EQ(IsCommandEnabled(cmd::kFileSave, s), false);
    s.modified = true;
    EXPECT_EQ(IsCommandEnabled(cmd::kFileSave, s), true);
    EXPECT_EQ(IsCommandEnabled(cmd::kMessagePreview, s), false);
    s.hasMedia = true;
    EXPECT_EQ(IsCommandEnabled(cmd::kMessagePreview, s), true);
    EXPECT_EQ(IsCommandEnabled(cmd::kMessageReply, s), false);
    s.hasSender = true;
    EXPECT_EQ(IsCommandEnabled(cmd::kMessageReplyAll, s), true);

    s.selectedPageIsContainer = true;
    EXPECT_EQ(IsCommandEnabled(cmd::kEditCopy, s), false) << "the strip must have the focus";
    s.subjectHasSelection = true;
    EXPECT_EQ(IsCommandEnabled(cmd::kEditCut, s), true);
    // Cleared again so that the commands below are enabled by the strip's focus and not by the
    // selected subject text.
    s.subjectHasSelection = false;
    s.stripHasFocus = true;
    EXPECT_EQ(IsCommandEnabled(cmd::kEditPage, s), true);
    EXPECT_EQ(IsCommandEnabled(cmd::kEditRemove, s), false);
    s.hasSelection = true;
    EXPECT_EQ(IsCommandEnabled(cmd::kEditRemove, s), true);
}

} // namespace
