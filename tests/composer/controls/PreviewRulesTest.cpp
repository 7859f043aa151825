// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/PreviewControl.h"
#include "composer/controls/PreviewRules.h"

#include <gtest/gtest.h>

using engines::EngineFormatCode;
using engines::MediaInfo;

namespace {

// Checks the preview pane's calculations with plain values, without a window or an engine: time
// and size texts, the video rectangle, the window size, and the media kind and seekability derived
// from a format code and stream facts. Most tests run a table of cases in which SCOPED_TRACE names
// the failing row. Times are cut to whole seconds, so 999 ms is 0:00, and hours appear from
// 3600000 ms on: 3725000 ms is 1:02:05.
TEST(PreviewRulesTest, TimeTexts)
{
    struct Case {
        std::uint32_t ms;
        const char* text;
    };
    for (const Case c : {Case{0, "0:00"}, Case{999, "0:00"}, Case{59999, "0:59"}, Case{90000, "1:30"},
                         Case{3599999, "59:59"}, Case{3600000, "1:00:00"}, Case{3725000, "1:02:05"},
                         Case{36000000, "10:00:00"}}) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(preview::timeText(c.ms), QLatin1String(c.text));
    }
    EXPECT_EQ(preview::positionLine(0, 90000), QStringLiteral("      0:00 / 1:30      "))
        << "each time text is padded to 10 characters away from the slash";
    EXPECT_EQ(preview::positionLine(3725000, 3725000), QStringLiteral("   1:02:05 / 1:02:05   "));
}

TEST(PreviewRulesTest, SizeTextsStepAt1024Then1024000ThenTwoToThe30)
{
    const preview::SizeFormats formats{QStringLiteral("%s GB"), QStringLiteral("%s MB"), QStringLiteral("%s KB"),
                                       QStringLiteral("%s bytes")};
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // The MB value is divided by 1024000 and not by 1048576: one byte below 2^30 gives 1073741823
    // / 1024000 = 1048.6. Just under the first MB step, 1023999 / 1024 rounds to 1000.0 KB. The
    // last case, 5 * 2^32 = 20 * 2^30, needs more than 32 bits.
    for (const Case c : {Case{0, "0 bytes"}, Case{1023, "1023 bytes"}, Case{1024, "1.0 KB"}, Case{1536, "1.5 KB"},
                         Case{1023999, "1000.0 KB"}, Case{1024000, "1.0 MB"}, Case{1048576, "1.0 MB"},
                         Case{(std::uint64_t(1) << 30) - 1, "1048.6 MB"}, Case{std::uint64_t(1) << 30, "1.0 GB"},
                         Case{std::uint64_t(5) << 32, "20.0 GB"}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(preview::sizeText(c.bytes, formats), QLatin1String(c.text));
    }
}

TEST(PreviewRulesTest, VideoRectangle)
{
    struct Case {
        const char* name;
        QSize client;
        QSize media;
        QRect expected;
    };
    // The lowest 100 pixels belong to the controls, so a 300 x 400 client leaves 300 x 300. A 400
    // x 200 picture is scaled by 300/400 to 300 x 150; a 100 x 600 one by 300/600 to 50 x 300,
    // placed at (300 - 50) / 2 = 125. With a client only 80 high the result is an empty rectangle
    // at the middle, x 150.
    const Case cases[] = {
        {"fits: own size, top, centred", QSize(300, 400), QSize(176, 144), QRect(62, 0, 176, 144)},
        {"too wide: area's width, top left", QSize(300, 400), QSize(400, 200), QRect(0, 0, 300, 150)},
        {"too high: area's height, centred", QSize(300, 400), QSize(100, 600), QRect(125, 0, 50, 300)},
        {"as high as the area: scaled to it", QSize(300, 244), QSize(176, 144), QRect(62, 0, 176, 144)},
        {"no picture: empty", QSize(300, 400), QSize(0, 0), QRect(0, 0, 0, 0)},
        {"no room above the controls", QSize(300, 80), QSize(176, 144), QRect(150, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preview::videoRect(c.client, c.media), c.expected);
    }
}

TEST(PreviewRulesTest, WindowSizeKeeps50PixelsAboveTheControlRow)
{
    EXPECT_EQ(CPreviewControl::CalcWindowSize(QSize(100, 100)), QSize(100, 200));
    // Width and picture height are each raised to 50, then 100 is added for the controls: 30
    // becomes 50 + 100 = 150.
    EXPECT_EQ(CPreviewControl::CalcWindowSize(QSize(40, 30)), QSize(50, 150));
    EXPECT_EQ(CPreviewControl::CalcWindowSize(QSize(176, 144)), QSize(176, 244));
}

TEST(PreviewRulesTest, KindAndSeekByFormat)
{
    // Sets both seek fields alike, so "seek" stands for the engine's full consent.
    const auto info = [](std::uint32_t duration, bool video, bool audio, bool seek) {
        MediaInfo i;
        i.durationMs = duration;
        i.hasVideo = video;
        i.hasAudio = audio;
        i.canSeek = seek;
        i.seekEnabled = seek;
        return i;
    };
    struct Case {
        const char* name;
        EngineFormatCode format;
        MediaInfo info;
        ElementKind kind;
        bool seek;
    };
    // A known format settles the kind by itself. With None the streams decide: sound alone is
    // Audio, picture alone is Img, and both or neither is Ref. AMR, 3GP, MP4 and Kxm refuse
    // seeking even when the engine allows it; the other formats here follow the engine.
    const Case cases[] = {
        {"WAV", EngineFormatCode::Wav, info(1000, false, true, true), ElementKind::Audio, true},
        {"AMR never seeks", EngineFormatCode::Amr, info(1000, false, true, true), ElementKind::Audio, false},
        {"3GP never seeks", EngineFormatCode::ThreeGp, info(1000, true, true, true), ElementKind::Video, false},
        {"MP4 never seeks", EngineFormatCode::Mp4, info(1000, true, true, true), ElementKind::Video, false},
        {"own format never seeks", EngineFormatCode::Kxm, info(1000, true, true, true), ElementKind::Video, false},
        {"AVI seeks when the engine says so", EngineFormatCode::Avi, info(1000, true, true, true), ElementKind::Video, true},
        {"AVI without the engine's leave", EngineFormatCode::Avi, info(1000, true, true, false), ElementKind::Video, false},
        {"still picture", EngineFormatCode::None, info(0, true, false, false), ElementKind::Img, false},
        {"unknown, sound only", EngineFormatCode::None, info(500, false, true, true), ElementKind::Audio, true},
        {"unknown, picture only", EngineFormatCode::None, info(500, true, false, true), ElementKind::Img, true},
        {"unknown, both", EngineFormatCode::None, info(500, true, true, true), ElementKind::Ref, true},
        {"unknown, neither", EngineFormatCode::None, info(500, false, false, true), ElementKind::Ref, true},
        {"code 10", EngineFormatCode::NoFormat, info(500, true, true, true), ElementKind::Ref, true},
        {"code 14", EngineFormatCode::OtherVideo, info(500, true, true, true), ElementKind::Video, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules take the raw number and not the enum, so a code outside the enum, such as 99
        // below, has to be handled too.
        EXPECT_EQ(preview::kindOf(static_cast<std::int32_t>(c.format), c.info), c.kind);
        EXPECT_EQ(preview::canSeek(static_cast<std::int32_t>(c.format), c.info), c.seek);
    }
    EXPECT_EQ(preview::kindOf(99, info(500, true, true, true)), ElementKind::Ref) << "a code no engine uses";
}

} // namespace
