// SPDX-License-Identifier: GPL-3.0-or-later
// The modified state, the save prompt and the title.
#include "message/document/MMSController.h"

#include "DocumentFixture.h"

#include "message/mms/MMSHeader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace doctest;

namespace {

// Gives each test a fresh folder, fake windows and a new document, so neither flags nor recorded
// calls carry over.
class DocumentStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The fake windows were given this path at construction, when it was only a string. The
        // folder itself has to exist before a test writes media into it.
        QDir(m_root.path()).mkdir(u"tmp"_qs);
        m_document.OnNewDocument();
    }

    QString path(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }

    // Saves a message with these recipients and subject, so that it has a stored header.
    void saveWith(const ViewMessageFields& fields)
    {
        writeFile(path(u"tmp/Text.txt"_qs), "x");
        addPage(m_document, {{ElementKind::Text, u"Text.txt"_qs}});
        // The view fields have to be in place before the save, because they supply the recipients
        // and subject that go into the stored header.
        m_windows.fields = fields;
        ASSERT_TRUE(m_document.OnSaveDocument(path(u"stored.mms"_qs)));
    }

    // The order of these three members matters. The fake windows build their path from m_root, and
    // the document uses services that point to the fake windows; destruction runs in reverse, so
    // the document goes first.
    QTemporaryDir m_root;
    FakeWindows m_windows{path(u"tmp"_qs)};
    CMMSController m_document{m_windows.services()};
};

TEST_F(DocumentStateTest, HeaderChangesAgainstTheStoredHeader)
{
    const ViewMessageFields stored{{u"+1"_qs, u"+2"_qs}, {u"a@b.c"_qs}, u"Subject"_qs};
    // Recipient order and the parentheses in "(+1)" do not count as changes, but letter case in
    // the subject does. Moving "+2" from To to Cc counts too, although the same people receive the
    // message.
    const struct {
        const char* name;
        ViewMessageFields fields;
        bool changed;
    } rows[] = {
        {"same", stored, false},
        {"To in another order", {{u"+2"_qs, u"+1"_qs}, {u"a@b.c"_qs}, u"Subject"_qs}, false},
        {"separators typed again", {{u"(+1)"_qs, u"+2"_qs}, {u"a@b.c"_qs}, u"Subject"_qs}, false},
        {"subject differs", {stored.to, stored.cc, u"subject"_qs}, true},
        {"subject removed", {stored.to, stored.cc, {}}, true},
        {"To replaced", {{u"+1"_qs, u"+3"_qs}, stored.cc, stored.subject}, true},
        {"To moved to Cc", {{u"+1"_qs}, {u"a@b.c"_qs, u"+2"_qs}, stored.subject}, true},
        {"one recipient more", {{u"+1"_qs, u"+2"_qs, u"+4"_qs}, stored.cc, stored.subject}, true},
    };
    // Saved once before the loop. The rows only swap the view fields and never save, so each is
    // compared with the same stored header.
    saveWith(stored);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_windows.fields = row.fields;
        EXPECT_EQ(m_document.IsHeaderChanged(), row.changed);
        // Nothing but the header differs after the save, so the modified state has to follow the
        // header comparison alone.
        EXPECT_EQ(m_document.IsModified(), row.changed);
    }
}

TEST_F(DocumentStateTest, NewMessageChangesOnceAnythingIsTyped)
{
    // No view fields are set yet, so the document has no active view to compare with and must
    // count as unmodified.
    EXPECT_FALSE(m_document.IsModified());
    // Now a view exists but its fields are empty, which for a message never saved is still no
    // change.
    m_windows.fields = ViewMessageFields{{}, {}, {}};
    EXPECT_FALSE(m_document.IsHeaderChanged());
    m_windows.fields->cc = {u"+5"_qs};
    EXPECT_TRUE(m_document.IsHeaderChanged());
    m_windows.fields = ViewMessageFields{{}, {}, u"Hi"_qs};
    EXPECT_TRUE(m_document.IsHeaderChanged());
}

TEST_F(DocumentStateTest, SavePromptNamesSubjectThenTitleThenNothing)
{
    // The prompt falls back from the subject to the default title, and then to a text without a
    // name. A tab in the subject becomes eight spaces.
    const struct {
        const char* name;
        QString subject;
        QString untitled;
        const char* prompt;
    } rows[] = {
        {"subject with a tab", u"Hi\tthere"_qs, u"Untitled"_qs, "61248:Hi        there"},
        {"title", {}, u"Untitled"_qs, "61248:Untitled"},
        {"nothing", {}, {}, "61249"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs its own fake windows and document, so that exactly one box is recorded
        // and no answer is left over from the row before.
        FakeWindows windows(path(u"tmp"_qs));
        windows.untitled = row.untitled;
        CMMSController document(windows.services());
        document.OnNewDocument();
        // Set by hand so that the prompt appears whatever the fields hold, even in the rows with
        // an empty subject.
        document.SetModifiedFlag(true);
        windows.fields = ViewMessageFields{{}, {}, row.subject};
        windows.answers = {mb::Cancel};
        // False tells the caller to stop what it was about to do; here that comes from the Cancel
        // answer.
        EXPECT_FALSE(document.SaveModified());
        ASSERT_EQ(windows.shown.size(), 1);
        EXPECT_EQ(windows.shown[0], QString::fromLatin1(row.prompt));
        EXPECT_EQ(windows.shownTypes[0], 0x33u);
    }
}

TEST_F(DocumentStateTest, SavePromptAnswers)
{
    EXPECT_TRUE(m_document.SaveModified()) << "nothing to ask";
    EXPECT_TRUE(m_windows.shown.isEmpty());

    writeFile(path(u"tmp/Text.txt"_qs), "x");
    addPage(m_document, {{ElementKind::Text, u"Text.txt"_qs}});
    m_document.SetModifiedFlag(true);
    // No lets the caller go on without saving. It leaves the document modified, which is why the
    // next SaveModified() asks again without the flag being set anew.
    m_windows.answers = {mb::No};
    EXPECT_TRUE(m_document.SaveModified());

    m_windows.answers = {mb::Yes};
    m_windows.savePath.reset();
    EXPECT_FALSE(m_document.SaveModified()) << "Cancel in the save dialog";
    // One request in total also shows that the No answer above never opened the save dialog.
    ASSERT_EQ(m_windows.saveRequests.size(), 1u);
    EXPECT_EQ(m_windows.saveRequests[0].defaultExtension, u"61247"_qs);
    // The fake texts are plain ids, so this is text 61363 directly followed by text 61362 and a
    // closing bar.
    EXPECT_EQ(m_windows.saveRequests[0].filter, u"6136361362|"_qs);
    EXPECT_EQ(m_windows.saveRequests[0].proposedName, u"Untitled"_qs);

    m_windows.answers = {mb::Yes};
    // The chosen name has no extension, and the document adds ".mms" before it saves and remembers
    // the path.
    m_windows.savePath = path(u"chosen"_qs);
    EXPECT_TRUE(m_document.SaveModified());
    EXPECT_EQ(m_document.GetPathName(), path(u"chosen.mms"_qs));
    EXPECT_FALSE(m_document.IsModified());

    m_document.SetModifiedFlag(true);
    // Removing the media file behind the page makes the coming save fail, although the document
    // already has a path.
    QFile::remove(path(u"tmp/Text.txt"_qs));
    m_windows.answers = {mb::Yes};
    EXPECT_FALSE(m_document.SaveModified()) << "a failed save after Yes cancels";
}

TEST_F(DocumentStateTest, TitleFromTextPathOrDefault)
{
    // The document title keeps the tab as typed, while the title bar text gets eight spaces in its
    // place.
    m_document.SetTitle(u"Trip\tphotos"_qs);
    EXPECT_EQ(m_windows.documentTitle, u"Trip\tphotos"_qs);
    EXPECT_EQ(m_windows.titleBarText, u"Trip        photos"_qs);
    m_document.SetTitle(u"61251"_qs); // the subject prompt is no title
    EXPECT_EQ(m_windows.documentTitle, u"Untitled"_qs);
    // The recipient alone gives no title, so once the save has set a path the file name replaces
    // "Untitled".
    saveWith({{u"+1"_qs}, {}, {}});
    EXPECT_EQ(m_windows.documentTitle, u"stored.mms"_qs) << "no subject: the file name";
}

} // namespace
