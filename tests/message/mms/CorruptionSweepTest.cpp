// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and cut messages must give result codes, never a crash or a read outside the data.
#include "message/mms/MMSCodec2.h"

#include "SampleMessage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

QByteArray sampleFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sample.mms"_qs);
    CMultipartContainer container;
    mmstest::addSampleParts(container);
    CMMSCodec2 codec;
    EXPECT_EQ(codec.WriteFile(path, mmstest::sampleHeader(), container), CodecResult::Success);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isReadResult(CodecResult result)
{
    static const std::set<CodecResult> known{CodecResult::Success, CodecResult::BadPart, CodecResult::PartNotStored,
        CodecResult::BadHeader};
    return known.count(result) != 0;
}

// Each input is copied into a heap block of exactly its size (a QByteArray would keep a NUL
// behind it), so a read past the end is a sanitizer error.
CodecResult readCopy(const QByteArray& data)
{
    const std::vector<char> copy(data.cbegin(), data.cend());
    CMMSCodec2 codec;
    return codec.ReadData(QByteArrayView(copy.data(), static_cast<qsizetype>(copy.size())));
}

TEST(CorruptionSweepTest, EveryTruncationGivesACode)
{
    const QByteArray file = sampleFile();
    ASSERT_GT(file.size(), 100);
    for (qsizetype length = 0; length < file.size(); ++length) {
        const CodecResult result = readCopy(file.first(length));
        EXPECT_TRUE(isReadResult(result)) << "cut at " << length << " gave " << static_cast<int>(result);
    }
    // Inside the header block a cut is always an error.
    EXPECT_EQ(readCopy(file.first(file.indexOf("application/smil"))), CodecResult::BadHeader);
}

TEST(CorruptionSweepTest, FlippedBytesGiveACode)
{
    const QByteArray file = sampleFile();
    std::mt19937 random(20261219); // fixed: a failure must be reproducible
    std::uniform_int_distribution<qsizetype> position(0, file.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    std::uniform_int_distribution<int> flips(1, 4);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = file;
        for (int i = flips(random); i > 0; --i)
            damaged[position(random)] = static_cast<char>(value(random));
        const CodecResult result = readCopy(damaged);
        EXPECT_TRUE(isReadResult(result)) << "round " << round << " gave " << static_cast<int>(result);
    }
}

TEST(CorruptionSweepTest, HostileLengthsAreRefused)
{
    using mmstest::bytes;
    const struct {
        const char* name;
        QByteArray data;
        CodecResult result;
    } rows[] = {
        {"part lengths summing past 4 GiB", bytes({0x8C, 0x80, 0x84, 0xA3, 0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x8F,
                                                0xFF, 0xFF, 0xFF, 0x7F, 0x9E}),
            CodecResult::BadPart},
        {"uintvar wider than 32 bits", bytes({0x8C, 0x80, 0x84, 0xA3, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x9E}),
            CodecResult::BadPart},
        {"huge part count", bytes({0x8C, 0x80, 0x84, 0xA3, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}), CodecResult::Success},
        {"value length past the end", bytes({0x8C, 0x80, 0x96, 0x1F, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0xEA}),
            CodecResult::BadHeader},
        {"content type length past the end", bytes({0x8C, 0x80, 0x84, 0x1E, 0xB3}), CodecResult::BadHeader},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readCopy(row.data), row.result);
    }
}

} // namespace
