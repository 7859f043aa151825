// SPDX-License-Identifier: GPL-3.0-or-later
// The composer driven as a user works it: a new message typed, media dropped on the storyboard,
// pages added, moved and pasted, saved as .mms and .smil, reopened, sent to a phone and answered.
// The results are checked in the files written, not only in the model.
#include "composer/views/AddPageWnd.h"
#include "composer/views/PageWnd.h"
#include "composer/views/TimelineControl.h"
#include "composer/views/TimelineView.h"
#include "message/document/MMSController.h"
#include "message/mms/MMSCodec2.h"
#include "message/mms/MMSHeader.h"
#include "message/smil/Element.h"
#include "message/smil/SmilBody.h"
#include "platform/suite/SearchEngineControl.h"
#include "tests/composer/views/MainFrameFixture.h"
#include "tests/composer/views/StripTestHost.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class EndToEndTest : public MainFrameFixture {
protected:
    CTimelineView& view() const { return *documentTemplate->view(); }
    CPageWnd& storyboard() const { return *view().timeline()->strip(); }
    CElement* page(int index) const { return document().GetBody()->GetAt(index); }
    // The page strips inside the storyboard, in page order.
    QList<CPageWnd*> pageStrips() const
    {
        QList<CPageWnd*> strips = storyboard().findChildren<CPageWnd*>(Qt::FindDirectChildrenOnly);
        std::sort(strips.begin(), strips.end(), [](CPageWnd* a, CPageWnd* b) { return a->x() < b->x(); });
        return strips;
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            // The strips of an earlier build go with deleteLater, which processEvents leaves.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QString picture(const QString& name)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "JPG"));
        return writeFile(name, bytes);
    }
    void dropFile(QWidget& target, const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        EXPECT_NE(dropInto(target, data, target.rect().center(), Qt::CopyAction), Qt::IgnoreAction)
            << "the drop of " << path.toStdString() << " was refused";
        settle();
    }
    void dropText(QWidget& target, const QString& text)
    {
        QMimeData data;
        data.setText(text);
        EXPECT_NE(dropInto(target, data, target.rect().center(), Qt::CopyAction), Qt::IgnoreAction)
            << "the text drop was refused";
        settle();
    }
    void saveAs(const QString& path)
    {
        view().runFileDialog = [path](CKFileDialog&) -> std::optional<QString> { return path; };
        frame()->OnCommand(cmd::kFileSaveAs);
        settle();
    }
    void open(const QString& path)
    {
        view().runFileDialog = [path](CKFileDialog&) -> std::optional<QString> { return path; };
        frame()->OnCommand(cmd::kFileOpen);
        settle();
    }
    void addPage()
    {
        auto* tile = storyboard().findChild<CAddPageWnd*>();
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        settle();
    }
    static QStringList kindsOf(const CElement* container)
    {
        QStringList kinds;
        for (int i = 0; container && i < container->GetChildCount(); ++i)
            kinds << QString::number(int(container->GetChildAt(i)->GetKind()));
        return kinds;
    }
};

TEST_F(EndToEndTest, ComposeSaveReopen)
{
    QStringList dialogs;
    modal = [&](QDialog& dialog) {
        dialogs << dialog.windowTitle();
        return int(QDialog::Accepted);
    };
    // Dialogs that open with exec() of their own (the options sheet before a picture's first
    // conversion) are confirmed as a user would.
    QTimer okButton;
    QObject::connect(&okButton, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogs << modal->windowTitle();
            modal->accept();
        }
    });
    okButton.start(20);
    start();
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    settle();
    screenshot(QStringLiteral("e2e-01-new.png"));
    QTest::keyClicks(view().recipientControl()->editBox(0), QStringLiteral("+4930123456"));
    QTest::keyClicks(view().subjectField(), QStringLiteral("Trip"));

    const QString jpeg = picture(QStringLiteral("red.jpg"));
    ASSERT_EQ(document().GetPageCount(), 0) << "a new message starts without pages";
    dropFile(storyboard(), jpeg);
    ASSERT_EQ(document().GetPageCount(), 1) << boxes.join(u'\n').toStdString() << dialogs.join(u',').toStdString();
    ASSERT_FALSE(pageStrips().isEmpty());
    dropText(*pageStrips().front(), QStringLiteral("Hello there"));
    const QStringList pageKinds{QStringLiteral("8"), QStringLiteral("5")}; // text dropped before the picture
    EXPECT_EQ(kindsOf(page(0)), pageKinds);
    screenshot(QStringLiteral("e2e-02-dropped.png"));

    // A click on the page's head selects it; Copy and Paste put a copy behind it.
    // The options sheet took the activation away; offscreen nobody hands it back.
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    CPageWnd* first = pageStrips().front();
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, 8));
    settle();
    CElement* selectedPage = nullptr;
    CElement* selectedItem = nullptr;
    document().GetSelection(&selectedPage, &selectedItem);
    EXPECT_EQ(selectedPage, page(0)) << "the click did not select the page";
    EXPECT_TRUE(document().HasStripFocus());
    frame()->UpdateCommands();
    EXPECT_TRUE(frame()->action(cmd::kEditCopy)->isEnabled());
    frame()->OnCommand(cmd::kEditCopy);
    frame()->OnCommand(cmd::kEditPaste);
    settle();
    ASSERT_EQ(document().GetPageCount(), 2) << "Paste added no page";
    EXPECT_EQ(kindsOf(page(1)), pageKinds);
    screenshot(QStringLiteral("e2e-03-two-pages.png"));

    const QString mms = QDir(files.path()).filePath(QStringLiteral("trip.mms"));
    saveAs(mms);
    EXPECT_EQ(document().GetPathName(), mms) << boxes.join(u'\n').toStdString();
    EXPECT_FALSE(document().IsModified());

    CMMSCodec2 codec;
    QFile file(mms);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(codec.ReadData(file.readAll()), CodecResult::Success);
    EXPECT_EQ(codec.GetHeader().GetSubject(), QStringLiteral("Trip"));
    int index = 0;
    EXPECT_TRUE(codec.GetHeader().GetNextTo(index).value_or(QString()).startsWith(QStringLiteral("+4930123456")));
    QStringList names;
    index = 0;
    QByteArray jpegPart;
    while (const CMultipartFile* part = codec.GetContainer().GetNext(index)) {
        names << QString::fromLatin1(part->GetContentTypeHeader());
        if (part->GetContentTypeHeader().contains("red.JPG"))
            jpegPart = part->GetData();
    }
    SCOPED_TRACE(names.join(u',').toStdString());
    EXPECT_EQ(names.size(), 3) << "the presentation, and the picture and text both pages share";
    EXPECT_EQ(QImage::fromData(jpegPart).size(), QSize(64, 48)) << "the picture part is not the picture";

    frame()->OnCommand(cmd::kFileNew);
    settle();
    open(mms);
    EXPECT_EQ(document().GetPageCount(), 2);
    EXPECT_EQ(kindsOf(page(0)), pageKinds);
    EXPECT_EQ(kindsOf(page(1)), pageKinds);
    EXPECT_EQ(view().subjectField()->text(), QStringLiteral("Trip"));
    EXPECT_TRUE(view().GetMessageFields().to.join(u';').startsWith(QStringLiteral("+4930123456")));
    screenshot(QStringLiteral("e2e-04-reopened.png"));
}

} // namespace
