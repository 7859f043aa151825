// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/SmilDocument.h"

#include "message/smil/IdSequence.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Exercises the SMIL model in memory: the generator of element ids, the tree of pages and their
// children, and the layouts whose regions the elements name. The fixture resets its document
// before each test, which gives it a body; a CSmilDocument that was never reset refuses an insert.
// AddPage and AddChild append an element and hand back a raw pointer, while the tree owns the
// element, so such a pointer must not be used once its element is deleted. Tests that have to know
// the next generated id draw it from a copy of the process-wide sequence.
class SmilDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { document.Reset(); }

    CElement* AddPage()
    {
        auto page = document.CreateElement(ElementKind::Par);
        // Fetched before the insert, since a successful InsertElement takes the element out of
        // `page`.
        CElement* raw = page.get();
        // A null parent stands for the body. GetPrevElement(nullptr) answers the last page, or
        // null while there is none, so the new page goes to the end in both cases.
        EXPECT_EQ(document.InsertElement(std::move(page), nullptr, document.GetPrevElement(nullptr)), 1);
        return raw;
    }

    CElement* AddChild(CElement* parent, ElementKind kind)
    {
        auto child = document.CreateElement(kind);
        CElement* raw = child.get();
        document.InsertElement(std::move(child), parent, parent->GetPrevChild(nullptr));
        return raw;
    }

    CSmilDocument document;
};

} // namespace

TEST(IdSequence, RepeatsTheSameIdsInEveryRun)
{
    IdSequence sequence;
    // A null prefix selects the default "ELID"; an empty one that is not null, as further down,
    // adds no letters.
    EXPECT_EQ(sequence.Next(QString()), QStringLiteral("ELID38"));
    EXPECT_EQ(sequence.Next(QString()), QStringLiteral("ELID200"));
    EXPECT_EQ(sequence.Next(QString()), QStringLiteral("ELID891"));

    // A second fresh sequence gives 38, 200 and 891 again under other prefixes, so the number
    // depends on how many ids were drawn and not on the prefix.
    IdSequence prefixes;
    EXPECT_EQ(prefixes.Next(QStringLiteral("RGN")), QStringLiteral("RGN38"));
    // A prefix is cut to its first four characters, here "pict".
    EXPECT_EQ(prefixes.Next(QStringLiteral("picture.jpg")), QStringLiteral("pict200"));
    EXPECT_EQ(prefixes.Next(QStringLiteral("")), QStringLiteral("891")) << "an empty prefix gives digits only";
}

TEST(IdSequence, CountsAsSignedDecimalAcrossTheWrap)
{
    IdSequence sequence;
    bool sawNegative = false;
    // Ends at the first negative number; the bound keeps a counter that never wraps from looping
    // for ever.
    for (int i = 0; i < 300000 && !sawNegative; ++i)
        sawNegative = sequence.Next(QStringLiteral("x")).startsWith(QStringLiteral("x-"));
    EXPECT_TRUE(sawNegative) << "the counter is shown as a signed 32-bit number";
}

TEST_F(SmilDocumentTest, GeneratedIdsSkipIdsTheDocumentUses)
{
    CElement* page = AddPage();
    // A copy, so drawing from it foretells the ids without using them up in the process-wide
    // sequence.
    IdSequence probe = ProcessIdSequence();
    const QString taken = probe.Next(QString());
    const QString free = probe.Next(QString());
    AddChild(page, ElementKind::Img);  // takes `taken` itself
    ASSERT_NE(document.FindElementByID(taken), nullptr);

    // Copied anew because AddChild has moved the process-wide sequence on. The page then takes the
    // id that is due next, so CreateElement has to pass over it and give the one after.
    probe = ProcessIdSequence();
    const QString nextTaken = probe.Next(QString());
    const QString nextFree = probe.Next(QString());
    page->SetAttribute(ElementAttribute::Id, nextTaken);  // as a file saved earlier holds it

    auto element = document.CreateElement(ElementKind::Text);
    EXPECT_EQ(element->GetAttribute(ElementAttribute::Id), nextFree) << "an id in use was given out again";
    EXPECT_EQ(element->GetKind(), ElementKind::Text);
    EXPECT_NE(free, nextFree);
}

// Each row puts an element with the sequence's next id into the document, changes the tree and
// says whether the id must still count as used.
TEST_F(SmilDocumentTest, IdsInUseFollowEveryChangeOfTheTree)
{
    struct Row {
        const char* name;
        std::function<void(CSmilDocument&, CElement* page, CElement* holder)> change;
        bool stillUsed;
    };
    // Some rows go through the document and others through the parent or the element itself. The
    // ids in use must follow either way, and also for a child that leaves together with its page.
    // An element held in `gone` is destroyed when its lambda returns.
    const Row rows[] = {
        {"kept", [](CSmilDocument&, CElement*, CElement*) {}, true},
        {"holder deleted", [](CSmilDocument& d, CElement*, CElement* h) { d.DeleteElement(h); }, false},
        {"page with holder deleted", [](CSmilDocument& d, CElement* p, CElement*) { d.DeleteElement(p); }, false},
        {"page detached", [](CSmilDocument& d, CElement* p, CElement*) { auto gone = d.DetachElement(p); }, false},
        {"holder taken out by its parent", [](CSmilDocument&, CElement* p, CElement* h) { auto gone = p->RemoveChild(h); }, false},
        {"holder renamed", [](CSmilDocument&, CElement*, CElement* h) { h->SetAttribute(ElementAttribute::Id, QStringLiteral("other")); }, false},
        {"holder id cleared", [](CSmilDocument&, CElement*, CElement* h) { h->SetAttribute(ElementAttribute::Id, QString()); }, false},
        {"holder moved to the body", [](CSmilDocument& d, CElement* p, CElement* h) { d.MoveElement(h, nullptr, p); }, true},
        {"document reset", [](CSmilDocument& d, CElement*, CElement*) { d.Reset(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        document.Reset();
        CElement* page = AddPage();
        CElement* holder = AddChild(page, ElementKind::Img);
        // Copied after the page and the holder were made, since making them draws ids too.
        IdSequence probe = ProcessIdSequence();
        const QString id = probe.Next(QString());
        holder->SetAttribute(ElementAttribute::Id, id);
        row.change(document, page, holder);
        // The process-wide sequence still stands just before `id`, so the generator answers `id`
        // itself when nothing holds it and a later one when something does.
        EXPECT_EQ(document.GenerateUniqueID(QString()) != id, row.stillUsed);
    }
}

TEST_F(SmilDocumentTest, ARepeatedIdStaysUsedUntilItsLastElementGoes)
{
    CElement* page = AddPage();
    CElement* first = AddChild(page, ElementKind::Img);
    CElement* second = AddChild(page, ElementKind::Text);
    first->SetAttribute(ElementAttribute::Id, QStringLiteral("twice"));
    second->SetAttribute(ElementAttribute::Id, QStringLiteral("twice"));
    // Two elements hold the id, so deleting one may give up only one of its two uses; the search
    // must then find the other.
    document.DeleteElement(first);
    EXPECT_EQ(document.FindElementByID(QStringLiteral("twice")), second);
    document.DeleteElement(second);
    EXPECT_EQ(document.FindElementByID(QStringLiteral("twice")), nullptr);
}

TEST_F(SmilDocumentTest, MediaElementIdsComeFromTheSrc)
{
    // The "cid:" is dropped from the stored src but still serves as the id's prefix, being the
    // first four characters of the argument. The kind stays par until the caller sets another.
    auto media = document.CreateMediaElement(QStringLiteral("cid:photo.jpg"));
    EXPECT_EQ(media->GetAttribute(ElementAttribute::Src), QStringLiteral("photo.jpg"));
    EXPECT_TRUE(media->GetAttribute(ElementAttribute::Id).startsWith(QStringLiteral("cid:")));
    EXPECT_EQ(media->GetKind(), ElementKind::Par);

    // An empty src that is not null gives an empty prefix, so the id is a bare number. It is
    // parsed as signed because the counter can be negative.
    const QString digits = document.CreateMediaElement(QStringLiteral(""))->GetAttribute(ElementAttribute::Id);
    bool isNumber = false;
    digits.toInt(&isNumber);
    EXPECT_TRUE(isNumber) << qPrintable(digits);
}

TEST_F(SmilDocumentTest, BodyInsertsOnlyBehindPages)
{
    CElement* first = AddPage();
    CElement* media = AddChild(first, ElementKind::Img);

    auto page = document.CreateElement(ElementKind::Par);
    // `media` is a child of a page and not itself in the body, so it marks no place there and the
    // insert is refused.
    EXPECT_EQ(document.InsertElement(std::move(page), nullptr, media), 0);
    ASSERT_NE(page, nullptr) << "a refused element must stay with the caller";
    EXPECT_EQ(document.GetNextElement(first), nullptr);

    // Works with the same pointer because the refusal above left the element in `page`.
    EXPECT_EQ(document.InsertElement(std::move(page), nullptr, nullptr), 1);
    EXPECT_NE(document.GetNextElement(nullptr), first) << "a null `after` puts the page first";
    EXPECT_EQ(document.GetNextElement(media), nullptr) << "a media element is no page";
    EXPECT_EQ(document.GetPrevElement(media), nullptr);
}

TEST_F(SmilDocumentTest, InsertingNothingAddsADefaultPar)
{
    // A null element asks for a default one. That par has no id, unlike those CreateElement makes.
    EXPECT_EQ(document.InsertElement(nullptr, nullptr, nullptr), 1);
    CElement* page = document.GetNextElement(nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetKind(), ElementKind::Par);
    EXPECT_TRUE(page->GetAttribute(ElementAttribute::Id).isNull());

    // Never reset, so it has no body that could take the default par.
    CSmilDocument withoutBody;
    EXPECT_EQ(withoutBody.InsertElement(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(withoutBody.GetNextElement(nullptr), nullptr);
}

TEST_F(SmilDocumentTest, MoveElementRefusesCyclesAndKeepsRefusedElementsInPlace)
{
    CElement* page = AddPage();
    CElement* seq = AddChild(page, ElementKind::Seq);
    CElement* img = AddChild(seq, ElementKind::Img);
    CElement* second = AddPage();

    // Three impossible targets: a descendant of the moved element, the element itself as parent,
    // and the element itself as the place to go behind. None may change the tree.
    EXPECT_EQ(document.MoveElement(page, img, nullptr), 0) << "a page moved below its own media";
    EXPECT_EQ(document.MoveElement(seq, seq, nullptr), 0);
    EXPECT_EQ(document.MoveElement(page, nullptr, page), 0);
    EXPECT_EQ(img->GetParent(), seq);
    EXPECT_EQ(document.GetNextElement(nullptr), page);

    // The body refuses a place behind a non-page; the element goes back where it was.
    EXPECT_EQ(document.MoveElement(img, nullptr, seq), 0);
    EXPECT_EQ(img->GetParent(), seq);
    EXPECT_EQ(seq->GetNextChild(nullptr), img);

    EXPECT_EQ(document.MoveElement(img, second, nullptr), 1);
    EXPECT_EQ(img->GetParent(), second);
    EXPECT_EQ(seq->GetChildCount(), 0);

    // A null parent turns the child into a page, so its own parent becomes null. The seq is empty
    // by now but stayed in the tree when its last child left.
    EXPECT_EQ(document.MoveElement(seq, nullptr, second), 1);
    EXPECT_EQ(seq->GetParent(), nullptr);
    EXPECT_EQ(document.GetNextElement(second), seq);
}

TEST_F(SmilDocumentTest, DeleteAndDetach)
{
    CElement* page = AddPage();
    CElement* img = AddChild(page, ElementKind::Img);
    EXPECT_EQ(document.DetachElement(img), nullptr) << "only pages are detached";
    document.DeleteElement(img);
    EXPECT_EQ(page->GetChildCount(), 0);

    CElement loose;
    document.DeleteElement(&loose);  // in no tree: must be left alone
    document.DeleteElement(nullptr);

    // Ownership passes to the caller, so `page` stays valid for as long as `detached` lives.
    std::unique_ptr<CElement> detached = document.DetachElement(page);
    EXPECT_EQ(detached.get(), page);
    EXPECT_EQ(document.GetNextElement(nullptr), nullptr);
}

TEST_F(SmilDocumentTest, RegionsAreBoundByIdInTheCurrentLayout)
{
    CSmilLayout* layout = document.AddLayout();
    ASSERT_NE(layout->GetRootLayout(), nullptr);
    EXPECT_TRUE(layout->GetRootLayout()->GetID().startsWith(QStringLiteral("Root")));
    EXPECT_EQ(document.GetCurrentLayout(), nullptr) << "AddLayout must not change the current layout";
    // A null layout means the current one. There is none yet, so no region is made; the same call
    // succeeds further down, once a current layout is set.
    EXPECT_EQ(document.AddRegion(nullptr), nullptr);

    CRegion* image = document.AddRegion(layout);
    image->SetID(QStringLiteral("Image"));
    // Has no id, so that the later search for an empty name has a region it could wrongly match.
    CRegion* unnamed = document.AddRegion(layout);
    unnamed->SetID(QString());
    EXPECT_TRUE(document.AddRegion(layout)->GetID().startsWith(QStringLiteral("RGN")));

    CElement* page = AddPage();
    CElement* img = AddChild(page, ElementKind::Img);
    img->SetAttribute(ElementAttribute::Region, QStringLiteral("Image"));
    CElement* text = AddChild(page, ElementKind::Text);
    text->SetAttribute(ElementAttribute::Region, QStringLiteral("image"));

    // Until now the elements hold only region names; making the layout current looks them up and
    // binds the elements.
    document.SetCurrentLayout(layout);
    EXPECT_EQ(img->GetRegion(), image);
    EXPECT_EQ(text->GetRegion(), nullptr) << "region names compare with case";
    EXPECT_EQ(CSmilDocument::FindRegionInLayout(QStringLiteral(""), layout), nullptr);
    EXPECT_EQ(document.AddRegion(nullptr)->GetZIndex(), -1);

    CSmilLayout* other = document.AddLayout();
    EXPECT_EQ(document.GetNextLayout(layout), other);
    // This layout has no region "Image", so the element must lose its binding although its region
    // attribute still names one.
    document.SetCurrentLayout(other);
    EXPECT_EQ(img->GetRegion(), nullptr) << "a binding into the old layout was kept";

    EXPECT_EQ(document.Reset(), 1);
    EXPECT_EQ(document.GetCurrentLayout(), nullptr);
    EXPECT_EQ(document.GetNextLayout(nullptr), nullptr);
    EXPECT_EQ(document.GetNextElement(nullptr), nullptr);
}
