// SPDX-License-Identifier: GPL-3.0-or-later
// Selection, new media and text, the page editor and deleting.
#include "EditingFixture.h"

#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/SmilBody.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace doctest;

namespace {

// Exercises a CMMSController through the edits a user makes: inserting media and text, timing
// them, selecting, deleting and running the page editor. Each test calls the controller, then
// checks what came back, the files in the temporary folder and the message numbers, flags and
// hints that the fake windows, editing and conversion services recorded. The permitted content
// class lives in the shared CEditorCapability::Current(), so tests whose result depends on it set
// it before acting. Media files have to be written before the element that names them is inserted.
class MessageEditingTest : public EditingFixture {};

// Gives 0 both for a missing End and for an End of 0, so a non-zero expectation also proves that
// End was set.
std::uint32_t endOf(const CElement& element)
{
    TimeValue end;
    return element.GetTime(TimeAttribute::End, end) ? end.value : 0;
}

} // namespace

TEST_F(MessageEditingTest, FirstMediaChoosesTheClassAndAPictureSwitch)
{
    struct Case {
        ElementKind kind;
        const char* file;
        std::int32_t contentClass;
    };
    const Case cases[] = {{ElementKind::Audio, "a.wav", 2}, {ElementKind::Img, "p.jpg", 2},
                          {ElementKind::Video, "v.3gp", 4}, {ElementKind::Text, "t.txt", 0}};
    // All rows share one document. The text row expects class 0 right after the video row produced
    // 4, so no class may carry over from the message before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(m_document->OnNewDocument());
        // Cleared first, so that the check below proves the insertion itself switched it on, for
        // sound and text as well as for pictures.
        m_windows.imageShrink = false;
        const QString name = QString::fromLatin1(c.file);
        // Rows other than the picture get WAV bytes whatever their extension. With false as the
        // last argument the call is given the folder of the file; the calls that pass true give
        // the full path of the source.
        writeInput(name, c.kind == ElementKind::Img ? jpegBytes(20, 10) : wavBytes(100));
        CElement* page = m_document->AddMediaItem(newMedia(c.kind, name), nullptr, nullptr,
                                                  m_inputs.path(), false);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(CEditorCapability::Current().GetContentClass(), c.contentClass);
        EXPECT_TRUE(m_windows.imageShrink);
        EXPECT_TRUE(m_document->IsModified());
        EXPECT_TRUE(QFileInfo::exists(tempFolder() + name)) << "copied into the temporary folder";
    }
}

TEST_F(MessageEditingTest, InsertionExactlyAtTheRemainingBudgetIsRefused)
{
    CEditorCapability::Current().SetContentClass(2);
    m_document->CreateDefaultLayout(0);
    const std::uint64_t remaining = m_document->GetRemainingBytes();
    // Keeps both sizes below meaningful: with a budget of 0 the second row would ask for -1 bytes.
    ASSERT_GT(remaining, 1000u);
    struct Case {
        const char* name;
        qint64 size;
        bool inserted;
    };
    // The limit is exclusive: with N bytes left, a file of N is refused and one of N - 1 goes in.
    // The refused row must run first, because an accepted file would use up the budget that both
    // sizes were computed from.
    const Case cases[] = {{"at the budget", qint64(remaining), false}, {"one byte below", qint64(remaining) - 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every row its own file, for example at_the_budget.wav.
        const QString name = QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".wav");
        writeInput(name, QByteArray(c.size, 'x'));
        // Messages pile up in the fake, so the list is emptied to compare the messages of this row
        // alone.
        m_windows.shown.clear();
        CElement* page = m_document->AddMediaItem(newMedia(ElementKind::Audio, name), nullptr, nullptr,
                                                  m_inputs.path(), false);
        EXPECT_EQ(page != nullptr, c.inserted);
        EXPECT_EQ(m_windows.shown, c.inserted ? QStringList() : QStringList{QStringLiteral("61336")});
    }
    // One page from two attempts: the refused file left no empty page behind.
    EXPECT_EQ(m_document->GetPageCount(), 1);
}

TEST_F(MessageEditingTest, DefaultTimingFollowsThePageAndTheMedia)
{
    struct Case {
        const char* name;
        ElementKind kind;
        // 0 stands for a length that is not known.
        std::uint32_t mediaMs;
        // 1 is a marker as well: the page exists but gets no Dur.
        std::uint32_t pageMs; // 0: no page
        std::uint32_t end;
        std::uint32_t pageAfter;
    };
    // A page with a duration sets the end, unless the sound is longer: 7000 on a page of 4000 ends
    // at 7000 and stretches the page to 7000. Where neither gives a length, 10000 is used, and an
    // empty page takes it over too. A text without a page ignores its media length of 3000 and
    // also ends at 10000.
    const Case cases[] = {
        {"picture on a page", ElementKind::Img, 0, 4000, 4000, 4000},
        {"picture on an empty page", ElementKind::Img, 0, 1, 10000, 10000},
        {"sound longer than its page", ElementKind::Audio, 7000, 4000, 7000, 7000},
        {"sound of unknown length", ElementKind::Audio, 0, 4000, 4000, 4000},
        {"video without a page", ElementKind::Video, 2500, 0, 2500, 0},
        {"sound without a page or a length", ElementKind::Audio, 0, 0, 10000, 0},
        {"text without a page", ElementKind::Text, 3000, 0, 10000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = newMedia(c.kind, QStringLiteral("x"));
        element->SetMediaDuration(c.mediaMs);
        std::unique_ptr<CElement> page;
        if (c.pageMs) {
            page = m_document->CreateElement(ElementKind::Par);
            if (c.pageMs > 1)
                page->SetTime(TimeAttribute::Dur, Milliseconds(c.pageMs));
        }
        // Without a page this passes null, which SetDefaultTiming has to accept.
        CMMSController::SetDefaultTiming(page.get(), *element);
        TimeValue begin;
        ASSERT_TRUE(element->GetTime(TimeAttribute::Begin, begin));
        EXPECT_EQ(begin, Milliseconds(0));
        EXPECT_EQ(endOf(*element), c.end);
        // Rows without a page carry a pageAfter of 0 that is not compared.
        if (page) {
            EXPECT_EQ(page->GetDuration(), c.pageAfter);
        }
    }
}

TEST_F(MessageEditingTest, TextsGoOnTheirPageOrOnANewOneAndMarkTheMessageModified)
{
    CEditorCapability::Current().SetContentClass(2);
    m_document->CreateDefaultLayout(0);
    // No page is passed, so the text has to open one; it is fetched as page 0 below.
    CElement* first = m_document->AddTextItem(nullptr, nullptr, QStringLiteral("Hello"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(m_document->IsModified()) << "an added text must not be lost without a question";
    EXPECT_EQ(endOf(*first), 10000u);
    EXPECT_EQ(first->GetText(), u"Hello");
    // The text lives in a file of its own in the temporary folder, and Src holds only the name of
    // that file.
    EXPECT_EQ(readFile(tempFolder() + first->GetAttribute(ElementAttribute::Src)), "Hello");
    EXPECT_EQ(first->GetRegion() != nullptr, true);

    CElement* page = m_document->GetBody()->GetAt(0);
    // Gives the page an End instead of a Dur, so the second text must take its 2500 from there and
    // not fall back to 10000.
    page->SetTime(TimeAttribute::End, Milliseconds(2500));
    const auto second = m_document->AddTextItem(page, first, QStringLiteral("Again"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(endOf(*second), 2500u) << "ends with its page";
    // A shared Src would let the second text replace the content of the first.
    EXPECT_NE(second->GetAttribute(ElementAttribute::Src), first->GetAttribute(ElementAttribute::Src));
    EXPECT_EQ(m_document->GetPageCount(), 1);
}

TEST_F(MessageEditingTest, FittingFilesNeverOverwriteAnotherElementsFile)
{
    CEditorCapability::Current().SetContentClass(2);
    // Occupies the name the new sound would take, and must be there before the insertion.
    writeFile(tempFolder() + QStringLiteral("tune.mid"), "older file of another element");
    const QString source = writeInput(QStringLiteral("tune.mid"), "MThd new");
    // Accepts the conversion sheet for whatever pages it offers.
    m_conversion.answerSheet = [](ConversionUi::Pages) { return true; };
    ConversionSettings::Current().audUseCurrent = 1;
    QString passThrough;
    CMMSController::GetSupportedExtensions(nullptr, nullptr, &passThrough, nullptr);
    // The test rests on .mid being passed through unconverted, since it later expects the source
    // bytes unchanged. The semicolon ends the pattern, so a longer extension such as *.midi cannot
    // satisfy the check.
    ASSERT_TRUE(passThrough.contains(u"*.mid;")) << passThrough.toStdString();
    CElement* page = m_document->AddMediaItem(newMedia(ElementKind::Audio, QStringLiteral("tune.mid")), nullptr,
                                              nullptr, source, true);
    ASSERT_NE(page, nullptr);
    const CElement* audio = page->GetChildAt(0);
    EXPECT_EQ(readFile(tempFolder() + QStringLiteral("tune.mid")), "older file of another element");
    // The copy gets a free name in Src, while Title keeps the name the user picked.
    EXPECT_NE(audio->GetAttribute(ElementAttribute::Src), u"tune.mid");
    EXPECT_EQ(readFile(tempFolder() + audio->GetAttribute(ElementAttribute::Src)), "MThd new");
    EXPECT_EQ(audio->GetAttribute(ElementAttribute::Title), u"tune.mid");
}

TEST_F(MessageEditingTest, WithoutAConverterNothingIsInserted)
{
    // A second controller is built from a copy of the services, so m_document keeps its converter.
    // Both report to the same m_windows, where the message is looked up.
    DocumentServices services = m_windows.services();
    services.conversion = nullptr;
    CMMSController document(services);
    document.OnNewDocument();
    const QString source = writeInput(QStringLiteral("p.jpg"), jpegBytes(10, 10));
    // The last argument true takes the path that needs the converter. Without one the result is
    // null, no page is made and one message is shown.
    EXPECT_EQ(document.AddMediaItem(newMedia(ElementKind::Img, QStringLiteral("p.jpg")), nullptr, nullptr, source, true),
              nullptr);
    EXPECT_EQ(document.GetPageCount(), 0);
    EXPECT_EQ(m_windows.shown, QStringList{QStringLiteral("61282")});
}

TEST_F(MessageEditingTest, DeletingClearsTheSelectionItHeldAndMarksTheMessage)
{
    writeFile(tempFolder() + QStringLiteral("a.jpg"), jpegBytes(8, 8));
    writeFile(tempFolder() + QStringLiteral("b.jpg"), jpegBytes(8, 8));
    CElement* first = addPage(*m_document, {{ElementKind::Img, QStringLiteral("a.jpg")}});
    CElement* second = addPage(*m_document, {{ElementKind::Img, QStringLiteral("b.jpg")}});
    // Building the pages may set the flag; clearing it ties the final check to the deletions.
    m_document->SetModifiedFlag(false);

    // Selects only the item. Deleting its page must then clear the selection too, or it would
    // point to a destroyed element.
    m_document->SetSelection(nullptr, second->GetChildAt(0));
    EXPECT_TRUE(m_editing.deleteEnabled);
    m_document->DeleteElement(second);
    CElement* page = nullptr;
    // Starts non-null, so a null afterwards shows that GetSelection wrote it.
    CElement* item = first;
    m_document->GetSelection(&page, &item);
    EXPECT_EQ(item, nullptr) << "the deleted page held the selected item";
    EXPECT_FALSE(m_editing.deleteEnabled);

    m_document->SetSelection(first, nullptr);
    m_document->DeleteSelection();
    m_document->GetSelection(&page, nullptr);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(m_document->GetPageCount(), 0);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_TRUE(m_document->HasNoMedia());
}

TEST_F(MessageEditingTest, AdjacentPagesStopAtEitherEnd)
{
    CElement* first = addPage(*m_document, {});
    CElement* last = addPage(*m_document, {});
    struct Case {
        CElement* from;
        bool previous;
        CElement* to;
    };
    // No wrap-around: going back from the first page or on from the last one keeps the selection,
    // and the two steps between them work.
    for (const Case& c : {Case{first, true, first}, Case{last, false, last}, Case{first, false, last},
                          Case{last, true, first}}) {
        m_document->SetSelection(c.from, nullptr);
        m_document->SelectAdjacentPage(c.previous);
        CElement* page = nullptr;
        m_document->GetSelection(&page, nullptr);
        EXPECT_EQ(page, c.to);
    }
}

TEST_F(MessageEditingTest, PageEditorCancelPutsThePageBackAndOkKeepsTheEdit)
{
    CEditorCapability::Current().SetContentClass(2);
    CElement* first = addPage(*m_document, {});
    CElement* second = addPage(*m_document, {});
    // A third page puts the edited one in the middle. If cancelling merely appended it again, it
    // would end up at index 2 instead of 1.
    addPage(*m_document, {});
    m_document->SetModifiedFlag(false);

    // Changes the page and then returns false, which counts as cancel.
    m_editing.pageEditor = [](CElement& page, CMMSController&) {
        page.SetTime(TimeAttribute::Dur, Milliseconds(1234));
        return false;
    };
    EXPECT_FALSE(m_document->EditPage(second));
    // Compares pointers: the same element must return, because callers may still hold it.
    EXPECT_EQ(m_document->GetBody()->GetAt(1), second) << "back in its place";
    EXPECT_FALSE(m_document->IsModified());
    CElement* selected = nullptr;
    m_document->GetSelection(&selected, nullptr);
    EXPECT_EQ(selected, second);

    m_editing.pageEditor = [this](CElement& page, CMMSController&) {
        writeFile(tempFolder() + QStringLiteral("new.txt"), "text");
        auto text = newMedia(ElementKind::Text, QStringLiteral("new.txt"));
        // The page takes ownership of the text here, so the local pointer is empty afterwards.
        page.InsertChild(std::move(text), nullptr);
        return true;
    };
    // Null asks for a new page. It is appended at index 3 after OK and dropped again after cancel.
    EXPECT_TRUE(m_document->EditPage(nullptr));
    EXPECT_EQ(m_document->GetPageCount(), 4);
    CElement* added = m_document->GetBody()->GetAt(3);
    EXPECT_EQ(added->GetChildAt(0)->GetText(), u"text");
    EXPECT_TRUE(m_document->IsModified());
    m_editing.pageEditor = [](CElement&, CMMSController&) { return false; };
    EXPECT_FALSE(m_document->EditPage(nullptr));
    EXPECT_EQ(m_document->GetPageCount(), 4) << "a cancelled new page is dropped";
    EXPECT_EQ(m_document->GetBody()->GetAt(0), first);
}

TEST_F(MessageEditingTest, DisallowedChildrenLeaveThePage)
{
    writeFile(tempFolder() + QStringLiteral("v.3gp"), "v");
    writeFile(tempFolder() + QStringLiteral("t.txt"), "t");
    CElement* page = addPage(*m_document, {{ElementKind::Video, QStringLiteral("v.3gp")}, {ElementKind::Text, QStringLiteral("t.txt")}});
    m_document->SetSelection(page, page->GetChildAt(0));
    // Set only after the page is built, so that the video becomes disallowed while it is already
    // on the page and selected.
    CEditorCapability::Current().SetContentClass(2);
    m_document->RemoveDisallowedChildren(page);
    ASSERT_EQ(page->GetChildCount(), 1);
    EXPECT_EQ(page->GetChildAt(0)->GetKind(), ElementKind::Text);
    // Preset to the page so that null is a real result: the selected video is gone and must not
    // stay selected.
    CElement* item = page;
    m_document->GetSelection(nullptr, &item);
    EXPECT_EQ(item, nullptr);
}
