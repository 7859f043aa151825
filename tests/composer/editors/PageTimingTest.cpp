// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PageTiming.h"

#include "message/smil/Element.h"

#include <gtest/gtest.h>

#include <optional>

using namespace pageeditor;

namespace {

using Ms = std::optional<std::uint32_t>;

// Gives nullopt both for a time the element does not have and for one that is present but not set,
// so an expectation of "none" covers the two alike.
Ms timeOf(const CElement& element, TimeAttribute id)
{
    TimeValue value;
    if (element.GetTime(id, value) && value.IsSet())
        return value.value;
    return std::nullopt;
}

// A nullopt writes a default TimeValue instead of leaving the attribute alone, so earlier times do
// not linger.
void setTimes(CElement& element, Ms begin, Ms end, Ms dur)
{
    const auto set = [&](TimeAttribute id, Ms ms) { element.SetTime(id, ms ? Milliseconds(*ms) : TimeValue{}); };
    set(TimeAttribute::Begin, begin);
    set(TimeAttribute::End, end);
    set(TimeAttribute::Dur, dur);
}

void expectTimes(const CElement& element, Ms begin, Ms end, Ms dur)
{
    EXPECT_EQ(timeOf(element, TimeAttribute::Begin), begin) << "begin";
    EXPECT_EQ(timeOf(element, TimeAttribute::End), end) << "end";
    EXPECT_EQ(timeOf(element, TimeAttribute::Dur), dur) << "dur";
}

// The times up to `textDur` are the input, the rest is the expected result. There is no expected
// dur for the text because it must be gone in every case.
struct PageCase {
    const char* name;
    Ms pageBegin, pageEnd, pageDur;
    std::uint32_t longest;
    Ms textBegin, textEnd, textDur;
    // expected
    Ms newPageBegin, newPageEnd, newPageDur;
    Ms newTextBegin, newTextEnd;
};

TEST(PageTimingTest, PagesFitTheirLongestClipAndStillsFollowThePage)
{
    const Ms none;
    // The page takes the longer of its own length and the longest clip, or 10000 ms when it has
    // neither. A page with a begin is given an end: 2000 + 7000 = 9000. Without a begin it is
    // given a dur.
    const PageCase cases[] = {
        {"untimed page, 5000 ms video", none, none, none, 5000, none, none, none, none, none, 5000, 0, 5000},
        {"dur 10000 keeps it over a 4000 ms sound", none, none, 10000, 4000, 0, 10000, none, none, none, 10000, 0, 10000},
        {"begin 2000 with a 7000 ms sound", 2000, none, none, 7000, none, none, none, 2000, 9000, none, 0, 7000},
        {"no clips gives ten seconds", none, none, none, 0, none, none, none, none, none, 10000, 0, 10000},
        {"text that spanned the old page spans the new", none, none, 3000, 8000, 0, 3000, none, none, none, 8000, 0, 8000},
        {"shorter text keeps its end", none, none, 3000, 8000, 500, 2000, none, none, none, 8000, 500, 2000},
        {"text past the new page is clipped", none, none, 10000, 4000, 0, 12000, none, none, none, 10000, 0, 10000},
        {"text with only a dur", none, none, 10000, 0, 1000, none, 4000, none, none, 10000, 1000, 5000},
        {"end with begin gives the length", 1000, 6000, none, 3000, none, none, none, 1000, 6000, none, 0, 5000},
        {"begin after end counts as no length", 7000, 6000, none, 3000, none, none, none, 7000, 10000, none, 0, 3000},
        {"text beginning after its end is clamped", none, none, 10000, 0, 9000, 4000, none, none, none, 10000, 4000, 4000},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        CElement page;
        setTimes(page, c.pageBegin, c.pageEnd, c.pageDur);
        CElement text;
        text.SetKind(ElementKind::Text);
        setTimes(text, c.textBegin, c.textEnd, c.textDur);
        // No picture or video is passed here, so the cases show the page and the text alone. Text
        // times count from the start of the page: a page from 1000 to 6000 gives a text from 0 to
        // 5000.
        fitPageTiming(page, c.longest, nullptr, &text);
        expectTimes(page, c.newPageBegin, c.newPageEnd, c.newPageDur);
        expectTimes(text, c.newTextBegin, c.newTextEnd, none);
    }
}

TEST(PageTimingTest, ClipsRunTheirOwnLengthFromTheirBegin)
{
    CElement sound;
    // Only the begin survives. The old end and dur are replaced by 1500 + 7000 = 8500, and the
    // media duration of 7100 is stored apart from the playing time.
    setTimes(sound, 1500, 3000, 800);
    fitMediaTiming(sound, 7000, 7100);
    expectTimes(sound, 1500, 8500, std::nullopt);
    EXPECT_EQ(sound.GetMediaDuration(), 7100u);

    // Without a begin the clip starts at 0.
    CElement fresh;
    fitMediaTiming(fresh, 4000, 4000);
    expectTimes(fresh, 0, 4000, std::nullopt);

    CElement late;
    // Only 15 ms remain below the largest 32-bit value. Plain addition of 1000 would wrap round to
    // 984 and put the end before the begin.
    setTimes(late, 0xFFFFFFF0u, std::nullopt, std::nullopt);
    fitMediaTiming(late, 1000, 1000);
    EXPECT_EQ(timeOf(late, TimeAttribute::End), 0xFFFFFFFFu) << "end stops at the largest time, not wrapped";
}

TEST(PageTimingTest, PictureIsClippedLikeTheText)
{
    CElement page;
    CElement picture;
    picture.SetKind(ElementKind::Img);
    // The picture's 10000 ms exceed the 6000 ms page and are cut, while the text, which has no
    // times, is given the full page.
    setTimes(picture, 0, 10000, std::nullopt);
    CElement text;
    fitPageTiming(page, 6000, &picture, &text);
    expectTimes(picture, 0, 6000, std::nullopt);
    expectTimes(text, 0, 6000, std::nullopt);
}

} // namespace
