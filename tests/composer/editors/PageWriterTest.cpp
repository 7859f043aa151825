// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PageWriter.h"

#include "composer/editors/PageEditState.h"
#include "message/smil/Element.h"
#include "message/smil/Region.h"
#include "message/smil/SmilDocument.h"

#include <gtest/gtest.h>

namespace {

// Builds a document with a layout and one empty page, so that each test can fill the page, apply a
// PageEditState through PageWriter and look at the resulting elements. The elements belong to the
// page; the tests hold plain pointers to them, which are good only while the writer leaves those
// elements in place.
class PageWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_document.Reset();
        CSmilLayout* layout = m_document.AddLayout();
        // These two IDs are the ones the tests look up to check where the text and the picture
        // were placed.
        for (const char* id : {"Image", "Text"})
            m_document.AddRegion(layout)->SetID(QString::fromLatin1(id));
        m_document.SetCurrentLayout(layout);
        m_page = m_document.CreateElement(ElementKind::Par);
    }
    CElement* add(ElementKind kind, const QString& src)
    {
        auto element = m_document.CreateElement(kind);
        element->SetAttribute(ElementAttribute::Src, src);
        // The pointer has to be taken before the move, as the unique_ptr is empty afterwards. The
        // page owns the element from then on.
        CElement* added = element.get();
        m_page->InsertChild(std::move(element), nullptr);
        return added;
    }
    // A null element gives an empty string, so a missing element shows up as a failed comparison
    // and not as a crash.
    static QString src(const CElement* element) { return element ? element->GetAttribute(ElementAttribute::Src) : QString(); }
    // An unset time is returned as 0xDEAD, which differs from the 20000 and 6500 the tests expect
    // and cannot be mistaken for a real 0.
    static std::uint32_t time(const CElement& element, TimeAttribute id)
    {
        TimeValue value;
        element.GetTime(id, value);
        return value.IsSet() ? value.value : 0xDEAD;
    }

    CSmilDocument m_document;
    // Declared after the document, so the page is destroyed before the document that created it.
    std::unique_ptr<CElement> m_page;
};

TEST_F(PageWriterTest, NewTextPictureAndSoundBecomeElementsInTheirRegions)
{
    PageEditState state;
    state.text = QStringLiteral("Hello");
    state.textFileName = QStringLiteral("Text.txt");
    state.visualKind = ElementKind::Img;
    state.visualPath = QStringLiteral("/tmp/Zintro/photo.JPG");
    state.soundPath = QStringLiteral("/tmp/Zintro/voice.amr");
    // The sound is the only clip with a length, so it sets the page to 20000 ms, and the picture
    // and the text are stretched to the same end.
    state.soundDuration = state.soundMediaDuration = 20000;
    PageWriter writer(m_document, *m_page);
    writer.apply(state);

    ASSERT_TRUE(writer.text() && writer.visual() && writer.sound());
    EXPECT_EQ(writer.text()->GetText(), QStringLiteral("Hello"));
    EXPECT_EQ(src(writer.text()), QStringLiteral("Text.txt"));
    EXPECT_EQ(writer.text()->GetRegion(), m_document.FindRegion(QStringLiteral("Text")));
    EXPECT_EQ(src(writer.visual()), QStringLiteral("photo.JPG")) << "only the file name";
    EXPECT_EQ(writer.visual()->GetAttribute(ElementAttribute::Title), QStringLiteral("photo.JPG"));
    EXPECT_EQ(writer.visual()->GetRegion(), m_document.FindRegion(QStringLiteral("Image")));
    EXPECT_EQ(src(writer.sound()), QStringLiteral("voice.amr"));
    // A sound takes no place on the screen and so has no region.
    EXPECT_EQ(writer.sound()->GetRegion(), nullptr);
    EXPECT_EQ(time(*m_page, TimeAttribute::Dur), 20000u);
    EXPECT_EQ(time(*writer.sound(), TimeAttribute::End), 20000u);
    EXPECT_EQ(time(*writer.visual(), TimeAttribute::End), 20000u);
    EXPECT_EQ(time(*writer.text(), TimeAttribute::End), 20000u);
}

TEST_F(PageWriterTest, PictureTurnsIntoAVideoInTheSameElement)
{
    CElement* picture = add(ElementKind::Img, QStringLiteral("photo.JPG"));
    PageEditState state;
    state.visualKind = ElementKind::Video;
    state.visualPath = QStringLiteral("/tmp/Zintro/clip.3gp");
    state.videoDuration = state.videoMediaDuration = 6500;
    PageWriter writer(m_document, *m_page);
    writer.apply(state);
    // The same pointer shows that the existing element was converted in place and not replaced by
    // a new one.
    EXPECT_EQ(writer.visual(), picture);
    EXPECT_EQ(picture->GetKind(), ElementKind::Video);
    EXPECT_EQ(src(picture), QStringLiteral("clip.3gp"));
    EXPECT_EQ(time(*m_page, TimeAttribute::Dur), 6500u) << "the page lasts as long as the video";
    EXPECT_EQ(picture->GetMediaDuration(), 6500u);
}

TEST_F(PageWriterTest, EmptiedSlotsDeleteTheirElementsAndAnEqualTextStays)
{
    CElement* text = add(ElementKind::Text, QStringLiteral("Text.txt"));
    text->SetText(QStringLiteral("same"));
    add(ElementKind::Img, QStringLiteral("photo.JPG"));
    add(ElementKind::Audio, QStringLiteral("voice.amr"));
    PageEditState state;
    // The text is set but has no file name, while the visual and sound paths are empty. Equal text
    // must keep its element and source; the empty paths mean that their elements go.
    state.text = QStringLiteral("same"); // unchanged: no file was prepared
    PageWriter writer(m_document, *m_page);
    writer.apply(state);
    EXPECT_EQ(writer.text(), text);
    EXPECT_EQ(src(text), QStringLiteral("Text.txt"));
    EXPECT_EQ(writer.visual(), nullptr);
    EXPECT_EQ(writer.sound(), nullptr);

    // This sets the optional to an empty string, which asks for deletion. An optional without a
    // value means the text was not edited, as the next test shows.
    state.text = QString();
    // The same writer is applied a second time, so its accessors must follow the change and not
    // return the deleted element.
    writer.apply(state);
    EXPECT_EQ(writer.text(), nullptr) << "an emptied text editor deletes the text";
    EXPECT_EQ(m_page->GetChildCount(), 0);
}

TEST_F(PageWriterTest, TextEditorNeverOpenedLeavesTheText)
{
    CElement* text = add(ElementKind::Text, QStringLiteral("Text.txt"));
    text->SetText(QStringLiteral("kept"));
    PageWriter writer(m_document, *m_page);
    // A default state has no text value at all, so the writer must not touch the text, even though
    // the empty string would delete it.
    writer.apply(PageEditState{});
    EXPECT_EQ(writer.text(), text);
    EXPECT_EQ(text->GetText(), QStringLiteral("kept"));
}

} // namespace
