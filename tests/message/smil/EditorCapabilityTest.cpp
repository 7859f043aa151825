// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/EditorCapability.h"

#include "message/smil/Element.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Checks which limits a content class puts on a message and how they decide whether an element may
// still be added. A capability starts from the document's defaults, has a class applied on top,
// and is then asked through CanAdd with a page and the number of pages so far. The helpers here
// build such a page from a list of kinds and a capability with those defaults. The order matters:
// the defaults are set first, because the class then overrides some of them and leaves others,
// such as the page limit, alone.
std::unique_ptr<CElement> PageWith(std::initializer_list<ElementKind> kinds)
{
    // A new element is a Par by default, so the page needs no SetKind.
    auto page = std::make_unique<CElement>();
    for (ElementKind kind : kinds) {
        auto child = std::make_unique<CElement>();
        child->SetKind(kind);
        page->InsertChild(std::move(child), nullptr);
    }
    return page;
}

// The limits the message document starts from before it applies a class.
CEditorCapability DocumentDefaults()
{
    CEditorCapability capability;
    // One of each kind per page. The class applied later lowers some of these to 0, as class 1
    // does for video.
    for (ElementKind kind : {ElementKind::Text, ElementKind::Audio, ElementKind::Img, ElementKind::Video})
        capability.SetPageTypeLimit(kind, 1);
    capability.SetBodyTypeLimit(ElementKind::Par, 1);
    // Counts text as well, so a page is full with a text and two media objects.
    capability.SetMaxObjectsPerPage(3);
    capability.SetMaxPages(65535);
    return capability;
}

} // namespace

TEST(EditorCapability, ClassesSetTheirLimits)
{
    struct Case {
        std::int32_t contentClass;
        int maxMessageSize;
        int mediaPerPage;
        bool otherAudio;
        bool unrestricted;
        QSize resolution;
        int text, img, audio, video;
    };
    // Sizes are in bytes: 30720 is 30 * 1024, 102400 is 100 * 1024 and 307200 is 300 * 1024.
    // Classes 2 and 3 differ only in video, and 3 and 4 only in size. The values 65535 and -1 get
    // the same limits as class 5 but are still reported back as they were set.
    const Case cases[] = {
        {0, 30720, 1, false, false, QSize(0, 0), 1, 0, 0, 0},
        {1, 30720, 3, false, false, QSize(160, 120), 1, 1, 1, 0},
        {2, 102400, 3, true, false, QSize(640, 480), 1, 1, 1, 0},
        {3, 102400, 3, true, false, QSize(640, 480), 1, 1, 1, 1},
        {4, 307200, 3, true, false, QSize(640, 480), 1, 1, 1, 1},
        {5, 1048576, 3, true, true, QSize(16384, 16384), 1, 1, 1, 1},
        {65535, 1048576, 3, true, true, QSize(16384, 16384), 1, 1, 1, 1},
        {-1, 1048576, 3, true, true, QSize(16384, 16384), 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.contentClass);
        CEditorCapability capability = DocumentDefaults();
        // Differs from the default of 65535, so a class that reset the page limit would be
        // noticed.
        capability.SetMaxPages(12);
        capability.SetContentClass(c.contentClass);
        EXPECT_EQ(capability.GetContentClass(), c.contentClass);
        EXPECT_EQ(capability.GetMaxMessageSize(), c.maxMessageSize);
        EXPECT_EQ(capability.GetMaxObjectsPerPage(), c.mediaPerPage);
        EXPECT_EQ(capability.GetAllowOtherAudio(), c.otherAudio);
        EXPECT_EQ(capability.IsUnrestricted(), c.unrestricted);
        EXPECT_EQ(capability.GetMaxResolution(), c.resolution);
        EXPECT_EQ(capability.GetPageTypeLimit(ElementKind::Text), c.text);
        EXPECT_EQ(capability.GetPageTypeLimit(ElementKind::Img), c.img);
        EXPECT_EQ(capability.GetPageTypeLimit(ElementKind::Audio), c.audio);
        EXPECT_EQ(capability.GetPageTypeLimit(ElementKind::Video), c.video);
        EXPECT_EQ(capability.GetPageTypeLimit(ElementKind::Seq), 0);
        EXPECT_EQ(capability.GetMaxPages(), 12) << "the class must keep the page limit";
        EXPECT_EQ(capability.GetBodyTypeLimit(ElementKind::Par), 1);
        // Neither length is set anywhere in this test, so these are the capability's own defaults
        // and hold for every class in the table.
        EXPECT_EQ(capability.GetMaxTextLength(), 1000);
        EXPECT_EQ(capability.GetMaxSubjectLength(), 40);
    }
}

TEST(EditorCapability, CanAddFollowsTheClassForEveryPage)
{
    using K = ElementKind;
    struct Case {
        std::int32_t contentClass;
        std::initializer_list<K> page;
        // whether text, img, audio, video may still be added
        bool text, img, audio, video;
    };
    // Besides the limit of one per kind, some kinds exclude each other. In classes 3 and 4 a video
    // leaves room for text only. In class 5 and 65535 video and audio may share a page, but an
    // image still cannot join a video. The class 2 page with three objects is full, so everything
    // is refused.
    const Case cases[] = {
        {0, {}, true, false, false, false},
        {0, {K::Text}, false, false, false, false},
        {1, {}, true, true, true, false},
        {1, {K::Img}, true, false, true, false},
        {2, {K::Img, K::Audio, K::Text}, false, false, false, false},
        {3, {}, true, true, true, true},
        {3, {K::Video}, true, false, false, false},
        {3, {K::Img}, true, false, true, false},
        {3, {K::Audio}, true, true, false, false},
        {4, {K::Video}, true, false, false, false},
        {4, {K::Text}, false, true, true, true},
        {5, {K::Video}, true, false, true, false},
        {5, {K::Audio}, true, true, false, true},
        {65535, {K::Video}, true, false, true, false},
        {65535, {K::Audio}, true, true, false, true},
        {65535, {K::Video, K::Audio}, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.contentClass << ", page of " << c.page.size());
        CEditorCapability capability = DocumentDefaults();
        capability.SetContentClass(c.contentClass);
        const auto page = PageWith(c.page);
        // The last argument is the number of pages already in the message; it stays at 1 here
        // because only the page's content is under test.
        EXPECT_EQ(capability.CanAdd(K::Text, page.get(), 1), c.text) << "text";
        EXPECT_EQ(capability.CanAdd(K::Img, page.get(), 1), c.img) << "img";
        EXPECT_EQ(capability.CanAdd(K::Audio, page.get(), 1), c.audio) << "audio";
        EXPECT_EQ(capability.CanAdd(K::Video, page.get(), 1), c.video) << "video";
        // These kinds are refused whatever the class or the page holds, even where the class is
        // unrestricted.
        for (K other : {K::Seq, K::A, K::Animation, K::Ref, K::Switch, K::TextStream})
            EXPECT_FALSE(capability.CanAdd(other, page.get(), 1)) << static_cast<int>(other);
    }
}

TEST(EditorCapability, PagesNeedRoomAndMediaNeedAPage)
{
    // No setter has been called, so this shows the state before the document applies its defaults.
    CEditorCapability fresh;
    EXPECT_FALSE(fresh.CanAdd(ElementKind::Par, nullptr, 0)) << "a maximum of -1 allows no page";

    CEditorCapability capability = DocumentDefaults();
    capability.SetContentClass(65535);
    const auto page = PageWith({});
    EXPECT_TRUE(capability.CanAdd(ElementKind::Par, nullptr, 3));
    EXPECT_FALSE(capability.CanAdd(ElementKind::Par, page.get(), 3)) << "no page inside a page";
    // The count passed is the number of existing pages, so 65535 pages already fill a maximum of
    // 65535; 65534 would be the last count that leaves room.
    EXPECT_FALSE(capability.CanAdd(ElementKind::Par, nullptr, 65535));
    // A null page stands for the message body, which takes pages but no media directly.
    for (ElementKind kind : {ElementKind::Audio, ElementKind::Img, ElementKind::Text, ElementKind::Video})
        EXPECT_FALSE(capability.CanAdd(kind, nullptr, 3)) << static_cast<int>(kind);
}

TEST(EditorCapability, KindsOutOfRangeAreIgnored)
{
    CEditorCapability capability;
    // Valid kinds end at 10. Setting a limit for 11 or -1 must have no effect, and asking for it
    // must give 0 rather than the 5 passed in.
    capability.SetPageTypeLimit(static_cast<ElementKind>(11), 5);
    capability.SetBodyTypeLimit(static_cast<ElementKind>(-1), 5);
    EXPECT_EQ(capability.GetPageTypeLimit(static_cast<ElementKind>(11)), 0);
    EXPECT_EQ(capability.GetBodyTypeLimit(static_cast<ElementKind>(-1)), 0);
}
