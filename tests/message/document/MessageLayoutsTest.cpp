// SPDX-License-Identifier: GPL-3.0-or-later
// Page layout templates, the content class a message needs and its size estimate.
#include "message/document/MMSController.h"

#include "DocumentFixture.h"

#include "message/document/internal/ContentClassRules.h"
#include "message/mms/MMSHeader.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/Region.h"
#include "message/smil/RootLayout.h"
#include "message/smil/SmilLayout.h"
#include "message/smil/SmilXmlFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace doctest;

namespace {

// Checks the page layouts that the document controller builds from templates, the content class
// that a message's size and media call for, and the size estimate. The fixture gives each test a
// temporary folder, fake windows that answer dialogs and record hints, and a controller wired to
// them. The content class sits in the shared CEditorCapability::Current(), so SetUp sets it and
// TearDown takes it back. Geometry is read through sharesOf and compared by expectShares. The
// content class table calls smallestContentClass directly, without a document.
struct Shares {
    double left, top, width, height;
};

Shares sharesOf(const CSmilLayout& layout, const char* id)
{
    const CRegion* region = CSmilDocument::FindRegionInLayout(QString::fromLatin1(id), &layout);
    EXPECT_NE(region, nullptr) << id;
    // EXPECT_NE records the failure but goes on, so this check is what keeps the calls below from
    // using a null region.
    if (!region)
        return {};
    RegionLength l, t, w, h;
    region->GetLength(RegionLengthIndex::Left, l);
    region->GetLength(RegionLengthIndex::Top, t);
    region->GetLength(RegionLengthIndex::Width, w);
    region->GetLength(RegionLengthIndex::Height, h);
    return {l.fraction, t.fraction, w.fraction, h.fraction};
}

// The comparison allows for the last bits of rounding. A failure is reported at these lines, so
// callers in a loop name their row with SCOPED_TRACE.
void expectShares(const Shares& actual, const Shares& expected)
{
    EXPECT_DOUBLE_EQ(actual.left, expected.left);
    EXPECT_DOUBLE_EQ(actual.top, expected.top);
    EXPECT_DOUBLE_EQ(actual.width, expected.width);
    EXPECT_DOUBLE_EQ(actual.height, expected.height);
}

class MessageLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here keeps the test body from running without a folder.
        ASSERT_TRUE(m_root.isValid());
        // m_windows was given this path when the fixture was constructed; the folder itself is
        // made here, before the document is started.
        QDir(m_root.path()).mkdir(u"tmp"_qs);
        m_document.OnNewDocument();
        CEditorCapability::Current().SetContentClass(static_cast<std::int32_t>(ContentClass::ImageRich));
    }
    void TearDown() override { CEditorCapability::Current().SetContentClass(CMMSController::kNoContentClass); }

    // Ends in a slash, so that callers can append a bare file name.
    QString temp() const { return QDir(m_root.path()).filePath(u"tmp/"_qs); }

    // The order of these members matters: temp() reads m_root while m_windows is being
    // initialised, and m_document takes its services from m_windows. Destruction runs the other
    // way, so the controller goes first and the folder last.
    QTemporaryDir m_root;
    FakeWindows m_windows{temp()};
    CMMSController m_document{m_windows.services()};
};

TEST_F(MessageLayoutsTest, TemplateGeometry)
{
    // The picture takes 0.65 of the divided side and the text 0.35. In row 0 the picture ends at
    // 0.65 of the height, just where the text begins. Index 7 expects the geometry of 3, unlike an
    // unusable index from the profile, which ends at template 0.
    const struct {
        int templateIndex;
        int width, height;
        Shares image, text;
    } rows[] = {
        {0, 176, 208, {0, 0, 1, 0.65}, {0, 0.65, 1, 0.35}},
        {1, 176, 208, {0, 0.35, 1, 0.65}, {0, 0, 1, 0.35}},
        {2, 208, 176, {0, 0, 0.65, 1}, {0.65, 0, 0.35, 1}},
        {3, 208, 176, {0.35, 0, 0.65, 1}, {0, 0, 0.35, 1}},
        {7, 208, 176, {0.35, 0, 0.65, 1}, {0, 0, 0.35, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.templateIndex);
        CSmilLayout* layout = m_document.CreateDefaultLayout(row.templateIndex);
        ASSERT_NE(layout, nullptr);
        // The rows share one document, so this also shows that a newly created layout takes over
        // from the previous row's.
        EXPECT_EQ(m_document.GetCurrentLayout(), layout);
        EXPECT_EQ(layout->GetRootLayout()->GetWidth(), row.width);
        EXPECT_EQ(layout->GetRootLayout()->GetHeight(), row.height);
        expectShares(sharesOf(*layout, "Image"), row.image);
        expectShares(sharesOf(*layout, "Text"), row.text);
        EXPECT_EQ(CSmilDocument::FindRegionInLayout(u"Text"_qs, layout)->GetFit(), FitMode::Scroll);
        EXPECT_EQ(CSmilDocument::FindRegionInLayout(u"Image"_qs, layout)->GetFit(), FitMode::Meet);
        EXPECT_EQ(layout->GetNextRegion(nullptr)->GetID(), u"Text"_qs) << "Text is the first region";
    }
}

TEST_F(MessageLayoutsTest, TextOnlyLayoutKeepsTheOrientation)
{
    for (const int templateIndex : {1, 2}) {
        SCOPED_TRACE(templateIndex);
        CSmilLayout* layout = m_document.CreateDefaultLayout(templateIndex);
        ASSERT_TRUE(m_document.ApplyTextOnlyLayout(*layout));
        // The Image region must still exist with zero size: sharesOf would record a failure if it
        // had been removed.
        expectShares(sharesOf(*layout, "Image"), {0, 0, 0, 0});
        expectShares(sharesOf(*layout, "Text"), {0, 0, 1, 1});
        EXPECT_EQ(layout->GetRootLayout()->GetWidth(), templateIndex == 1 ? 176 : 208);
    }
    // AddLayout gives a layout without regions. Both calls must refuse it before touching the root
    // layout, since template 0 would have set the width to 176.
    CSmilLayout* bare = m_document.AddLayout();
    EXPECT_FALSE(m_document.ApplyTextOnlyLayout(*bare)) << "no regions";
    EXPECT_FALSE(m_document.ApplyLayoutTemplate(0, *bare));
    EXPECT_EQ(bare->GetRootLayout()->GetWidth(), 0) << "left as it was";
}

TEST_F(MessageLayoutsTest, ProfileDefaultLayoutFallsBackToTheFirstTemplate)
{
    // Indexes 2 and 3 are used as stored; 4, -1 and 1000 name no template and end at 0.
    const struct {
        int stored;
        int used;
    } rows[] = {{2, 2}, {3, 3}, {4, 0}, {-1, 0}, {1000, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        FakeWindows windows(temp());
        // The settings are in place before the controller is built, so it does not matter when it
        // reads them.
        windows.settings = {{u"Layout_Use_Default"_qs, 1}, {u"Layout_Index_Def"_qs, row.stored}};
        CMMSController document(windows.services());
        document.OnNewDocument();
        CEditorCapability::Current().SetContentClass(static_cast<std::int32_t>(ContentClass::ImageRich));
        ASSERT_TRUE(document.ChooseLayout(true));
        EXPECT_EQ(windows.layoutQuestions, 0);
        EXPECT_EQ(document.GetCurrentLayout()->GetLayoutTemplate(), row.used);
        EXPECT_EQ(document.GetCurrentLayout()->GetRootLayout()->GetWidth(), row.used < 2 ? 176 : 208);
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(windows.hints.back(), UpdateHint::LayoutChanged);
    }
}

TEST_F(MessageLayoutsTest, ChosenLayoutOrCancel)
{
    // No layoutChoice has been set yet, so the fake dialog answers as if cancelled.
    EXPECT_FALSE(m_document.ChooseLayout(true));
    EXPECT_EQ(m_document.GetCurrentLayout(), nullptr);
    EXPECT_FALSE(m_document.IsModified()) << "Cancel changes nothing";

    m_windows.layoutChoice = 2;
    ASSERT_TRUE(m_document.ChooseLayout(false));
    EXPECT_EQ(m_document.GetCurrentLayout()->GetLayoutTemplate(), 2);
    EXPECT_NE(m_windows.hints.back(), UpdateHint::LayoutChanged) << "not told without notify";

    m_windows.layoutChoice = 1;
    // The command asks the same question but also notifies: the views get the hint and the windows
    // a posted message.
    m_document.OnChooseLayout();
    EXPECT_EQ(m_document.GetCurrentLayout()->GetLayoutTemplate(), 1);
    EXPECT_EQ(m_document.GetCurrentLayout()->GetRootLayout()->GetWidth(), 176);
    EXPECT_EQ(m_windows.hints.back(), UpdateHint::LayoutChanged);
    EXPECT_EQ(m_windows.posted.back(), UpdateHint::LayoutChanged) << "the document-changed message";
}

// The vector owns the element and the caller gets a plain pointer. That pointer stays valid when
// the vector grows, because only the unique_ptr moves, not the element.
CElement* media(ElementKind kind, QSize size, const QString& src, std::vector<std::unique_ptr<CElement>>& keep)
{
    auto element = std::make_unique<CElement>();
    element->SetKind(kind);
    element->SetSize(size);
    element->SetAttribute(ElementAttribute::Src, src);
    keep.push_back(std::move(element));
    return keep.back().get();
}

TEST(ContentClassRulesTest, ThresholdsAndMedia)
{
    std::vector<std::unique_ptr<CElement>> keep;
    CElement* text = media(ElementKind::Text, {}, u"Text.txt"_qs, keep);
    CElement* video = media(ElementKind::Video, {176, 144}, u"v.3gp"_qs, keep);
    CElement* basic = media(ElementKind::Img, {160, 120}, u"a.jpg"_qs, keep);
    CElement* wider = media(ElementKind::Img, {161, 120}, u"b.jpg"_qs, keep);
    CElement* large = media(ElementKind::Img, {641, 480}, u"c.jpg"_qs, keep);
    CElement* amr = media(ElementKind::Audio, {}, u"s.AMR"_qs, keep);
    CElement* midi = media(ElementKind::Audio, {}, u"m.mid"_qs, keep);
    // Matches m.mid but not s.AMR, which is why adding the midi element raises the sound row from
    // class 1 to 2.
    const QString passThrough = u"*.mid;*.midi;"_qs;
    // Size and media each ask for a class and the higher one wins. Text gives 0 at 30720 bytes and
    // 2 one byte later, while a video asks for 3 even at 1000 bytes. The rows with a richer
    // picture first show that a later, simpler item does not lower the result. Beyond 307200 bytes
    // the answer is 65535, which stands for no class.
    const struct {
        const char* name;
        std::uint64_t size;
        std::vector<CElement*> media;
        std::int32_t contentClass;
    } rows[] = {
        {"text at the limit", 30720, {text}, 0},
        {"text above it", 30721, {text}, 2},
        {"video above it", 30721, {text, video}, 3},
        {"large picture above it", 102400, {large}, 3},
        {"small video", 1000, {video, basic}, 3},
        {"160 x 120", 1000, {basic}, 1},
        {"161 x 120", 1000, {wider}, 2},
        {"641 x 480", 1000, {basic, large}, 3},
        {"small picture after a rich one", 1000, {wider, basic}, 2},
        {"sound", 1000, {amr}, 1},
        {"sound used unchanged", 1000, {amr, midi}, 2},
        {"sound after a rich picture", 1000, {wider, amr}, 2},
        {"rich video", 102401, {video}, 4},
        {"at the largest limit", 307200, {text}, 4},
        {"above every class", 307201, {text}, 65535},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(smallestContentClass(row.size, row.media, passThrough), row.contentClass);
    }
}

TEST_F(MessageLayoutsTest, SizeCountsEachFileOnceAndSkipsMissingSources)
{
    writeFile(temp() + u"a.jpg"_qs, jpegBytes(100, 80));
    writeFile(temp() + u"Text.txt"_qs, "Hello");
    addPage(m_document, {{ElementKind::Img, u"a.jpg"_qs}, {ElementKind::Text, u"Text.txt"_qs}});
    addPage(m_document, {{ElementKind::Img, u"a.jpg"_qs}});
    // An element without a source adds nothing to the expected sum.
    addPage(m_document, {{ElementKind::Audio, QString()}});
    m_windows.fields = ViewMessageFields{{u"+1"_qs}, {}, u"Hi"_qs};

    // Saved outside tmp, so that the copy used for comparison stays apart from the one the
    // estimate writes and removes.
    const QString copy = QDir(m_root.path()).filePath(u"measure.smi"_qs);
    ASSERT_EQ(CSmilXmlFile(m_document).Save(m_document.GetCurrentLayout(), copy), SmilFileResult::Ok);
    // The name of the presentation counts twice, 2 * 11 characters. a.jpg is on two pages but its
    // bytes count once. Of the last numbers, the first 5 is the content "Hello"; 5 and 8 are the
    // lengths of the names a.jpg and Text.txt.
    const std::uint64_t expected = static_cast<std::uint64_t>(m_document.GetHeader().GetHeaderTextLength()) +
                                   2 * QStringLiteral("~ztrTmp.smi").size() + QFileInfo(copy).size() +
                                   jpegBytes(100, 80).size() + 5 + 5 + 8;
    EXPECT_EQ(m_document.EstimateMessageSize(), expected);
    EXPECT_FALSE(QFileInfo::exists(temp() + u"~ztrTmp.smi"_qs)) << "the measuring copy is removed";

    CEditorCapability::Current().SetMaxMessageSize(static_cast<int>(expected) + 10);
    EXPECT_EQ(m_document.GetRemainingBytes(), 10u);
    // With the limit one byte below the size, the result must stop at 0; a plain unsigned
    // subtraction would wrap to a huge number.
    CEditorCapability::Current().SetMaxMessageSize(static_cast<int>(expected) - 1);
    EXPECT_EQ(m_document.GetRemainingBytes(), 0u);
    m_document.UpdateSizeStatus();
    EXPECT_EQ(m_windows.sizes.back(), expected);
}

TEST_F(MessageLayoutsTest, MessageClassChoiceStartsAtWhatTheMessageNeeds)
{
    writeFile(temp() + u"Text.txt"_qs, "Hello");
    addPage(m_document, {{ElementKind::Text, u"Text.txt"_qs}});
    // The question is cancelled, yet the minimum has been worked out by then: five bytes of text
    // need only class 0.
    EXPECT_FALSE(m_document.ChooseMessageClass());
    EXPECT_EQ(m_windows.offeredMinimumClass, 0);

    m_windows.classChoice = 0;
    // Kept for the end, because choosing a class must leave the modified flag as it was even
    // though the layout changes.
    const bool modifiedBefore = m_document.IsModified();
    ASSERT_TRUE(m_document.ChooseMessageClass());
    EXPECT_EQ(CEditorCapability::Current().GetContentClass(), 0);
    EXPECT_TRUE(m_windows.imageShrink);
    expectShares(sharesOf(*m_document.GetCurrentLayout(), "Text"), {0, 0, 1, 1}); // text only
    EXPECT_EQ(m_windows.hints.back(), UpdateHint::Refresh);
    EXPECT_EQ(m_document.IsModified(), modifiedBefore);
}

TEST_F(MessageLayoutsTest, VideoThumbnailOnTheRegionColour)
{
    // Without a region colour the background is white. Pixel (5, 5) shows the background and (5,
    // 0) the bitmap drawn on top.
    const QImage onWhite = m_document.MakeVideoThumbnail(kColorNotSet);
    ASSERT_FALSE(onWhite.isNull());
    EXPECT_EQ(onWhite.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(onWhite.pixel(5, 0), qRgb(0, 0, 0)) << "the skin bitmap over it";
    // Red is in the low byte here, so 0x0000FF must come out red; taken as an RGB value it would
    // be blue.
    EXPECT_EQ(m_document.MakeVideoThumbnail(0x0000FF).pixel(5, 5), qRgb(255, 0, 0)) << "0x00BBGGRR";
}

} // namespace
