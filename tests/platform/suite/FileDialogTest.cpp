// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/FileDialogFilter.h"
#include "platform/suite/FolderType.h"
#include "platform/suite/KFileDialog.h"
#include "tests/platform/connectivity/PhoneRoot.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Checks the file dialog from its parts up to whole runs: converting filter strings, classifying
// folders, and answering a live dialog. The folder tests share a fixture with one phone tree and
// one directory outside it, so links can cross the border in both directions. Dialog tests go
// through runAnswered, which queues the answer before DoModal blocks, and typeAndAccept, which
// types a name as a user would. A queued answer has to end the dialog, or DoModal does not return.
TEST(FileDialogFilter, ConvertsPairsAndDropsHalfPairs)
{
    // Descriptions and patterns alternate between bars. "SMIL|*.smil; ;*.smi|" loses its blank
    // pattern and becomes "SMIL (*.smil *.smi)". A pair with an empty half is dropped without
    // shifting the pairs after it, and a missing final bar does no harm.
    const struct {
        const char* filter;
        QStringList expected;
    } rows[] = {
        {"Messages (*.mms)|*.mms|", {"Messages (*.mms) (*.mms)"}},
        {"SMIL|*.smil;*.smi|All|*.*|", {"SMIL (*.smil *.smi)", "All (*.*)"}},
        {"SMIL|*.smil; ;*.smi|", {"SMIL (*.smil *.smi)"}},
        {"Lonely description|", {}},
        {"No patterns||Messages|*.mms|", {"Messages (*.mms)"}},
        {"Unterminated|*.mms", {"Unterminated (*.mms)"}},
        {"", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.filter);
        EXPECT_EQ(nameFiltersOf(QString::fromUtf8(row.filter)), row.expected);
    }
}

// True means the file could be opened and its one byte was accepted by write. An existing file is
// truncated.
bool makeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

class FolderTypeTest : public ::testing::Test {
protected:
    FolderTypeTest()
    {
        // GoogleTest's ASSERT macros return from the function, which a constructor does not allow,
        // so the setup uses EXPECT and carries on after a failure.
        EXPECT_TRUE(m_root.addPhone(QStringLiteral("phone1"), "N70"));
        EXPECT_TRUE(QDir().mkpath(inbox()));
        EXPECT_TRUE(QDir().mkpath(m_root.phones() + QStringLiteral("/phone1/notes")));
        // This folder has a message folder's name, but its parent was not set up through addPhone,
        // so it must not pass for a phone.
        EXPECT_TRUE(QDir().mkpath(m_root.phones() + QStringLiteral("/nomodel/4-1")));
        EXPECT_TRUE(makeFile(inbox() + QStringLiteral("/00000000000000A1")));
        EXPECT_TRUE(QDir().mkpath(m_outside.filePath(QStringLiteral("4-9"))));
    }
    QString inbox() const { return m_root.phones() + QStringLiteral("/phone1/4-2"); }

    PhoneRoot m_root;
    QTemporaryDir m_outside;
};

TEST_F(FolderTypeTest, OnlyMessageFoldersOfPhonesCountAsPhoneFolders)
{
    // A link inside a phone that leads out of it, and one outside that leads into it.
    ASSERT_TRUE(QFile::link(m_outside.filePath(QStringLiteral("4-9")),
                            m_root.phones() + QStringLiteral("/phone1/4-3")));
    ASSERT_TRUE(QFile::link(inbox(), m_outside.filePath(QStringLiteral("inbox-link"))));
    // The type follows from where a path really leads, not from its spelling. "4-2/../4-2" and the
    // outside link both end in the inbox and count as phone folders, while phone1/4-3 looks like
    // one but leads outside and is an ordinary folder. A file inside a message folder counts like
    // the folder; a missing or empty path gives kFolderNone.
    const struct {
        QString path;
        int type;
    } rows[] = {
        {inbox(), kFolderPhone},
        {inbox() + QStringLiteral("/00000000000000A1"), kFolderPhone},
        {inbox() + QStringLiteral("/../4-2"), kFolderPhone},
        {m_outside.filePath(QStringLiteral("inbox-link")), kFolderPhone},
        {m_root.phones() + QStringLiteral("/phone1"), kFolderFileSystem},
        {m_root.phones() + QStringLiteral("/phone1/notes"), kFolderFileSystem},
        {m_root.phones() + QStringLiteral("/nomodel/4-1"), kFolderFileSystem},
        {m_root.phones() + QStringLiteral("/phone1/4-3"), kFolderFileSystem},
        {inbox() + QStringLiteral("/../notes"), kFolderFileSystem},
        {inbox() + QStringLiteral("/missing"), kFolderNone},
        {QString(), kFolderNone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        EXPECT_EQ(CFD_GetFolderType(row.path), row.type);
    }
    // The expected path is made canonical because the temporary root may itself be reached through
    // a link.
    EXPECT_EQ(phoneMessageFolders(), QStringList{QFileInfo(inbox()).canonicalFilePath()})
        << "the side bar must list the real message folder and no planted link";
}

// Runs the dialog and answers it from inside its event loop.
int runAnswered(CKFileDialog& dialog, const std::function<void(QFileDialog&)>& answer)
{
    // The zero timer fires once DoModal runs its event loop, so it must be started first.
    // Capturing by reference works because DoModal blocks until the dialog has ended.
    QTimer::singleShot(0, &dialog.dialog(), [&] { answer(dialog.dialog()); });
    return dialog.DoModal();
}

void typeAndAccept(QFileDialog& dialog, const QString& name)
{
    // This is the object name of the name field in Qt's own file dialog; a native system dialog
    // has no such child.
    auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A failure here leaves this helper only, and the calling lambda continues with its next
    // statement.
    ASSERT_NE(nameEdit, nullptr);
    nameEdit->setText(name);
    QTest::keyClick(nameEdit, Qt::Key_Return);
}

TEST_F(FolderTypeTest, SaveDialogAddsTheDefaultExtensionAndShowsPhoneFolders)
{
    CKFileDialog save(false, QStringLiteral(".mms"), m_outside.path(),
                      ofn::kOverwritePrompt | ofn::kHideReadOnly | ofn::kNoReadOnlyReturn,
                      QStringLiteral("Messages (*.mms)|*.mms|"), nullptr);
    // Copied out while the dialog is open and checked after it has closed.
    QList<QUrl> sidebar;
    const int answer = runAnswered(save, [&](QFileDialog& dialog) {
        sidebar = dialog.sidebarUrls();
        dialog.resize(760, 460);
        EXPECT_TRUE(dialog.grab().save(testsupport::outputPath(QStringLiteral("suite/file-dialog-phone-folder.png"))));
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        typeAndAccept(dialog, QStringLiteral("greeting"));
    });
    ASSERT_EQ(answer, CKFileDialog::kOk);
    // The typed "greeting" gains the default extension ".mms", giving "greeting.mms", while
    // GetFileExt returns it without the dot.
    EXPECT_EQ(save.GetPathName(), m_outside.filePath(QStringLiteral("greeting.mms")));
    EXPECT_EQ(save.GetFileExt(), QStringLiteral("mms"));
    EXPECT_TRUE(sidebar.contains(QUrl::fromLocalFile(QFileInfo(inbox()).canonicalFilePath())));
}

TEST_F(FolderTypeTest, OpenDialogWantsAnExistingFileAndCancelLeavesNoPath)
{
    QWidget owner;
    // Set before the dialog is constructed, so that the dialog can take over its owner's
    // direction.
    owner.setLayoutDirection(Qt::RightToLeft);
    CKFileDialog open(true, QString(), inbox(), ofn::kFileMustExist | ofn::kHideReadOnly,
                      QStringLiteral("All|*|"), &owner);
    EXPECT_EQ(open.dialog().fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open.dialog().layoutDirection(), Qt::RightToLeft) << "the owner's direction";
    const int answer = runAnswered(open, [](QFileDialog& dialog) {
        dialog.resize(760, 460);
        EXPECT_TRUE(dialog.grab().save(testsupport::outputPath(QStringLiteral("suite/file-dialog-open-rtl.png"))));
        dialog.reject();
    });
    EXPECT_EQ(answer, CKFileDialog::kCancel);
    EXPECT_TRUE(open.GetPathName().isEmpty());
}

TEST_F(FolderTypeTest, ReadOnlyAnswerIsRefusedWhenAsked)
{
    const QString locked = m_outside.filePath(QStringLiteral("locked.mms"));
    ASSERT_TRUE(makeFile(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner));
    // Some users, such as root, can write whatever the permission bits say. The refusal would then
    // not occur, so the test is skipped.
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "this user writes read-only files anyway";
    CKFileDialog save(false, QStringLiteral(".mms"), m_outside.path(), ofn::kNoReadOnlyReturn,
                      QString(), nullptr);
    bool stillOpen = false;
    const int answer = runAnswered(save, [&](QFileDialog& dialog) {
        // The refusal shows a message box; close it, then give up.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        typeAndAccept(dialog, QStringLiteral("locked.mms"));
        // Read before the reject below, since afterwards the dialog would be hidden whether or not
        // the name had been refused.
        stillOpen = dialog.isVisible();
        dialog.reject();
    });
    EXPECT_TRUE(stillOpen) << "a read-only file was accepted";
    EXPECT_EQ(answer, CKFileDialog::kCancel);
}

} // namespace
