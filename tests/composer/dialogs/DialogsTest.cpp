// SPDX-License-Identifier: GPL-3.0-or-later
// The composer's small dialogs, built from the shipped templates, texts and skin.
#include "composer/dialogs/AssociationDlg.h"
#include "composer/dialogs/AttachmentDlg.h"
#include "composer/dialogs/LayoutSelectorDlg.h"
#include "composer/dialogs/MessageClassDlg.h"
#include "composer/controls/PreviewControl.h"
#include "composer/dialogs/PreviewFileDlg.h"
#include "message/media/ModuleHelper.h"
#include "platform/engines/EngineFactory.h"
#include "platform/registry/Profile.h"
#include "platform/resources/ResourceChain.h"
#include "tests/platform/engines/ConversionFixture.h"
#include "tests/platform/engines/MediaFixtures.h"
#include "tests/platform/registry/RegistryRoot.h"
#include "tests/platform/suite/SuiteFixture.h"
#include "tests/support/TestPaths.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Drives the attachment, layout, message class, association and preview file dialogs the way a
// user would, then checks their results and what they leave in the profile. The fixture owns the
// registry root, the resource chain and the profile, and hands them to the skinned dialogs through
// a context whose help callback records the requested ids. Dialogs that need no event loop are
// shown with a screenshot and operated directly through accept, reject or emitted signals. The
// preview file dialogs run modally, so a zero timer queued before DoModal does the work from
// inside their loop and ends them.
const QString kSettings = QStringLiteral("Settings\\");
constexpr std::uint32_t kDialogColour = 0xF6F1EE; // colour 3 of the shipped table
constexpr std::uint32_t kMaskColour = 0xFF00FF;   // colour 27

class DialogsTest : public ::testing::Test {
protected:
    DialogsTest()
    {
        for (const char* module : {"Program.rsc", "Lang/ENG.rsc", "Resource/Standard.rsc"})
            m_chain.append(&suitetest::shippedModule(QString::fromLatin1(module)));
    }

    // The help callback captures the fixture and the profile is passed as a pointer, so a context
    // must not be used after its test ends.
    DialogContext context(bool rightToLeft = false)
    {
        return {m_chain, kDialogColour, kMaskColour, rightToLeft, &m_profile, [this](unsigned id) { helped.push_back(id); }};
    }

    // The dialog stays visible after the grab. Tests that later check isVisible depend on this
    // call having shown it.
    void screenshot(QWidget& dialog, const QString& name)
    {
        dialog.show();
        EXPECT_TRUE(dialog.grab().save(testsupport::outputPath(QStringLiteral("composer/dialogs/") + name)));
    }

    // Declared before the profile, so the registry root exists before the profile is built and is
    // destroyed after it.
    RegistryRoot m_root;
    ResourceChain m_chain;
    AppProfile m_profile{QStringLiteral("Kavex"), QStringLiteral("Zintro")};
    std::vector<unsigned> helped;
};

TEST_F(DialogsTest, AttachmentsStartSelectedAndOkNeedsOne)
{
    const DialogContext ctx = context();
    CAttachmentDlg dialog(ctx, nullptr);
    // With 300 letters plus ".jpg" the name has 304 characters, far wider than the list, so the
    // results show whether the whole name survives.
    const QString longName = QString(300, u'n') + QStringLiteral(".jpg");
    for (const QString& name : {QStringLiteral("Text01.txt"), QStringLiteral("Image01.jpg"), longName})
        dialog.AddName(name);
    screenshot(dialog, QStringLiteral("attachments.png"));
    QListWidget& list = *dialog.list();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.selectedItems().size(), 3);
    EXPECT_TRUE(dialog.isOkEnabled());
    list.clearSelection();
    EXPECT_FALSE(dialog.isOkEnabled()) << "OK with nothing chosen";
    // Selected in reverse, row 2 before row 0, so that the expected order of Text01.txt first can
    // come from the list order and not from the order of selection.
    list.item(2)->setSelected(true);
    list.item(0)->setSelected(true);
    EXPECT_TRUE(dialog.isOkEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.results(), QStringList({QStringLiteral("Text01.txt"), longName}))
        << "results in list order, names whole";
}

TEST_F(DialogsTest, LayoutChoiceIsStoredEvenOnCancel)
{
    // Both entries start with values that differ from what the dialog will store: the flag goes
    // from 0 to 1 and the index from 2 to 3.
    m_profile.writeInt(kSettings, QStringLiteral("Layout_Use_Default"), 0);
    m_profile.writeInt(kSettings, QStringLiteral("Layout_Index_Def"), 2);
    const DialogContext ctx = context();
    {
        // The inner scope destroys this dialog before the profile is read and before a second one
        // is built from the changed entries.
        CLayoutSelectorDlg dialog(ctx, nullptr);
        screenshot(dialog, QStringLiteral("layout.png"));
        EXPECT_EQ(dialog.list()->currentRow(), 2);
        EXPECT_EQ(dialog.GetLayout(), 2);
        dialog.list()->setCurrentRow(3);
        qobject_cast<QCheckBox*>(dialog.item(1043))->setChecked(true);
        // Cancelling still has to store the row and the check box; the result alone reports the
        // cancel.
        dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(m_profile.getInt(kSettings, QStringLiteral("Layout_Use_Default"), -1), 1);
    EXPECT_EQ(m_profile.getInt(kSettings, QStringLiteral("Layout_Index_Def"), -1), 3);

    // Index 9 lies beyond the list, so the next dialog must fall back to row 0 instead of having
    // no current row.
    m_profile.writeInt(kSettings, QStringLiteral("Layout_Index_Def"), 9);
    CLayoutSelectorDlg dialog(ctx, nullptr);
    EXPECT_EQ(dialog.GetLayout(), 0) << "a stored index out of range counts as the first layout";
    // Emitting the signal stands for a real double click, which both picks the row and accepts:
    // row 1 becomes layout 1.
    emit dialog.list()->itemDoubleClicked(dialog.list()->item(1));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetLayout(), 1);
}

TEST_F(DialogsTest, RightToLeftLayoutsSwapTheSideBySidePictures)
{
    const DialogContext ltrContext = context(false);
    const DialogContext rtlContext = context(true);
    CLayoutSelectorDlg ltr(ltrContext, nullptr);
    CLayoutSelectorDlg rtl(rtlContext, nullptr);
    screenshot(rtl, QStringLiteral("layout-rtl.png"));
    // Renders a row's icon at a fixed 32 x 32, so that pictures from two dialogs can be compared
    // pixel by pixel.
    const auto image = [](const CLayoutSelectorDlg& d, int row) {
        return d.list()->item(row)->icon().pixmap(32, 32).toImage();
    };
    // Rows 2 and 3 trade pictures in a right-to-left dialog while row 0 keeps its own. The row
    // numbers keep their order, so only the icons move.
    EXPECT_EQ(image(rtl, 2), image(ltr, 3));
    EXPECT_EQ(image(rtl, 3), image(ltr, 2));
    EXPECT_EQ(image(rtl, 0), image(ltr, 0));
    // Guards the checks above: if both pictures were the same, the swap would pass without having
    // happened.
    EXPECT_NE(image(ltr, 2), image(ltr, 3));
}

TEST_F(DialogsTest, MessageClassOffersFromTheMinimumAndRaisesTheCurrentClass)
{
    const DialogContext ctx = context();
    CMessageClassDlg dialog(ctx, nullptr);
    // A minimum of 2 leaves classes 2, 3 and 4 of the five listed without a minimum. The current
    // class 1 is below it and is raised to 2, which is row 0.
    dialog.SetMinimumClass(2);
    dialog.SetMessageClass(1);
    screenshot(dialog, QStringLiteral("message-class.png"));
    QListWidget& list = *dialog.list();
    ASSERT_EQ(list.count(), 3);
    // The class number is kept in the item's user data because the row stops matching it once a
    // minimum removes the lower classes.
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(dialog.GetMessageClass(), 2);
    EXPECT_TRUE(dialog.isOkEnabled());
    EXPECT_TRUE(dialog.details().contains(QStringLiteral("100 KB"))) << dialog.details().toStdString();
    EXPECT_TRUE(dialog.details().contains(QStringLiteral("Largest picture: 640*480")))
        << dialog.details().toStdString();
    // Row 2 is class 4 here, since the list starts at class 2. Changing the row must refresh the
    // details text.
    list.setCurrentRow(2);
    EXPECT_TRUE(dialog.details().contains(QStringLiteral("Video: 3GP"))) << dialog.details().toStdString();
    dialog.reject();
    // The entry was never written, so the -1 fallback comes back. Unlike the layout dialog, this
    // one stores nothing on cancel.
    EXPECT_EQ(m_profile.getInt(kSettings, QStringLiteral("Use_Def_Msg_Class"), -1), -1) << "Cancel stored";
}

TEST_F(DialogsTest, MessageClassWithoutAChoiceKeepsOkDisabledUntilADoubleClickChooses)
{
    const DialogContext ctx = context();
    CMessageClassDlg dialog(ctx, nullptr);
    // Besides saving the picture, this shows the dialog, without which the visibility check after
    // accept would fail for the wrong reason.
    screenshot(dialog, QStringLiteral("message-class-none.png"));
    EXPECT_EQ(dialog.list()->count(), 5);
    EXPECT_TRUE(dialog.list()->selectedItems().isEmpty());
    EXPECT_FALSE(dialog.isOkEnabled());
    // Called directly, so it bypasses the disabled OK button and proves that accept itself refuses
    // to finish without a class.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "OK without a class ended the dialog";
    qobject_cast<QCheckBox*>(dialog.item(1082))->setChecked(true);
    // The double click supplies the missing choice and accepts in one step. With no minimum set,
    // row and class agree, so item 3 gives class 3.
    emit dialog.list()->itemDoubleClicked(dialog.list()->item(3));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetMessageClass(), 3);
    EXPECT_EQ(m_profile.getInt(kSettings, QStringLiteral("Use_Def_Msg_Class"), -1), 1);
    EXPECT_EQ(m_profile.getInt(kSettings, QStringLiteral("Def_Msg_Class"), -1), 3);
}

TEST_F(DialogsTest, AssociationCanOnlyBeChangedByAnAdministrator)
{
    // The association state passed in is true for both rows. A user without the right still sees
    // it checked, but can neither change control 1075 nor press OK.
    const struct {
        bool allowed;
        const char* shot;
    } rows[] = {{true, "association.png"}, {false, "association-not-allowed.png"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shot);
        const DialogContext ctx = context();
        CAssociationDlg dialog(ctx, true, row.allowed, nullptr);
        screenshot(dialog, QString::fromLatin1(row.shot));
        EXPECT_TRUE(dialog.isAssociateChecked());
        EXPECT_EQ(dialog.item(1075)->isEnabled(), row.allowed);
        EXPECT_EQ(dialog.isOkEnabled(), row.allowed);
    }
    // Unassociated but allowed, and mirrored: this dialog is built for its picture and has no
    // expectations on its state.
    const DialogContext rtl = context(true);
    CAssociationDlg mirrored(rtl, false, true, nullptr);
    screenshot(mirrored, QStringLiteral("association-rtl.png"));
}

TEST_F(DialogsTest, RootIsAnAdministratorOthersNeedTheGroup)
{
    // The outcome depends on who runs the tests. Root qualifies even with an empty group name; for
    // others an empty name and a group that does not exist must both refuse.
    if (geteuid() == 0) {
        EXPECT_TRUE(IsAssociationAdministrator(QString()));
        return;
    }
    EXPECT_FALSE(IsAssociationAdministrator(QString()));
    EXPECT_FALSE(IsAssociationAdministrator(QStringLiteral("no-such-group-zintro")));
}

TEST_F(DialogsTest, MissingTemplateIsNotShownAndF1AsksForHelp)
{
    ResourceChain empty;
    // The chain holds no modules, so there is no template to build from. The null profile and the
    // empty help callback show that the dialog can be constructed without them.
    const DialogContext bare{empty, kDialogColour, kMaskColour, false, nullptr, {}};
    CAttachmentDlg none(bare, nullptr);
    // DoModal has to return its own code here rather than enter an event loop with nothing on
    // screen that could end it.
    EXPECT_EQ(none.DoModal(), SkinnedDialog::kNotShown);

    const DialogContext ctx = context();
    CLayoutSelectorDlg dialog(ctx, nullptr);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Sent straight to the dialog, which is not shown and has no focus. Comparing the whole vector
    // also proves that help was requested exactly once.
    QCoreApplication::sendEvent(&dialog, &f1);
    EXPECT_EQ(helped, std::vector<unsigned>{2002});
}

TEST_F(DialogsTest, PreviewFileDialogStartsInTheLastFolderAndRemembersTheCheckBox)
{
    QTemporaryDir media;
    // The file holds a single byte and is no real picture. The test follows the path the dialog
    // reports, not whether the picture can be decoded.
    const QString picture = media.filePath(QStringLiteral("photo.jpg"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    m_profile.writeString(kSettings, QStringLiteral("Last_Used_Folder"), media.path());
    m_profile.writeInt(kSettings, QStringLiteral("Show_File_Preview"), 1);

    CPreviewFileDlg dialog(m_chain, &m_profile, QString(), QString(), 0, QStringLiteral("Pictures|*.jpg|"), nullptr);
    QString startFolder;
    QString shownAfterSelect;
    QString shownAfterOff;
    // The timer fires once DoModal runs its event loop. The lambda may capture locals by reference
    // because DoModal blocks until the dialog ends.
    QTimer::singleShot(0, &dialog.dialog(), [&] {
        QFileDialog& d = dialog.dialog();
        startFolder = d.directory().absolutePath();
        EXPECT_TRUE(dialog.previewCheck()->isChecked());
        d.resize(820, 460);
        EXPECT_TRUE(d.grab().save(testsupport::outputPath(QStringLiteral("composer/dialogs/preview-file.png"))));
        // Emitted by hand, as if the user had highlighted the file in the list.
        emit d.currentChanged(picture);
        shownAfterSelect = dialog.shownFile();
        // Has two effects checked after the dialog closes: the shown file becomes empty at once,
        // and the stored preview flag goes from 1 to 0.
        dialog.previewCheck()->setChecked(false);
        shownAfterOff = dialog.shownFile();
        // This is the object name Qt gives the name field of its own file dialog. Typing a name
        // there and pressing Return accepts the dialog like a user would.
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QFileInfo(picture).fileName());
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_EQ(dialog.DoModal(), CKFileDialog::kOk);
    EXPECT_EQ(startFolder, QDir(media.path()).absolutePath());
    EXPECT_EQ(shownAfterSelect, picture);
    EXPECT_TRUE(shownAfterOff.isEmpty()) << "switching the preview off forgets the file";
    EXPECT_EQ(m_profile.getInt(kSettings, QStringLiteral("Show_File_Preview"), -1), 0);
    EXPECT_EQ(m_profile.getString(kSettings, QStringLiteral("Last_Used_Folder")), QFileInfo(picture).absolutePath());
}

TEST_F(DialogsTest, PreviewFileDialogPlaysA3gpFromTheConverterAndClosesWithTheCheckBox)
{
    QTemporaryDir media;
    const QString source = media.filePath(QStringLiteral("source.mp4"));
    ASSERT_TRUE(mediafixtures::makeClip(source, 2, QStringLiteral("320x240"),
                                        {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"),
                                         QStringLiteral("aac")}));
    // The converter is given the path without an extension, and the 3GP result is then expected
    // under clip.3gp.
    const QString clip = media.filePath(QStringLiteral("clip.3gp"));
    ASSERT_TRUE(mediafixtures::convertWithEngine(source, media.filePath(QStringLiteral("clip")),
                                                 static_cast<std::int32_t>(engines::EngineFormatCode::ThreeGp), 176, 144));
    m_profile.writeString(kSettings, QStringLiteral("Last_Used_Folder"), media.path());
    m_profile.writeInt(kSettings, QStringLiteral("Show_File_Preview"), 1);

    // As the page editor offers them for pictures and videos.
    CModuleHelper pictures;
    CModuleHelper soundVideo;
    ASSERT_EQ(pictures.Create(engines::CLSID_PictureEngine), engines::S_OK);
    ASSERT_EQ(soundVideo.Create(engines::CLSID_SoundVideoEngine), engines::S_OK);
    CPreviewFileDlg dialog(m_chain, &m_profile, QString(), QString(), 0, QStringLiteral("Videos|*.3gp|"), nullptr);
    // The dialog receives plain pointers to the modules. They are declared before it, so they are
    // destroyed after it.
    dialog.AddModule(&pictures);
    dialog.AddModule(&soundVideo);
    // Filled in while the dialog is open and checked after DoModal has returned, so a failure does
    // not interrupt the sequence that closes it.
    bool loaded = false;
    bool reloaded = false;
    std::uint32_t played = 0;
    bool closedByCheck = false;
    QTimer::singleShot(0, &dialog.dialog(), [&] {
        QFileDialog& d = dialog.dialog();
        d.resize(820, 460);
        CPreviewControl* pane = dialog.previewPane();
        emit d.currentChanged(clip);
        loaded = pane->isOpen() && pane->GetMediaKind() == ElementKind::Video;
        pane->Play();
        // Playback needs events, but this callback blocks the modal loop, so it has to pump them
        // itself. It stops at position 700 or after 20 seconds, so a clip that does not play fails
        // the test instead of hanging it.
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && pane->position() < 700) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        played = pane->position();
        EXPECT_TRUE(d.grab().save(testsupport::outputPath(QStringLiteral("composer/dialogs/preview-file-3gp.png"))));
        // The same path again. Loading it anew would put the position back to 0, so any other
        // position shows that the running clip was left alone.
        emit d.currentChanged(clip);
        reloaded = pane->position() == 0;
        dialog.previewCheck()->setChecked(false);
        closedByCheck = !pane->isOpen();
        // Ends the modal loop. The return value of DoModal is not examined, since this test is
        // about the pane and not about a chosen file.
        d.reject();
    });
    dialog.DoModal();
    EXPECT_TRUE(loaded) << "the pane did not open the clip as a video";
    EXPECT_GE(played, 700u) << "the clip did not play";
    EXPECT_FALSE(reloaded) << "choosing the same file again reloaded it";
    EXPECT_TRUE(closedByCheck) << "switching the preview off leaves the pane open";
}

} // namespace
