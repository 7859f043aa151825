// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/document/ErrorReporting.h"
#include "message/document/TextFileWriter.h"
#include "message/document/UserInterface.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <set>
#include <vector>

namespace {

// Texts are "<id>" or, for the ids that take the file name, "<id>:%s"; ids in `missing` have none.
class RecordingUi : public UserInterface {
public:
    // The returned text carries its own id, so a test can tell from the recorded box which text
    // was asked for and whether the name was filled in: 61258 with "a.mms" ends up as
    // "61258:a.mms", while 61259 stays "61259".
    QString text(std::uint32_t id) const override
    {
        if (missing.count(id))
            return {};
        static const std::set<std::uint32_t> named{61253, 61256, 61257, 61258, 61296, 61390};
        return QString::number(id) + (named.count(id) ? QStringLiteral(":%s") : QString());
    }
    // Records the box and answers at once, so no test waits for a user. The third argument is not
    // kept.
    int messageBox(const QString& text, unsigned type, unsigned) override
    {
        shown.push_back({text, type});
        return mb::Ok;
    }
    struct Shown {
        QString text;
        unsigned type;
    };
    std::vector<Shown> shown;
    std::set<std::uint32_t> missing;
};

TEST(ErrorReportingTest, FileErrorsByCause)
{
    // None has no text of its own and gives the same 61253 as TooManyOpenFiles. The causes without
    // a name in their text, such as DiskFull, must leave the file name out.
    const struct {
        FileErrorCause cause;
        const char* text;
    } cases[] = {
        {FileErrorCause::FileNotFound, "61258:a.mms"}, {FileErrorCause::BadPath, "61259"},
        {FileErrorCause::AccessDenied, "61257:a.mms"}, {FileErrorCause::InvalidFile, "61255"},
        {FileErrorCause::SharingViolation, "61256:a.mms"}, {FileErrorCause::DiskFull, "61254"},
        {FileErrorCause::TooManyOpenFiles, "61253:a.mms"}, {FileErrorCause::None, "61253:a.mms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new recorder for each case makes the size check below mean exactly one box per call.
        RecordingUi ui;
        ShowFileError(ui, c.cause, QStringLiteral("a.mms"));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, QLatin1String(c.text));
        EXPECT_EQ(ui.shown[0].type, 0x10u);
    }
    RecordingUi ui;
    // With 61259 missing, text() returns an empty string, and the box must still come up.
    // ShowConversionError() is held to the opposite rule further down.
    ui.missing = {61259};
    ShowFileError(ui, FileErrorCause::BadPath, QString());
    EXPECT_EQ(ui.shown.size(), 1u) << "a file error shows its box even without a text";
}

TEST(ErrorReportingTest, ConnectivityStatusAddsItsDetail)
{
    const struct {
        std::uint32_t status;
        const char* text;
    } cases[] = {
        {0x80100000, "62020\n62020"}, {0x80100004, "62020\n62020"}, {0x80100014, "62020\n62020"},
        {0x80100010, "62020\n62030"}, {0x80200000, "62020\n62021"}, {0x80200005, "62020\n62028"},
        {0x80200006, "62020\n62029"}, {0x80700506, "62020\n62024"},
        {0x80100100, "62020\n62030\n Error: 0x80100100"},
        {0x80100101, "62020\n62030\n Error: 0x80100101"},
        {0x00000001, "62020\n62030\n Error: 0x1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        RecordingUi ui;
        ShowConnectivityError(ui, c.status);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, QLatin1String(c.text));
        EXPECT_EQ(ui.shown[0].type, 0x30u);
    }
}

TEST(ErrorReportingTest, ConversionResultsWithAndWithoutText)
{
    // Codes 0, 5, 10 and 14 must stay silent; the gap between 4 and 7 is probed by 5 alone.
    const struct {
        int code;
        const char* text; // null: no box
    } cases[] = {
        {1, "61282"}, {2, "61285"}, {3, "61283"}, {4, "61284"}, {7, "61286"}, {8, "61287"},
        {9, "61281"}, {13, "61288"}, {0, nullptr}, {10, nullptr}, {14, nullptr}, {5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        RecordingUi ui;
        ShowConversionError(ui, c.code);
        if (!c.text) {
            EXPECT_TRUE(ui.shown.empty());
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, QLatin1String(c.text));
        EXPECT_EQ(ui.shown[0].type, 0x10u);
    }
    RecordingUi ui;
    // Code 1 maps to 61282, as in the table, so taking that text away leaves nothing to show.
    ui.missing = {61282};
    ShowConversionError(ui, 1);
    EXPECT_TRUE(ui.shown.empty()) << "a missing text shows no box";
}

TEST(ErrorReportingTest, MessageResultsWithAndWithoutName)
{
    // Negative codes are the message's own results and positive ones are errno values. The name
    // can change the choice of text: -12 gives 61390 with a name and 61389 without, whereas -3
    // keeps 61257 and fills in an empty name, leaving "61257:". ENOSPC and EFBIG share the
    // disk-full text, EACCES, EPERM and EROFS the access-denied one, and EIO and EHOSTDOWN fall to
    // 61253.
    const struct {
        int code;
        const char* name;
        const char* text; // null: no box
    } cases[] = {
        {-21, "m.mms", "61389"}, {-20, "m.mms", "61360"}, {-11, "", "61360"}, {-10, "", "61360"},
        {-2, "", "61360"},       {-1, "", "61360"},       {-12, "m.mms", "61390:m.mms"},
        {-12, "", "61389"},      {-6, "m.mms", "61296:m.mms"}, {-3, "m.mms", "61257:m.mms"},
        {-3, "", "61257:"},      {ENOSPC, "m.mms", "61254"}, {EFBIG, "m.mms", "61254"},
        {EACCES, "m.mms", "61257:m.mms"}, {EPERM, "m.mms", "61257:m.mms"},
        {EROFS, "m.mms", "61257:m.mms"}, {EIO, "m.mms", "61253:m.mms"},
        {EHOSTDOWN, "m.mms", "61253:m.mms"}, {0, "m.mms", nullptr},
        {-4, "m.mms", nullptr},  {-5, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        RecordingUi ui;
        ShowMessageError(ui, c.code, QString::fromLatin1(c.name));
        // A null text means the code must pass without a box, so there is no first entry to
        // compare.
        if (!c.text) {
            EXPECT_TRUE(ui.shown.empty());
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, QLatin1String(c.text));
    }
}

TEST(ErrorReportingTest, FileNameIsNeverReadAsAFormat)
{
    RecordingUi ui;
    // The name holds printf and QString::arg placeholders. Only the %s of "61258:%s" may be
    // replaced; a second round of formatting over the result would alter the name or read
    // arguments that do not exist.
    ShowFileError(ui, FileErrorCause::FileNotFound, QStringLiteral("%s%n%1.mms"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("61258:%s%n%1.mms"));
}

TEST(TextFileWriterTest, WritesUtf8AndReportsAFailureNamingThePath)
{
    QTemporaryDir dir;
    RecordingUi ui;
    QString path;
    SaveTextAsTempFile(ui, dir.path(), QStringLiteral("Привет"), path);
    EXPECT_EQ(path, dir.filePath(QStringLiteral("Text.txt")));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The six Cyrillic letters take two bytes each, so the file must hold exactly 12 bytes.
    EXPECT_EQ(written.readAll(), QStringLiteral("Привет").toUtf8()) << "no byte-order mark, no NUL";

    QString second;
    // Text.txt is taken by the first call, so the second has to pick Text0.txt instead of
    // overwriting it.
    SaveTextAsTempFile(ui, dir.path(), QStringLiteral("x"), second);
    EXPECT_EQ(second, dir.filePath(QStringLiteral("Text0.txt")));
    EXPECT_TRUE(ui.shown.empty());

    const QString bad = dir.filePath(QStringLiteral("no-such-folder/t.txt"));
    WriteTextFile(ui, bad, QStringLiteral("x"));
    ASSERT_EQ(ui.shown.size(), 1u);
    // 61259 is the text that FileErrorCause::BadPath gets in the table of file errors.
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("61259")) << "a missing folder is a bad path";

    // An empty path and a null text are both quietly ignored: the count stays at the one box from
    // the failure above, and no n.txt appears.
    WriteTextFile(ui, QString(), QStringLiteral("x"));
    WriteTextFile(ui, dir.filePath(QStringLiteral("n.txt")), QString());
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("n.txt"))));
}

} // namespace
