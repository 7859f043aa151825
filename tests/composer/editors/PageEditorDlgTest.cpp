// SPDX-License-Identifier: GPL-3.0-or-later
// The page editor offscreen: typing, drops, OK and Cancel through the document's EditPage, the
// class rules on the tool bar, and screenshots for a reviewer.
#include "tests/composer/editors/PageEditorFixture.h"

#include "composer/controls/BmpButton.h"
#include "composer/dialogs/internal/DialogResources.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/Element.h"
#include "message/smil/SmilBody.h"

#include <QBuffer>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

using namespace pageeditortest;
using doctest::describePages;

namespace {

// Drives the page editor with synthesized keys, drags and commands, then checks the editor's state
// and the pages, texts and files left in the document. A test hands editPage or editPageModally a
// lambda that runs while the dialog is up and ends it with accept() or reject(); the call's result
// tells whether the page was confirmed. SetUp writes a picture and a sound as input files for the
// drops. The overridden services() answers the file dialog from m_chosen, so a test sets that
// member before it sends a command that asks for a file, and reads the request back from
// m_filters.
class PageEditorDlgTest : public PageEditorFixture {
protected:
    // Drops `files` on the editor at `position` the way the desktop does.
    static bool drop(CPageEditorWnd& editor, const QStringList& files, QPoint position)
    {
        // The events only point to this object, so it has to outlive the whole drag. It does,
        // because sendEvent delivers each event before it returns.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        return drop(editor, data, position);
    }
    // Plays enter, move and drop in the order of a real drag and stops at the first one refused. A
    // false result can therefore come from any of the three steps, and after a refused enter or
    // move the editor never sees the drop itself.
    static bool drop(CPageEditorWnd& editor, const QMimeData& data, QPoint position)
    {
        // Drag events start out ignored, so isAccepted() is true only if a handler took the event.
        // The enter has to go first, because QApplication directs the later move and drop to the
        // widget that accepted it.
        QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent dropped(QPointF(position), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor, &dropped);
        return dropped.isAccepted();
    }
    // Opens the text through its command, then sends single key strokes, so the text passes
    // through the editor's own key handling as it would not with setPlainText. A failed assertion
    // leaves this helper only, not the test that called it.
    static void typeText(CPageEditorDlg& dialog, const QString& text)
    {
        dialog.editor().OnCommand(CPageEditorWnd::kText);
        ASSERT_TRUE(dialog.editor().textEditor());
        QTest::keyClicks(dialog.editor().textEditor(), text);
    }
    // Fills the text, picture and sound slots in that order. The drop points are taken from the
    // live editor, so they stay right when the layout is mirrored or the content class moves a
    // slot.
    void fillPage(CPageEditorDlg& dialog)
    {
        typeText(dialog, QStringLiteral("Greetings from the lake"));
        CPageEditorWnd& editor = dialog.editor();
        EXPECT_TRUE(drop(editor, {m_picture}, editor.pictureRect().center()));
        EXPECT_TRUE(drop(editor, {m_sound}, editor.soundRect().center()));
    }
    void SetUp() override
    {
        PageEditorFixture::SetUp();
        QImage image(320, 240, QImage::Format_RGB32);
        // The gradient stays within a byte over the whole picture: red runs from 40 to 199, green
        // from 90 to 169 and blue from 200 down to 94.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                image.setPixel(x, y, qRgb(40 + x / 2, 90 + y / 3, 200 - x / 3));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        // The stems matter: later checks look for the converted files as lake.JPG and waves.amr.
        m_picture = input(QStringLiteral("lake.jpg"), jpeg);
        m_sound = input(QStringLiteral("waves.wav"), doctest::wavBytes(2000));
    }

    PageEditorServices services() override
    {
        // Only the file dialog is replaced; the converter engine and the conversion fake stay
        // those of the fixture. Because the method is virtual, both ways of opening the editor
        // pick this version up.
        PageEditorServices services = PageEditorFixture::services();
        services.chooseFile = [this](const QString& filter, int initial) {
            // The request is logged before the answer is given, and m_chosen is read at each call,
            // so one test can choose a file first and cancel later. An empty m_chosen stands for
            // Cancel.
            m_filters.emplace_back(filter, initial);
            return m_chosen;
        };
        return services;
    }

    // Full paths in the inputs folder, which is not the application's temporary folder. A file
    // found in the latter was therefore put there by the code under test.
    QString m_picture;
    QString m_sound;
    QString m_chosen; // what the file dialog answers
    // Filter text and initial filter index of each request, oldest first, so back() is the command
    // just sent.
    std::vector<std::pair<QString, int>> m_filters;
};

TEST_F(PageEditorDlgTest, TypedTextAndDroppedMediaAreWrittenOnOk)
{
    const bool confirmed = editPageModally(nullptr, [this](CPageEditorDlg& dialog) {
        fillPage(dialog);
        // The kind comes from the dropped file: the slot is shared by pictures and videos, and a
        // JPEG has to be taken as a picture.
        EXPECT_EQ(dialog.editor().state().visualKind, ElementKind::Img);
        screenshot(dialog, QStringLiteral("page-editor"));
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible()) << "OK ends the dialog once the media fit";
    });
    ASSERT_TRUE(confirmed);
    CElement* page = firstPage();
    ASSERT_TRUE(page);
    const QString pages = describePages(*m_document);
    // The page names the converted files, not the dropped ones: lake.jpg becomes lake.JPG, and
    // waves.wav becomes waves.amr.
    EXPECT_TRUE(pages.contains(QStringLiteral("img:lake.JPG"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("audio:waves.amr"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("text:Text.txt"))) << pages.toStdString();
    EXPECT_TRUE(QFile::exists(tempFolder() + QStringLiteral("lake.JPG")));
    EXPECT_TRUE(QFile::exists(tempFolder() + QStringLiteral("waves.amr")));
    // Compared byte for byte, so a byte order mark or a trailing line break in the written text
    // would fail here.
    EXPECT_EQ(doctest::readFile(tempFolder() + QStringLiteral("Text.txt")), QByteArray("Greetings from the lake"));
    EXPECT_FALSE(m_windows->hints.empty()) << "the views were told, so the storyboard shows the page";
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(PageEditorDlgTest, CancelLeavesThePageAsItWas)
{
    // The first session only builds a page with all three kinds of content, so that the second has
    // something to remove.
    ASSERT_TRUE(editPage(nullptr, [this](CPageEditorDlg& dialog) {
        fillPage(dialog);
        dialog.accept();
    }));
    const QString before = describePages(*m_document);
    const QString textBefore = m_document->GetBody()->GetAt(0)->GetChildAt(0)->GetText();
    m_windows->hints.clear();
    EXPECT_FALSE(editPage(firstPage(), [](CPageEditorDlg& dialog) {
        CPageEditorWnd& editor = dialog.editor();
        // The focus goes to the text and then to the picture, so that each remove command has a
        // different target.
        editor.textEditor()->setFocus();
        editor.OnCommand(CPageEditorWnd::kRemove);
        EXPECT_TRUE(editor.textEditor()->isHidden()) << "remove closes the text editor";
        editor.pictureSlot().setFocus();
        editor.OnCommand(CPageEditorWnd::kRemove);
        dialog.reject();
    }));
    // Both removals happened in the open dialog, so an equal description shows that they stayed in
    // the editor's state and did not reach the page.
    EXPECT_EQ(describePages(*m_document), before);
    EXPECT_EQ(m_document->GetBody()->GetCount(), 1);
}

TEST_F(PageEditorDlgTest, PictureTooLargeKeepsTheEditorOpen)
{
    // Lowered before the dialog opens. The picture can still be dropped under this limit; it is
    // refused only when OK tries to fit it.
    CEditorCapability::Current().SetMaxMessageSize(3000);
    EXPECT_FALSE(editPage(nullptr, [this](CPageEditorDlg& dialog) {
        CPageEditorWnd& editor = dialog.editor();
        ASSERT_TRUE(drop(editor, {m_picture}, editor.pictureRect().center()));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << "a picture that does not fit keeps the dialog open";
        EXPECT_TRUE(editor.state().visualPath.isEmpty());
        EXPECT_EQ(editor.pictureSlot().text(), dialogText(61317)) << "the slot shows it is empty again";
        dialog.reject();
    }));
    // Asserted rather than expected, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_TRUE(m_boxes.back().text.contains(QStringLiteral("too large"))) << m_boxes.back().text.toStdString();
    EXPECT_EQ(m_document->GetPageCount(), 0);
}

TEST_F(PageEditorDlgTest, MediaOfThePageAreTakenFromTheTemporaryFolderOnly)
{
    // One name climbs out of the folder and the other goes into a subfolder. Only the last part of
    // each counts, so "sub/photo.jpg" is looked up as photo.jpg directly in the temporary folder.
    CElement* page = doctest::addPage(*m_document, {{ElementKind::Audio, QStringLiteral("../../outside/voice.amr")},
                                                    {ElementKind::Img, QStringLiteral("sub/photo.jpg")}});
    editPage(page, [this](CPageEditorDlg& dialog) {
        EXPECT_EQ(dialog.editor().state().soundPath, tempFolder() + QStringLiteral("voice.amr"));
        EXPECT_EQ(dialog.editor().state().visualPath, tempFolder() + QStringLiteral("photo.jpg"));
        dialog.reject();
    });
}

TEST_F(PageEditorDlgTest, RightToLeftDialogKeepsTheCanvasLeftToRight)
{
    // Set before editPage, which constructs the dialog, so the whole set-up runs with the flag on.
    g_bRightToLeft = true;
    ASSERT_TRUE(editPage(nullptr, [this](CPageEditorDlg& dialog) {
        fillPage(dialog);
        EXPECT_EQ(dialog.editor().layoutDirection(), Qt::LeftToRight);
        const CBmpButton* text = dialog.toolButton(CPageEditorWnd::kText);
        const CBmpButton* remove = dialog.toolButton(CPageEditorWnd::kRemove);
        // Both pointers are checked before their positions are read. The assertion may stand here
        // because the lambda returns nothing.
        ASSERT_TRUE(text && remove);
        EXPECT_GT(text->x(), remove->x()) << "the tool bar starts at the right";
        screenshot(dialog, QStringLiteral("page-editor-rtl"));
        dialog.accept();
    }));
}

TEST_F(PageEditorDlgTest, RestrictedClassOffersAVideoOrASound)
{
    CEditorCapability::Current().SetContentClass(std::int32_t(ContentClass::VideoRich));
    editPage(nullptr, [this](CPageEditorDlg& dialog) {
        CPageEditorWnd& editor = dialog.editor();
        // On an empty page the video is still offered, so the change after the drop is the work of
        // the sound alone.
        ASSERT_TRUE(dialog.toolButton(CPageEditorWnd::kVideo)->isButtonEnabled());
        ASSERT_TRUE(drop(editor, {m_sound}, editor.soundRect().center()));
        EXPECT_FALSE(dialog.toolButton(CPageEditorWnd::kVideo)->isButtonEnabled()) << "a sound rules out a video";
        // A page with a sound still takes a sound, which replaces the one it has.
        EXPECT_TRUE(editor.canAddAudio());
        ASSERT_TRUE(drop(editor, {m_picture}, editor.pictureRect().center()));
        EXPECT_TRUE(editor.soundSlot().isEnabled()) << "a picture takes a sound";
        dialog.reject();
    });
    // The bytes are no video, so the kind reported below can only come from the file name. The
    // session has to end in reject(), as there is nothing to convert.
    const QString clip = input(QStringLiteral("clip.3gp"), QByteArray("not read"));
    editPage(nullptr, [&](CPageEditorDlg& dialog) {
        CPageEditorWnd& editor = dialog.editor();
        m_chosen = clip;
        editor.OnCommand(CPageEditorWnd::kVideo);
        EXPECT_EQ(editor.state().visualKind, ElementKind::Video);
        EXPECT_EQ(m_filters.back().second, 1) << "the video filter comes first for insert video";
        EXPECT_TRUE(m_filters.back().first.contains(QStringLiteral("*.3gp;"))) << m_filters.back().first.toStdString();
        EXPECT_FALSE(editor.soundSlot().isEnabled()) << "a video rules out a sound";
        EXPECT_FALSE(editor.playButton().isEnabled());
        EXPECT_FALSE(dialog.toolButton(CPageEditorWnd::kSound)->isButtonEnabled());
        EXPECT_TRUE(dialog.toolButton(CPageEditorWnd::kRemove)->isButtonEnabled()) << "the new video may be removed";
        screenshot(dialog, QStringLiteral("page-editor-video"));
        // No focus is set here, unlike in the cancel test: the video just inserted is already what
        // the command removes.
        editor.OnCommand(CPageEditorWnd::kRemove);
        EXPECT_TRUE(editor.state().visualPath.isEmpty());
        // With the video gone the sound is allowed again, and nothing is left that could be
        // removed.
        EXPECT_TRUE(editor.soundSlot().isEnabled());
        EXPECT_FALSE(dialog.toolButton(CPageEditorWnd::kRemove)->isButtonEnabled());
        dialog.reject();
    });
}

TEST_F(PageEditorDlgTest, ChosenSoundPlaysAndStops)
{
    editPage(nullptr, [this](CPageEditorDlg& dialog) {
        CPageEditorWnd& editor = dialog.editor();
        m_chosen = m_sound;
        editor.OnCommand(CPageEditorWnd::kSound);
        // The slot shows the bare file name, while the state keeps the full path.
        EXPECT_EQ(editor.soundSlot().text(), QStringLiteral("waves.wav"));
        EXPECT_EQ(editor.state().changes.last(), ElementKind::Audio);
        ASSERT_TRUE(editor.playButton().isEnabled());
        // The same command starts and stops: the first call begins to play, the second ends it.
        editor.OnCommand(CPageEditorWnd::kPlay);
        ASSERT_TRUE(editor.isPlaying()) << "the sound engine plays the chosen file";
        editor.OnCommand(CPageEditorWnd::kPlay);
        EXPECT_FALSE(editor.isPlaying());
        m_chosen.clear();
        editor.OnCommand(CPageEditorWnd::kSound); // Cancel in the file dialog
        EXPECT_EQ(editor.state().soundPath, m_sound);
        dialog.reject();
    });
}

TEST_F(PageEditorDlgTest, DropsGoOnlyWhereTheClassLetsThem)
{
    CEditorCapability::Current().SetContentClass(std::int32_t(ContentClass::ImageBasic));
    CEditorCapability::Current().SetAllowOtherAudio(false);
    // The length is given because the data holds zero bytes; without it the array would end at the
    // first one.
    const QString midi = input(QStringLiteral("tune.mid"), QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14));
    const QString notes = input(QStringLiteral("notes.txt"), QByteArray("plain"));
    // The extension begins with a valid one, so a search for part of a name would wrongly take it.
    const QString fake = input(QStringLiteral("lake.jpgx"), QByteArray("x"));
    editPage(nullptr, [&](CPageEditorDlg& dialog) {
        CPageEditorWnd& editor = dialog.editor();
        EXPECT_FALSE(drop(editor, {midi}, editor.soundRect().center())) << "MIDI only where other sounds are allowed";
        EXPECT_FALSE(drop(editor, {notes}, editor.pictureRect().center()));
        EXPECT_FALSE(drop(editor, {fake}, editor.pictureRect().center())) << "extensions match whole entries";
        EXPECT_FALSE(drop(editor, {m_sound}, editor.pictureRect().center())) << "a sound is no picture";
        EXPECT_FALSE(drop(editor, {m_picture}, editor.canvasRect().bottomRight() + QPoint(5, 60)))
            << "outside every slot";
        // The MIDI file comes first and does not fit the picture slot, so the editor has to go on
        // to the second name instead of refusing the whole drop.
        EXPECT_TRUE(drop(editor, {midi, m_picture}, editor.pictureRect().center())) << "the first name that fits";
        EXPECT_EQ(editor.state().visualPath, m_picture);
        dialog.reject();
    });
}

TEST_F(PageEditorDlgTest, DroppedTextIsAppendedAndOpensTheEditor)
{
    ASSERT_TRUE(editPage(nullptr, [this](CPageEditorDlg& dialog) {
        typeText(dialog, QStringLiteral("Hello"));
        dialog.accept();
    }));
    ASSERT_TRUE(editPage(firstPage(), [](CPageEditorDlg& dialog) {
        CPageEditorWnd& editor = dialog.editor();
        // Carries text and no file names, so it goes through the overload of drop() that takes the
        // data directly.
        QMimeData data;
        data.setText(QStringLiteral(", world"));
        // The refused drop must also leave no trace: had it been appended, the exact comparison
        // below would find the words twice.
        EXPECT_FALSE(drop(editor, data, editor.pictureRect().center())) << "text goes only on the text";
        EXPECT_TRUE(drop(editor, data, editor.textRect().center()));
        EXPECT_EQ(editor.textEditor()->toPlainText(), QStringLiteral("Hello, world"));
        dialog.accept();
    }));
    EXPECT_EQ(firstPage()->GetChildAt(0)->GetText(), QStringLiteral("Hello, world"));
}

TEST_F(PageEditorDlgTest, EscapeInTheTextCancelsAndTabLeavesIt)
{
    // Run modally, so Escape has to end the dialog's own loop and not just hide a window.
    const bool confirmed = editPageModally(nullptr, [](CPageEditorDlg& dialog) {
        typeText(dialog, QStringLiteral("draft"));
        QPlainTextEdit* text = dialog.editor().textEditor();
        QTest::keyClick(text, Qt::Key_Tab);
        EXPECT_TRUE(text->toPlainText() == QStringLiteral("draft")) << "Tab types nothing";
        EXPECT_FALSE(text->hasFocus());
        // Tab has moved the focus away, so it is put back for Escape to be pressed in the text.
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(m_document->GetPageCount(), 0) << "a cancelled new page is not added";
}

TEST_F(PageEditorDlgTest, TextIsHeldToTheClassLimit)
{
    CEditorCapability::Current().SetContentClass(std::int32_t(ContentClass::Text));
    editPage(nullptr, [](CPageEditorDlg& dialog) {
        const int limit = CEditorCapability::Current().GetMaxTextLength();
        dialog.editor().OnCommand(CPageEditorWnd::kText);
        // Set in one call and not typed, so the limit has to act on any change of the text and not
        // only on key strokes.
        dialog.editor().textEditor()->setPlainText(QString(limit + 40, QLatin1Char('a')));
        EXPECT_EQ(dialog.editor().textEditor()->toPlainText().size(), limit);
        EXPECT_FALSE(dialog.editor().pictureSlot().isVisible()) << "the text class has no pictures";
        dialog.reject();
    });
    const QString longer(CEditorCapability::Current().GetMaxTextLength() + 40, QLatin1Char('b'));
    // The file and the element get the same text, so it does not matter which of them the editor
    // reads.
    doctest::writeFile(tempFolder() + QStringLiteral("Text.txt"), longer.toUtf8());
    CElement* page = doctest::addPage(*m_document, {{ElementKind::Text, QStringLiteral("Text.txt")}});
    page->GetChildAt(0)->SetText(longer);
    // Confirmed without an edit, which covers both ends: the 40 characters over the limit survive
    // loading and saving. The first session was rejected, so this page is the first one.
    editPage(page, [&](CPageEditorDlg& dialog) {
        EXPECT_EQ(dialog.editor().textEditor()->toPlainText(), longer) << "a page's own text is never cut";
        dialog.accept();
    });
    EXPECT_EQ(firstPage()->GetChildAt(0)->GetText(), longer);
}

TEST_F(PageEditorDlgTest, EnlargedDialogScalesTheCanvas)
{
    editPage(nullptr, [](CPageEditorDlg& dialog) {
        CPageEditorWnd& editor = dialog.editor();
        EXPECT_EQ(editor.zoomText(), QStringLiteral("100%"));
        const QSize canvas = editor.canvasRect().size();
        // Adds the room of one more canvas in both directions, which is just enough for twice the
        // size. The 60 extra pixels of width change nothing, since the height already sets the
        // scale.
        dialog.resize(dialog.size() + canvas + QSize(60, 0));
        EXPECT_EQ(editor.canvasRect().size(), canvas * 2);
        EXPECT_EQ(editor.zoomText(), QStringLiteral("200%"));
        screenshot(dialog, QStringLiteral("page-editor-200"));
        dialog.reject();
    });
}

} // namespace
