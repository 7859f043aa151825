// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/ExtensionFilter.h"

#include <gtest/gtest.h>

// Checks that an extension matches a filter list only as a complete entry, with or without the
// leading star and the closing semicolon, and that an extension is taken from the file name alone,
// in lower case.
TEST(ExtensionFilter, MatchesWholeEntriesOnly)
{
    struct Case {
        const char* list;
        const char* extension;
        bool match;
    };
    const Case cases[] = {
        {"*.wav;*.amr;", ".wav", true},
        {"*.wav;*.amr;", ".AMR", true},
        {"*.mp3;", ".mp", false},
        {"*.mpeg;", ".mpe", false},
        {"*.mpg;*.mpe;*.mpeg;", ".mpe", true},
        {"*.3gp;", ".3gp;", false},
        {"*.wav;", "", false},
        {"*.wav;", ".", false},
        {"", ".wav", false},
        {".jpg;.png;", ".png", true},
        {"*.wav", ".wav", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.extension);
        EXPECT_EQ(listHasExtension(QString::fromLatin1(c.list), QString::fromLatin1(c.extension)), c.match);
    }
}

TEST(ExtensionFilter, ExtensionOfTheFileNameOnly)
{
    EXPECT_EQ(lowerExtension(QStringLiteral("/tmp/Song.MID")), QStringLiteral(".mid"));
    // The dot belongs to the folder, so README yields no extension.
    EXPECT_EQ(lowerExtension(QStringLiteral("/tmp/folder.d/README")), QString());
    // The last dot counts, and it stays part of the result.
    EXPECT_EQ(lowerExtension(QStringLiteral("clip.tar.3GP")), QStringLiteral(".3gp"));
    EXPECT_TRUE(lowerExtension(QString()).isEmpty());
}
