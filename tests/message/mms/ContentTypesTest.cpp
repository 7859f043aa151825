// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/ContentTypes.h"

#include "SampleMessage.h"

#include <gtest/gtest.h>

namespace {

// Checks the translations between MIME names, numeric content type codes and file extensions. The
// table is walked row by row, because its order carries the numbering: rows 0 to 70 follow the
// codes, and the last two, 126 and 125, stand outside that run. The other tests go through the
// lookup functions, where -1 means that no code is known.
TEST(ContentTypesTest, TableFollowsWellKnownNumbers)
{
    const auto table = MimeTypeTable();
    ASSERT_EQ(table.size(), 73u);
    for (std::size_t row = 0; row < 71; ++row) {
        SCOPED_TRACE(table[row].mimeName);
        // Row 39 repeats 0x26 under its newer name, so later rows sit one below their code.
        const auto expected = static_cast<std::int32_t>(row <= 38 ? row : row - 1);
        // Row 38 gives 38 (0x26), row 39 gives 38 again, and row 70 gives 69.
        EXPECT_EQ(table[row].code, expected);
    }
    EXPECT_STREQ(table[39].mimeName, "application/vnd.wap.multipart.alternative");
    EXPECT_STREQ(table[70].mimeName, "application/vnd.wap.xhtml+xml");
    EXPECT_EQ(table[71].code, 126);
    EXPECT_STREQ(table[71].mimeName, "audio/x-wav");
    EXPECT_EQ(table[72].code, 125);
    EXPECT_STREQ(table[72].mimeName, "application/smil");
}

// A missing code does not mean a missing MIME name: clip.3gp gives -1 and still video/3gpp.
TEST(ContentTypesTest, ExtensionsMatchAsWholeNames)
{
    const struct {
        const char* path;
        std::int32_t code;
        const char* mime; // nullptr: no MIME name known
    } rows[] = {
        {"/tmp/a/Photo.JPG", 0x1E, "image/jpeg"},
        {"x.jpe", 0x1E, "image/jpeg"},
        {"page.htm", 0x02, "text/html"},
        {"Text0.txt", 0x03, "text/plain"},
        {"Msg.SMIL", 125, "application/smil"},
        {"Msg.smi", 125, "application/smil"},
        {"beep.wav", 126, "audio/x-wav"},
        {"clip.3gp", -1, "video/3gpp"},
        {"tune.AMR", -1, "audio/AMR"},
        {"tune.awb", -1, "audio/AMR-WB"},
        {"tune.mp3", -1, nullptr},
        {"x.pe", -1, nullptr}, // part of "jpeg jpg jpe"
        {"x.jp", -1, nullptr},
        {"x.sm", -1, nullptr},
        {"x.", -1, nullptr},
        {"noextension", -1, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const QString path = QString::fromLatin1(row.path);
        EXPECT_EQ(GetContentTypeCode(path), row.code);
        QByteArray mime;
        EXPECT_EQ(GetMimeTypeFromExtension(path, mime), row.mime != nullptr);
        // QByteArray(nullptr) is empty, so for the rows without a name this checks that a failed
        // lookup leaves mime empty.
        EXPECT_EQ(mime, QByteArray(row.mime));
    }
}

TEST(ContentTypesTest, MimeNamesIgnoreCase)
{
    EXPECT_EQ(ContentTypeCodeFromMimeName("IMAGE/JPEG"), 0x1E);
    EXPECT_EQ(ContentTypeCodeFromMimeName("application/vnd.wap.multipart.alternative"), 0x26);
    EXPECT_EQ(ContentTypeCodeFromMimeName("Application/SMIL"), 125);
    EXPECT_EQ(ContentTypeCodeFromMimeName("video/3gpp"), -1);
}

} // namespace
