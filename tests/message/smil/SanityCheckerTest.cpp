// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/SanityChecker.h"

#include "message/smil/MediaInfoProvider.h"
#include "message/smil/SmilDocument.h"
#include "tests/message/smil/SmilModelDump.h"

#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Answers durations by file name; a file it does not know cannot be opened.
class FakeMediaInfo : public MediaInfoProvider {
public:
    // Looks up the bare file name, so tests can list durations without the folder the checker puts
    // in front. The lookup respects case, so a key must be spelled like the source it stands for.
    std::optional<MediaFacts> ReadMediaInfo(const QString& path) override
    {
        // Recorded before the lookup, so files that cannot be opened appear here too, in the order
        // in which the checker asked for them.
        asked << path;
        const auto found = durations.find(QFileInfo(path).fileName());
        if (found == durations.end())
            return std::nullopt;
        MediaFacts facts;
        facts.durationMs = found->second;
        facts.hasAudio = true;
        return facts;
    }

    std::map<QString, std::uint32_t> durations;
    QStringList asked;
};

class SanityCheckerTest : public ::testing::Test {
protected:
    // Tests with a table of rows call this again for each row, so everything a row can change must
    // be renewed here. The layout pointer is fetched anew as well, because Reset empties the
    // document it came from.
    void SetUp() override
    {
        document.Reset();
        // Assigns fresh contents to the same three objects, which clears their durations and the
        // record of questions while the pointers given to the checker stay valid.
        for (FakeMediaInfo* fake : {&audioVideo, &animation, &midi})
            *fake = FakeMediaInfo();
        layout = document.AddLayout();
        document.SetCurrentLayout(layout);
        checker.SetMediaInfoProviders(&audioVideo, &animation, &midi);
        checker.SetBaseFolder(QStringLiteral("/msg/"));
    }

    // Appends behind the last child of the parent or, with a null parent, behind the last
    // top-level element of the document. The document owns the element. Check takes replaced
    // switches out of the tree, so tests do not use their pointers afterwards.
    CElement* Add(CElement* parent, ElementKind kind, const QString& src = QString())
    {
        auto element = src.isNull() ? document.CreateElement(kind) : document.CreateMediaElement(src);
        // Set explicitly because CreateMediaElement is told only the source, and names such as
        // "before" or "c0" have no extension that could suggest a kind.
        element->SetKind(kind);
        CElement* raw = element.get();
        // Looked up before the insertion, while the last element is still the one to insert
        // behind. In an empty container there is none, and the new element goes first.
        const CElement* last = parent ? parent->GetPrevChild(nullptr) : document.GetPrevElement(nullptr);
        document.InsertElement(std::move(element), parent, last);
        return raw;
    }

    // An attribute that was never set comes back as a default TimeValue, so IsSet() on the result
    // tells whether Check wrote it.
    static TimeValue Time(const CElement* element, TimeAttribute id)
    {
        TimeValue value;
        element->GetTime(id, value);
        return value;
    }

    // Lists direct children only, in document order. Comparing the whole list covers the position
    // and number of the children along with their names.
    static QStringList Sources(const CElement* container)
    {
        QStringList sources;
        for (int i = 0; i < container->GetChildCount(); ++i)
            sources << container->GetChildAt(i)->GetAttribute(ElementAttribute::Src);
        return sources;
    }

    // Resolves the region against the root size as it is now, so after Check a size the checker
    // filled in is already used. It searches the fixture's own layout, not whichever one is
    // current.
    Rect RectOf(const QString& id) const
    {
        const CRegion* region = CSmilDocument::FindRegionInLayout(id, layout);
        // ASSERT cannot be used in a function that returns a value, so a missing region is
        // recorded as a failure here and answered with an empty Rect below instead of being
        // dereferenced.
        EXPECT_NE(region, nullptr) << id.toStdString();
        const CRootLayout* root = layout->GetRootLayout();
        return region ? region->GetRect({0, 0, root->GetWidth(), root->GetHeight()}) : Rect{};
    }

    CSmilDocument document;
    CSmilLayout* layout = nullptr;
    FakeMediaInfo audioVideo;
    FakeMediaInfo animation;
    FakeMediaInfo midi;
    // Declared last so that it is destroyed first, before the providers it was given pointers to.
    CSanityChecker checker;
};

} // namespace

TEST_F(SanityCheckerTest, SwitchesGiveWayToTheirFirstPlainChild)
{
    struct Row {
        const char* name;
        std::vector<const char*> components; // systemComponent of each child; null: not set
        QStringList remaining;               // the page's children afterwards
    };
    // The first child without a component wins even if later ones qualify too: with "hd", null,
    // null the result is c1, and c2 is dropped. If each of several children needs a component, the
    // switch disappears and leaves nothing in its place.
    const Row rows[] = {
        {"second child has none", {"hd", nullptr, nullptr}, {"before", "c1", "after"}},
        {"all children need a component", {"hd", "3d"}, {"before", "after"}},
        {"an only child is taken whatever it needs", {"hd"}, {"before", "c0", "after"}},
        {"an empty component counts as none", {"hd", "", nullptr}, {"before", "c1", "after"}},
        {"no children", {}, {"before", "after"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework has already run this once before the test body. Each row runs it again so
        // that it starts with an empty document.
        SetUp();
        CElement* page = Add(nullptr, ElementKind::Par);
        Add(page, ElementKind::Text, QStringLiteral("before"));
        CElement* choice = Add(page, ElementKind::Switch);
        for (std::size_t i = 0; i < row.components.size(); ++i) {
            // The source carries the child's index, which shows afterwards which child was chosen.
            CElement* child = Add(choice, ElementKind::Img, QStringLiteral("c%1").arg(i));
            if (row.components[i])
                child->SetTestAttribute(TestAttribute::SystemComponent, QString::fromUtf8(row.components[i]));
        }
        Add(page, ElementKind::Audio, QStringLiteral("after"));
        checker.Check(document);
        // The neighbours "before" and "after" prove that the chosen child takes the exact place of
        // the switch and is not simply appended.
        EXPECT_EQ(Sources(page), row.remaining);
        // A child lifted out of the switch must point to its new parent, or later walks up the
        // tree would reach an element that is no longer part of it.
        for (int i = 0; i < page->GetChildCount(); ++i)
            EXPECT_EQ(page->GetChildAt(i)->GetParent(), page);
    }
}

TEST_F(SanityCheckerTest, NestedSwitchesAreReplacedInTurnWhereverParAndSeqHoldThem)
{
    CElement* first = Add(nullptr, ElementKind::Par);
    CElement* outer = Add(nullptr, ElementKind::Switch); // a page that is a switch
    // The first plain child of the outer switch is itself a switch. Replacing the outer one only
    // brings this one up to the page level, so the same position has to be examined again before
    // inner.jpg ends up there.
    CElement* inner = Add(outer, ElementKind::Switch);
    Add(inner, ElementKind::Img, QStringLiteral("inner.jpg"));
    Add(outer, ElementKind::Img, QStringLiteral("outer.jpg"));
    CElement* last = Add(nullptr, ElementKind::Par);
    CElement* seq = Add(last, ElementKind::Seq);
    CElement* deep = Add(seq, ElementKind::Switch);
    Add(deep, ElementKind::Video, QStringLiteral("deep.3gp"));
    CElement* link = Add(last, ElementKind::A);
    Add(Add(link, ElementKind::Switch), ElementKind::Img, QStringLiteral("linked.jpg"));

    checker.Check(document);
    // An ASSERT, since the indexed accesses below depend on there being three elements.
    ASSERT_EQ(document.GetBody()->GetCount(), 3);
    EXPECT_EQ(document.GetBody()->GetAt(0), first);
    EXPECT_EQ(document.GetBody()->GetAt(1)->GetAttribute(ElementAttribute::Src), QStringLiteral("inner.jpg"));
    // Top-level elements have no parent element, so the link to the former switch has to be
    // cleared when its child moves up.
    EXPECT_EQ(document.GetBody()->GetAt(1)->GetParent(), nullptr);
    EXPECT_EQ(document.GetBody()->GetAt(2), last);
    EXPECT_EQ(Sources(seq), QStringList{QStringLiteral("deep.3gp")});
    EXPECT_EQ(link->GetChildAt(0)->GetKind(), ElementKind::Switch) << "switches inside a link stay";
}

TEST_F(SanityCheckerTest, SelectSwitchChildPrefersTheWantedValue)
{
    CElement* choice = Add(nullptr, ElementKind::Switch);
    Add(choice, ElementKind::Img, QStringLiteral("plain"));
    Add(choice, ElementKind::Img, QStringLiteral("en"))->SetTestAttribute(TestAttribute::SystemLanguage, QStringLiteral("en"));
    Add(choice, ElementKind::Img, QStringLiteral("de"))->SetTestAttribute(TestAttribute::SystemLanguage, QStringLiteral("de"));
    // Reports the chosen child by its source and a null result as "none", so that each expectation
    // below is a plain comparison of strings.
    const auto pick = [choice](const QString& wanted, const QString& fallback) {
        const CElement* chosen = CSanityChecker::SelectSwitchChild(choice, TestAttribute::SystemLanguage, wanted, fallback);
        return chosen ? chosen->GetAttribute(ElementAttribute::Src) : QStringLiteral("none");
    };
    EXPECT_EQ(pick(QStringLiteral("de"), QStringLiteral("en")), QStringLiteral("de"));
    // No child is marked "fr", so the second value decides. It is consulted only when the wanted
    // one has no match, as the line above shows with both "de" and "en" present.
    EXPECT_EQ(pick(QStringLiteral("fr"), QStringLiteral("en")), QStringLiteral("en"));
    EXPECT_EQ(pick(QStringLiteral("fr"), QStringLiteral("")), QStringLiteral("plain"));
    // A null fallback switches the second search off. Even the child without the attribute is not
    // taken then.
    EXPECT_EQ(pick(QStringLiteral("fr"), QString()), QStringLiteral("none"));
    EXPECT_EQ(CSanityChecker::SelectSwitchChild(choice->GetChildAt(0), TestAttribute::SystemLanguage, QString(),
                                                QStringLiteral("")),
              nullptr)
        << "fewer than two children";
}

TEST_F(SanityCheckerTest, EmptyLayoutGetsTheDefaultScreenAndRegions)
{
    struct Row {
        const char* name;
        int width;
        int height;
        Rect image;
        Rect text;
    };
    // The screen is split 65 to 35. In portrait the picture is above the text: 208 * 0.65 = 135.2,
    // cut to 135. In landscape the text is on the left: 208 * 0.35 = 72.8 gives 72, and the
    // picture reaches to 72 + 135.2, cut to 207. At 100 by 100 the split falls exactly on 35.
    const Row rows[] = {
        {"size 0: portrait default", 0, 0, {0, 0, 176, 135}, {0, 135, 176, 207}},
        {"landscape", 208, 176, {72, 0, 207, 176}, {0, 0, 72, 176}},
        {"square counts as landscape", 100, 100, {35, 0, 100, 100}, {0, 0, 35, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        layout->GetRootLayout()->SetWidth(row.width);
        layout->GetRootLayout()->SetHeight(row.height);
        // A region with an unrelated id must not count as either of the two the checker needs, and
        // it must survive the repair.
        CRegion* other = document.AddRegion(layout);
        other->SetID(QStringLiteral("Logo"));
        checker.Check(document);
        EXPECT_NE(CSmilDocument::FindRegionInLayout(QStringLiteral("Logo"), layout), nullptr) << "other regions stay";
        EXPECT_EQ(RectOf(QStringLiteral("Image")), row.image);
        EXPECT_EQ(RectOf(QStringLiteral("Text")), row.text);
        EXPECT_EQ(CSmilDocument::FindRegionInLayout(QStringLiteral("Text"), layout)->GetFit(), FitMode::Meet);
        EXPECT_EQ(CSmilDocument::FindRegionInLayout(QStringLiteral("Image"), layout)->GetFit(), FitMode::Meet);
    }
    // The layout still has the size of the last row here, so this shows that a size which is set
    // is not replaced by the default.
    EXPECT_EQ(layout->GetRootLayout()->GetWidth(), 100);
}

TEST_F(SanityCheckerTest, MissingRegionTakesTheLargerRoomBesideTheOther)
{
    struct Row {
        const char* name;
        const char* existing;
        Rect existingRect;
        const char* missing;
        Rect placed;
    };
    // The new region fills the widest strip left over. A picture from 0 to 88 leaves 88 pixels on
    // its right and nothing on the other sides, so the text gets 88 to 176. Text from 0 to 73
    // leaves 208 - 73 = 135 below it for the picture.
    const Row rows[] = {
        {"picture on the left half", "Image", {0, 0, 88, 208}, "Text", {88, 0, 176, 208}},
        {"picture on the right half", "Image", {88, 0, 176, 208}, "Text", {0, 0, 88, 208}},
        {"text at the bottom", "Text", {0, 135, 176, 208}, "Image", {0, 0, 176, 135}},
        {"text at the top", "Text", {0, 0, 176, 73}, "Image", {0, 73, 176, 208}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        layout->GetRootLayout()->SetWidth(176);
        layout->GetRootLayout()->SetHeight(208);
        CRegion* existing = document.AddRegion(layout);
        existing->SetID(QString::fromLatin1(row.existing));
        // The lengths of a new region are relative, so the rectangle is stored as fractions of the
        // root. The expected edges depend on these turning back into the same pixels.
        existing->SetRect({0, 0, 176, 208}, row.existingRect);
        checker.Check(document);
        EXPECT_EQ(RectOf(QString::fromLatin1(row.missing)), row.placed);
        RegionLength width;
        CSmilDocument::FindRegionInLayout(QString::fromLatin1(row.missing), layout)->GetLength(RegionLengthIndex::Width, width);
        EXPECT_FALSE(width.absolute) << "the new region stays relative";
    }
}

TEST_F(SanityCheckerTest, RepairedLayoutsBindElementsAndKeepTheCurrentLayout)
{
    CSmilLayout* other = document.AddLayout(); // not current, without regions
    CElement* words = Add(Add(nullptr, ElementKind::Par), ElementKind::Text, QStringLiteral("Text.txt"));
    words->SetAttribute(ElementAttribute::Region, QStringLiteral("Text"));
    // Chosen explicitly after the second layout was added, so that the later check on the current
    // layout has a known starting point.
    document.SetCurrentLayout(layout);
    // The element names a region that does not exist yet, so it starts out unbound. Check has to
    // bind it again once it has created that region.
    ASSERT_EQ(words->GetRegion(), nullptr);

    checker.Check(document);
    EXPECT_EQ(document.GetCurrentLayout(), layout);
    // Both layouts have a region called "Text" after the repair. The element must be bound to the
    // one in the current layout, and comparing pointers tells them apart.
    EXPECT_EQ(words->GetRegion(), CSmilDocument::FindRegionInLayout(QStringLiteral("Text"), layout));
    EXPECT_NE(CSmilDocument::FindRegionInLayout(QStringLiteral("Image"), other), nullptr) << "every layout is repaired";
}

TEST_F(SanityCheckerTest, UntimedPageTakesItsLongestMedium)
{
    // The only length known to the fake, so every 4000 below can be traced back to this file:
    // first the audio gets it, then the page, and then the picture beside it.
    audioVideo.durations[QStringLiteral("song.amr")] = 4000;
    CElement* page = Add(nullptr, ElementKind::Par);
    CElement* img = Add(page, ElementKind::Img, QStringLiteral("photo.jpg"));
    CElement* audio = Add(page, ElementKind::Audio, QStringLiteral("song.amr"));
    checker.Check(document);

    EXPECT_EQ(audio->GetMediaDuration(), 4000u);
    EXPECT_EQ(Time(audio, TimeAttribute::Begin), Milliseconds(0));
    EXPECT_EQ(Time(audio, TimeAttribute::End), Milliseconds(4000));
    EXPECT_EQ(Time(img, TimeAttribute::End), Milliseconds(4000));
    // The picture only borrows an end from the page. Its begin stays unset, unlike that of the
    // measured audio.
    EXPECT_FALSE(Time(img, TimeAttribute::Begin).IsSet());
    EXPECT_EQ(Time(page, TimeAttribute::Begin), Milliseconds(0));
    EXPECT_EQ(Time(page, TimeAttribute::Dur), Milliseconds(4000));
    EXPECT_EQ(audioVideo.asked, QStringList{QStringLiteral("/msg/song.amr")}) << "pictures are never measured";
}

TEST_F(SanityCheckerTest, UnmeasurablePagesFallBackToTenSeconds)
{
    CElement* page = Add(nullptr, ElementKind::Par);
    CElement* img = Add(page, ElementKind::Img, QStringLiteral("photo.jpg"));
    // The fake has no entry for this name, so the read fails and the page is left with nothing
    // that has a length.
    CElement* audio = Add(page, ElementKind::Audio, QStringLiteral("unknown.amr"));
    CElement* seq = Add(nullptr, ElementKind::Seq);
    Add(seq, ElementKind::Img, QStringLiteral("a.jpg"));
    Add(seq, ElementKind::Img, QStringLiteral("b.jpg"));
    // Stands directly in the body without a page around it, and still has to get a timing of its
    // own.
    CElement* loose = Add(nullptr, ElementKind::Img, QStringLiteral("loose.jpg"));
    checker.Check(document);

    // Unlike a picture that borrows a measured length, elements in the fallback get a begin of 0
    // as well as an end. The second child of the seq also starts at 0, and the seq still adds up
    // to 2 * 10000.
    for (const CElement* child : {img, audio, loose, seq->GetChildAt(1)}) {
        EXPECT_EQ(Time(child, TimeAttribute::Begin), Milliseconds(0));
        EXPECT_EQ(Time(child, TimeAttribute::End), Milliseconds(10000));
    }
    EXPECT_EQ(Time(page, TimeAttribute::Dur), Milliseconds(10000));
    EXPECT_EQ(Time(seq, TimeAttribute::Dur), Milliseconds(20000)) << "a seq lasts as long as its children together";
}

TEST_F(SanityCheckerTest, TimedPagesLendTheirLengthToUntimedChildren)
{
    audioVideo.durations[QStringLiteral("clip.3gp")] = 2500;
    CElement* page = Add(nullptr, ElementKind::Par);
    // Longer than any child, so the later check also shows that a timed page is not shortened to
    // fit its contents.
    page->SetTime(TimeAttribute::Dur, Milliseconds(6000));
    CElement* img = Add(page, ElementKind::Img, QStringLiteral("photo.jpg"));
    CElement* video = Add(page, ElementKind::Video, QStringLiteral("clip.3gp"));
    video->SetTime(TimeAttribute::Begin, Milliseconds(0)); // timed, so only its media length is read
    CElement* timed = Add(page, ElementKind::Text, QStringLiteral("Text.txt"));
    // Has its own end, so the page's 6000 must not overwrite it.
    timed->SetTime(TimeAttribute::End, Milliseconds(3000));

    // end before begin is no usable timing: the page is rebuilt from its children
    CElement* broken = Add(nullptr, ElementKind::Par);
    broken->SetTime(TimeAttribute::Begin, Milliseconds(5000));
    broken->SetTime(TimeAttribute::End, Milliseconds(3000));
    CElement* brokenChild = Add(broken, ElementKind::Text, QStringLiteral("T2.txt"));
    // The only usable length in the broken page. The page drops its 5000 and 3000, starts at 0 and
    // takes these 7000 as its dur.
    brokenChild->SetTime(TimeAttribute::Dur, Milliseconds(7000));

    CElement* seq = Add(nullptr, ElementKind::Seq);
    // Children of a timed seq share its length one after another, so lending each of them the full
    // 8000, as in a par, would not fit.
    seq->SetTime(TimeAttribute::Dur, Milliseconds(8000));
    CElement* seqChild = Add(seq, ElementKind::Img, QStringLiteral("s.jpg"));
    checker.Check(document);

    EXPECT_EQ(Time(img, TimeAttribute::End), Milliseconds(6000));
    EXPECT_EQ(Time(video, TimeAttribute::End), Milliseconds(2500)) << "media end with their own length";
    EXPECT_EQ(Time(timed, TimeAttribute::End), Milliseconds(3000));
    EXPECT_EQ(Time(page, TimeAttribute::Dur), Milliseconds(6000));
    EXPECT_EQ(Time(broken, TimeAttribute::Begin), Milliseconds(0));
    EXPECT_EQ(Time(broken, TimeAttribute::Dur), Milliseconds(7000));
    EXPECT_FALSE(Time(seqChild, TimeAttribute::End).IsSet()) << "a timed seq is left as it is";
}

TEST_F(SanityCheckerTest, EachKindOfMediaAsksItsOwnProvider)
{
    // The other files are unknown to the fakes. That does not matter here, because failed reads
    // are recorded as well and the test only looks at who was asked.
    midi.durations[QStringLiteral("tune.MID")] = 1000;
    CElement* page = Add(nullptr, ElementKind::Par);
    // The extension in capitals must still be recognised as MIDI, and so must .rmi further down,
    // while the path passed on keeps its spelling.
    Add(page, ElementKind::Audio, QStringLiteral("tune.MID"));
    Add(page, ElementKind::Audio, QStringLiteral("song.amr"));
    Add(page, ElementKind::Video, QStringLiteral("clip.3gp"));
    Add(page, ElementKind::Animation, QStringLiteral("anim.gif"));
    Add(page, ElementKind::Audio, QStringLiteral("ringtone.rmi"));
    // Without a source there is no file to ask about, so this element must not add an entry to any
    // of the lists.
    Add(page, ElementKind::Audio); // no src
    CElement* link = Add(nullptr, ElementKind::A);
    // Media inside a link are not measured: this name is missing from the lists below.
    Add(link, ElementKind::Audio, QStringLiteral("linked.amr"));
    checker.Check(document);

    EXPECT_EQ(midi.asked, (QStringList{QStringLiteral("/msg/tune.MID"), QStringLiteral("/msg/ringtone.rmi")}));
    EXPECT_EQ(audioVideo.asked, (QStringList{QStringLiteral("/msg/song.amr"), QStringLiteral("/msg/clip.3gp")}));
    EXPECT_EQ(animation.asked, QStringList{QStringLiteral("/msg/anim.gif")});

    // Starts the second half with an empty document and cleared fakes. It also sets the providers
    // and folder back, so the calls that change them have to follow it.
    SetUp();
    // Local to this test, while the checker lives on in the fixture with a pointer to it. Check
    // must therefore not run again after the test body has ended.
    FakeMediaInfo only;
    checker.SetMediaInfoProviders(&only, nullptr, nullptr);
    checker.SetBaseFolder(QStringLiteral("/other")); // without a separator at the end
    CElement* second = Add(nullptr, ElementKind::Par);
    Add(second, ElementKind::Audio, QStringLiteral("tune.mid"));
    Add(second, ElementKind::Animation, QStringLiteral("anim.gif"));
    checker.Check(document);
    EXPECT_EQ(only.asked, QStringList{QStringLiteral("/other/tune.mid")}) << "MIDI falls back; animation has no provider";
}

TEST_F(SanityCheckerTest, SourcesNeverLeadOutOfTheMessageFolder)
{
    CElement* page = Add(nullptr, ElementKind::Par);
    // The second source starts inside the folder and leaves it only once its steps are resolved:
    // sub/.. cancels out and ../escape.amr remains. Looking at the start of the text would not be
    // enough. A source with a leading slash is not taken as absolute but placed below the message
    // folder.
    for (const char* src : {"../escape.amr", "sub/../../escape.amr", "..", "sub/inside.amr", "/abs.amr"})
        Add(page, ElementKind::Audio, QString::fromLatin1(src));
    checker.Check(document);
    // Refused sources must not reach the provider at all, so it is the record of questions that is
    // compared, not the resulting durations.
    EXPECT_EQ(audioVideo.asked, (QStringList{QStringLiteral("/msg/sub/inside.amr"), QStringLiteral("/msg/abs.amr")}));

    SetUp();
    checker.SetBaseFolder(QStringLiteral(""));
    CElement* relative = Add(nullptr, ElementKind::Par);
    Add(relative, ElementKind::Audio, QStringLiteral("../escape.amr"));
    Add(relative, ElementKind::Audio, QStringLiteral("here.amr"));
    checker.Check(document);
    // The plain name reaches the provider as written, and the source that climbs upwards is left
    // out here too.
    EXPECT_EQ(audioVideo.asked, QStringList{QStringLiteral("here.amr")});
}

TEST_F(SanityCheckerTest, FailedReadsKeepWhatWasKnown)
{
    CElement* page = Add(nullptr, ElementKind::Par);
    CElement* audio = Add(page, ElementKind::Audio, QStringLiteral("gone.amr"));
    // Stands for a length known from before. The fake has no entry for this file, so the read
    // fails, and the failure must not reset the value to 0.
    audio->SetMediaDuration(3000);
    checker.Check(document);
    EXPECT_EQ(audio->GetMediaDuration(), 3000u);
    // The remembered 3000 is kept on the element but does not time the page: after a failed read
    // the page gets 10000 like any other that could not be measured.
    EXPECT_EQ(Time(page, TimeAttribute::Dur), Milliseconds(10000)) << "an untimed page falls back to ten seconds";
}
