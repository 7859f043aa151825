// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/Element.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

// Each time that is left out skips its SetTime call, so that attribute keeps the unset state of a
// new element. An explicit Milliseconds(0) is different: it sets the attribute to zero, and
// IsSet() can tell the two apart.
std::unique_ptr<CElement> MakeElement(ElementKind kind, std::optional<TimeValue> begin = {},
                                      std::optional<TimeValue> end = {}, std::optional<TimeValue> dur = {})
{
    auto element = std::make_unique<CElement>();
    element->SetKind(kind);
    if (begin)
        element->SetTime(TimeAttribute::Begin, *begin);
    if (end)
        element->SetTime(TimeAttribute::End, *end);
    if (dur)
        element->SetTime(TimeAttribute::Dur, *dur);
    return element;
}

// Adds the child behind the present last one, because GetPrevChild(nullptr) yields the last child.
// On a parent without children the new element becomes the first. The returned pointer does not
// own anything: the parent does, so it may be used only while the tree lives.
CElement* Append(CElement& parent, std::unique_ptr<CElement> child)
{
    // Taken before the move, since the unique_ptr gives up the element when it is moved into the
    // parent.
    CElement* raw = child.get();
    parent.InsertChild(std::move(child), parent.GetPrevChild(nullptr));
    return raw;
}

// Ignores the result of GetTime on purpose: if nothing is copied, the caller receives a default
// TimeValue, for which IsSet() is false. Tests can therefore compare times directly and ask for
// unset ones without a separate check.
TimeValue TimeOf(const CElement& element, TimeAttribute id)
{
    TimeValue value;
    element.GetTime(id, value);
    return value;
}

} // namespace

TEST(ElementAttributes, SrcDropsOnlyTheLowerCaseContentIdPrefix)
{
    CElement element;
    element.SetAttribute(ElementAttribute::Src, QStringLiteral("cid:logo"));
    EXPECT_EQ(element.GetAttribute(ElementAttribute::Src), QStringLiteral("logo"));
    element.SetAttribute(ElementAttribute::Src, QStringLiteral("CID:logo"));
    EXPECT_EQ(element.GetAttribute(ElementAttribute::Src), QStringLiteral("CID:logo"));
    element.SetAttribute(ElementAttribute::Title, QStringLiteral("cid:logo"));
    EXPECT_EQ(element.GetAttribute(ElementAttribute::Title), QStringLiteral("cid:logo")) << "only src has the rule";
    // Setting a null string clears the attribute, and it must read back as null rather than as the
    // value stored before.
    element.SetAttribute(ElementAttribute::Src, QString());
    EXPECT_TRUE(element.GetAttribute(ElementAttribute::Src).isNull());

    QString target = QStringLiteral("old");
    element.SetAttribute(ElementAttribute::Id, QStringLiteral("abc"));
    // The result is the length of the copied text, 3 for "abc". An attribute that was never set
    // gives 0 and also overwrites the target with null, so no earlier text stays behind in it.
    EXPECT_EQ(element.CopyAttribute(ElementAttribute::Id, target), 3);
    EXPECT_EQ(target, QStringLiteral("abc"));
    EXPECT_EQ(element.CopyAttribute(ElementAttribute::Alt, target), 0);
    EXPECT_TRUE(target.isNull());
}

TEST(ElementAttributes, OutOfRangeIndexesAndIdsChangeNothing)
{
    CElement element;
    // Attribute ids run from 0 to 9, so 10 is the first one past the end and -1 the one just
    // before the start. The loop below then reads all ten slots to show that neither write landed
    // in a neighbour.
    element.SetAttribute(static_cast<ElementAttribute>(10), QStringLiteral("x"));
    element.SetAttribute(static_cast<ElementAttribute>(-1), QStringLiteral("x"));
    element.SetTestAttribute(static_cast<TestAttribute>(12), QStringLiteral("x"));
    for (int i = 0; i < kElementAttributeCount; ++i)
        EXPECT_TRUE(element.GetAttribute(static_cast<ElementAttribute>(i)).isNull()) << i;
    EXPECT_TRUE(element.GetAttribute(static_cast<ElementAttribute>(10)).isNull());

    // Filled with a recognisable value first, so that a GetTime which wrote a default into its
    // output would be noticed.
    TimeValue value{TimeUnit::Milliseconds, 77};
    EXPECT_FALSE(element.GetTime(static_cast<TimeAttribute>(99), value));
    EXPECT_EQ(value, (TimeValue{TimeUnit::Milliseconds, 77})) << "GetTime(99) must copy nothing";
    // This id is one above the last id read in the loop, so a write that missed its bounds check
    // could show up in one of those five.
    element.SetTime(static_cast<TimeAttribute>(105), Milliseconds(5));
    for (int id = 100; id <= 104; ++id)
        EXPECT_FALSE(TimeOf(element, static_cast<TimeAttribute>(id)).IsSet()) << id;
}

// Three attributes are kept inline and the rest beside them: random sets and clears over all
// ten must read back as a plain array of them would.
TEST(ElementAttributes, AnyMixOfSetAndClearedAttributesReadsBack)
{
    // The fixed seed gives the same steps on each run, and the standard prescribes the output of
    // mt19937, so a failure reported at some step can be repeated anywhere.
    std::mt19937 random(11);
    CElement element;
    std::array<QString, kElementAttributeCount> expected;
    for (int step = 0; step < 3000; ++step) {
        const auto slot = static_cast<int>(random() % kElementAttributeCount);
        // About one step in three clears the slot. The others store the step number in the text,
        // so a stale value from an earlier write to the same slot cannot pass for the current one.
        const QString text = random() % 3 == 0 ? QString() : QStringLiteral("v%1").arg(step);
        element.SetAttribute(static_cast<ElementAttribute>(slot), text);
        expected[static_cast<std::size_t>(slot)] = text;
        // All slots are compared after each write, not just the written one, because a set or
        // clear may disturb how the other attributes are stored. ASSERT stops at the first
        // mismatch, whose step is the one that caused it.
        for (int i = 0; i < kElementAttributeCount; ++i) {
            const QString& read = element.GetAttribute(static_cast<ElementAttribute>(i));
            ASSERT_EQ(read, expected[static_cast<std::size_t>(i)]) << "slot " << i << " at step " << step;
            // QString compares null and empty strings as equal, so the line above cannot tell a
            // cleared attribute from one holding empty text.
            ASSERT_EQ(read.isNull(), expected[static_cast<std::size_t>(i)].isNull()) << "slot " << i << " at step " << step;
        }
    }
}

TEST(ElementDuration, FollowsTimingOrChildren)
{
    const TimeValue kNone{};
    struct Case {
        const char* name;
        TimeValue begin, end, dur;
        // Counted from zero with begin included: begin 2000 and dur 3000 give 5000. An end that
        // comes earlier wins, so adding end 4000 to the same element gives 4000.
        std::uint32_t duration;
        // With both begin and end set this is their distance, 4000 - 2000 = 2000, and it stays at
        // 0 when end lies before begin. Without an end, begin 2000 and dur 3000 give 5000.
        std::uint32_t endOffset;
    };
    const Case cases[] = {
        {"nothing set", kNone, kNone, kNone, 0, 0},
        {"begin and dur", Milliseconds(2000), kNone, Milliseconds(3000), 5000, 5000},
        {"begin, dur and an earlier end", Milliseconds(2000), Milliseconds(4000), Milliseconds(3000), 4000, 2000},
        {"end only", kNone, Milliseconds(4000), kNone, 4000, 4000},
        {"end and shorter dur", kNone, Milliseconds(4000), Milliseconds(3000), 3000, 3000},
        {"begin only", Milliseconds(1500), kNone, kNone, 1500, 0},
        {"end before begin", Milliseconds(5000), Milliseconds(3000), kNone, 3000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A kNone from the table still arrives as a filled optional, so SetTime runs with an unset
        // value. The cases rely on this being the same as never having set the attribute.
        auto element = MakeElement(ElementKind::Img, c.begin, c.end, c.dur);
        EXPECT_EQ(element->GetDuration(), c.duration);
        EXPECT_EQ(element->GetEndOffset(), c.endOffset);
    }
}

TEST(ElementDuration, ParTakesTheLongestChildOtherKindsTheSum)
{
    for (ElementKind kind : {ElementKind::Par, ElementKind::Seq}) {
        // The container gets no times of its own, so its duration has to come from its children:
        // the larger of 3000 and 5000 for a par, and their sum of 8000 for a seq.
        auto container = MakeElement(kind);
        Append(*container, MakeElement(ElementKind::Img, {}, {}, Milliseconds(3000)));
        Append(*container, MakeElement(ElementKind::Audio, {}, {}, Milliseconds(5000)));
        EXPECT_EQ(container->GetDuration(), kind == ElementKind::Par ? 5000u : 8000u);
        // A begin alone does not fix the length, it only delays it: the children still decide, and
        // 1000 is added on top.
        container->SetTime(TimeAttribute::Begin, Milliseconds(1000));
        EXPECT_EQ(container->GetDuration(), kind == ElementKind::Par ? 6000u : 9000u);
    }
    EXPECT_EQ(MakeElement(ElementKind::Par)->GetDuration(), 0u);
}

TEST(ElementDuration, PropagateDurationGrowsOnlyShorterAncestors)
{
    auto page = MakeElement(ElementKind::Par, {}, {}, Milliseconds(5000));
    CElement* media = Append(*page, MakeElement(ElementKind::Video, Milliseconds(0), Milliseconds(4000)));
    // The child ends at 4000, within the page's 5000, so the page keeps its dur.
    page->PropagateDuration(media);
    EXPECT_EQ(TimeOf(*page, TimeAttribute::Dur), Milliseconds(5000)) << "a shorter child must not change the page";

    media->SetTime(TimeAttribute::End, Milliseconds(7000));
    // The child now needs 7000 while the page would stop at 6000. Growing dur alone would not
    // help, because the earlier of end and begin plus dur wins, so end has to be cleared as well.
    page->SetTime(TimeAttribute::End, Milliseconds(6000));
    page->PropagateDuration(media);
    EXPECT_FALSE(TimeOf(*page, TimeAttribute::End).IsSet());
    EXPECT_EQ(TimeOf(*page, TimeAttribute::Dur), Milliseconds(7000));
}

TEST(ElementDuration, PropagateDurationWithoutChildStartsAtTheElementAndClimbs)
{
    auto seq = MakeElement(ElementKind::Seq);
    CElement* page = Append(*seq, MakeElement(ElementKind::Par, Milliseconds(1000), {}, Milliseconds(2000)));
    CElement* audio = Append(*page, MakeElement(ElementKind::Audio, Milliseconds(0), Milliseconds(9000)));
    // Called on the leaf without a child, so the audio itself is the element whose 9000 has to fit
    // into its ancestors, first the page and then the seq.
    audio->PropagateDuration(nullptr);
    // The page begins at 1000, so its dur becomes begin + the child's end.
    EXPECT_EQ(TimeOf(*page, TimeAttribute::Dur), Milliseconds(10000));
    // The grown page lasts begin 1000 plus dur 10000, and the seq must take that total rather than
    // the page's dur alone.
    EXPECT_EQ(TimeOf(*seq, TimeAttribute::Dur), Milliseconds(11000));
}

TEST(ElementTree, InsertRemoveAndWalkChildren)
{
    CElement parent;
    auto first = std::make_unique<CElement>();
    CElement* a = first.get();
    EXPECT_EQ(parent.InsertChild(std::move(first), nullptr), 1);
    CElement stranger;
    auto second = std::make_unique<CElement>();
    CElement* b = second.get();
    parent.InsertChild(std::move(second), &stranger);
    auto third = std::make_unique<CElement>();
    CElement* c = third.get();
    parent.InsertChild(std::move(third), nullptr);
    std::unique_ptr<CElement> none;
    // The parent already holds three children here, so the 0 says that nothing was inserted and is
    // not a child count.
    EXPECT_EQ(parent.InsertChild(std::move(none), nullptr), 0);

    // c first (null after), then a, then b appended behind the unknown `after`.
    EXPECT_EQ(parent.GetNextChild(nullptr), c);
    EXPECT_EQ(parent.GetNextChild(c), a);
    EXPECT_EQ(parent.GetNextChild(a), b);
    EXPECT_EQ(parent.GetNextChild(b), nullptr);
    EXPECT_EQ(parent.GetPrevChild(nullptr), b);
    EXPECT_EQ(parent.GetPrevChild(c), nullptr);
    EXPECT_EQ(parent.GetNextChild(&stranger), nullptr);
    EXPECT_EQ(a->GetParent(), &parent);

    EXPECT_EQ(parent.RemoveChild(&stranger), nullptr);
    // Removal hands ownership back to the caller, so the element behind `a` stays alive and can
    // still be examined through `removed`.
    std::unique_ptr<CElement> removed = parent.RemoveChild(a);
    ASSERT_EQ(removed.get(), a);
    EXPECT_EQ(removed->GetParent(), nullptr) << "an element in no tree has no parent";
    EXPECT_EQ(parent.GetChildCount(), 2);
}

TEST(ElementTree, FindByIdAndCountKinds)
{
    auto page = MakeElement(ElementKind::Par);
    CElement* seq = Append(*page, MakeElement(ElementKind::Seq));
    // This picture sits one level below the page's own children: the search by id has to descend
    // to reach it, while the count by kind must leave it out.
    CElement* img = Append(*seq, MakeElement(ElementKind::Img));
    img->SetAttribute(ElementAttribute::Id, QStringLiteral("pic"));
    Append(*page, MakeElement(ElementKind::Img));
    Append(*page, MakeElement(ElementKind::Text));

    EXPECT_EQ(page->FindElementByID(QStringLiteral("pic")), img);
    // Ids are compared with regard to case.
    EXPECT_EQ(page->FindElementByID(QStringLiteral("PIC")), nullptr);
    EXPECT_EQ(page->FindElementByID(QString()), nullptr) << "elements without an id never match";
    EXPECT_EQ(page->FindElementByID(QStringLiteral("")), nullptr);
    EXPECT_EQ(page->CountChildrenOfKind(ElementKind::Img), 1) << "only direct children count";
    EXPECT_TRUE(page->Contains(img));
    EXPECT_FALSE(img->Contains(page.get()));
}
