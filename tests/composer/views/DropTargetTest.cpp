// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/DropTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks the choice of a file by its extension, then whole drags sent as Qt events to a widget
// registered with C_DropTarget. A recording host answers each step. Local files go to the host as
// paths. For named contents the host picks names, the target writes them into a new folder below
// the host's folder, and the host receives the written paths. Other data takes the route of
// dropDataEnter.
TEST(DropTargetTest, FindFileByExtensionMatchesWholeEntries)
{
    // Each entry is an extension with its dot, closed by a semicolon. A plain substring search
    // would find ".g" inside ".gif", which the a.g row rules out.
    const QString list = QStringLiteral(".gif;.jpg;");
    struct Row {
        QStringList names;
        const char* found;
    };
    // Case is ignored, but the name comes back as it was given. Empty names and names without an
    // extension are passed over, only the last extension counts, and a dot in a directory name is
    // no extension. No match gives an empty string.
    const Row rows[] = {
        {{QStringLiteral("a.txt"), QStringLiteral("B.JPG")}, "B.JPG"},
        {{QString(), QStringLiteral("c.gif")}, "c.gif"},
        {{QStringLiteral("README")}, ""},
        {{QStringLiteral("a.pg")}, ""},
        {{QStringLiteral("a.g")}, ""},
        {{QStringLiteral("a.jpg.txt")}, ""},
        {{QStringLiteral("dir.jpg/file")}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.names.join(u',').toStdString());
        EXPECT_EQ(FindFileByExtension(row.names, list), QString::fromUtf8(row.found));
    }
}

// Accepts in the left half of its widget, and writes the chosen named contents into a folder.
class RecordingHost : public DropHost {
public:
    Qt::DropAction dropFilesEnter(const DropNames& names, QRegion& accept) override
    {
        entered = names;
        // The widget is 100 wide, so a point at x 10 lies inside the region and one at x 80
        // outside.
        accept += QRect(0, 0, 50, 100);
        return answer;
    }
    Qt::DropAction dropDataEnter(const QMimeData&, QRegion&) override
    {
        dataEntered = true;
        // Data of this kind is refused, so `dataEntered` is the only trace that the drag came this
        // way.
        return Qt::IgnoreAction;
    }
    bool dropFiles(const DropNames& names, Qt::DropAction) override
    {
        dropped = names;
        return true;
    }
    void dragOver(Qt::DropAction effect, QPoint) override { overEffects.push_back(effect); }
    void dragLeave() override { ++leaves; }
    QString dropFolder() override { return folder; }
    QStringList chooseFiles(const DropNames& names) override
    {
        // What was offered and what is chosen are kept apart, so a test can choose names that were
        // never offered.
        offered = names;
        return choose;
    }

    Qt::DropAction answer = Qt::CopyAction;
    QString folder;
    QStringList choose;
    DropNames entered, dropped, offered;
    bool dataEntered = false;
    std::vector<Qt::DropAction> overEffects;
    int leaves = 0;
};

// The target is declared after the widget and the host it is registered with, so it is destroyed
// while both still exist.
class DropTargetEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget.resize(100, 100);
        target.Register(&widget, &host);
    }

    // A whole drag from enter to drop at `point`; whether the drop was taken.
    bool drag(const QMimeData& data, QPoint point)
    {
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        // Qt delivers a drop only where the last move was accepted, so the helper ends the drag
        // here as well.
        if (!move.isAccepted())
            return false;
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &drop);
        return drop.isAccepted();
    }

    QWidget widget;
    RecordingHost host;
    C_DropTarget target;
    QTemporaryDir temp;
};

// The caller owns the returned data.
QMimeData* files(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

TEST_F(DropTargetEventsTest, ShellFilesDropOnlyInsideTheAcceptedArea)
{
    const std::unique_ptr<QMimeData> data(files({QStringLiteral("/m/a.mms"), QStringLiteral("/m/b.mms")}));
    // A web address among the URLs has no local path and must not turn up in the names.
    data->setUrls(data->urls() << QUrl(QStringLiteral("https://example.org/c.mms")));
    EXPECT_FALSE(drag(*data, {80, 10})) << "outside the region";
    EXPECT_EQ(host.overEffects.back(), Qt::IgnoreAction);
    EXPECT_TRUE(drag(*data, {10, 10}));
    EXPECT_EQ(host.entered.names, (QStringList{QStringLiteral("/m/a.mms"), QStringLiteral("/m/b.mms")}))
        << "only local files have names";
    EXPECT_EQ(host.dropped.format, DropNames::Format::ShellFiles);
    EXPECT_EQ(host.dropped.names.size(), 2);

    // The host still fills the region at enter, so this shows that its refusal outweighs a point
    // inside the region.
    host.answer = Qt::IgnoreAction;
    EXPECT_FALSE(drag(*data, {10, 10})) << "a host that refuses at enter refuses everywhere";

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&widget, &leave);
    // A count of exactly one shows that the drags above, dropped or refused, were not reported as
    // leaving.
    EXPECT_EQ(host.leaves, 1);
}

TEST_F(DropTargetEventsTest, OtherDataGoesToTheDataHandlers)
{
    QMimeData data;
    data.setText(QStringLiteral("hello"));
    EXPECT_FALSE(drag(data, {10, 10}));
    EXPECT_TRUE(host.dataEntered);
}

TEST_F(DropTargetEventsTest, NamedContentsAreWrittenIntoAFreshFolderPerDrop)
{
    QMimeData data;
    // Names may carry a path with either kind of slash, and only the last element becomes the file
    // name. The last two entries have no usable last element.
    namedcontents::addNamedContents(data, QStringLiteral("sub\\picture.jpg"), "JPEGDATA");
    namedcontents::addNamedContents(data, QStringLiteral("a/b/sound.amr"), "AMR");
    namedcontents::addNamedContents(data, QStringLiteral(".."), "UP");
    namedcontents::addNamedContents(data, QStringLiteral("dir/"), "EMPTY");
    host.folder = temp.path();
    // The message's own media lie in the host's folder and must survive.
    QFile own(QDir(temp.path()).filePath(QStringLiteral("picture.jpg")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("OWN");
    own.close();
    // The first name differs in case from the one added and must still be found. The second was
    // never added, and the two after it are refused because of their last element.
    host.choose = {QStringLiteral("SUB\\PICTURE.JPG"), QStringLiteral("missing.png"), QStringLiteral(".."),
                   QStringLiteral("dir/"), QStringLiteral("a/b/sound.amr")};

    ASSERT_TRUE(drag(data, {10, 10}));
    EXPECT_EQ(host.entered.format, DropNames::Format::VirtualNames);
    EXPECT_EQ(host.offered.names.size(), 4);
    EXPECT_EQ(host.dropped.format, DropNames::Format::VirtualFilesWritten);
    // The result has one entry for each chosen name in the same order, and a name that could not
    // be written leaves an empty string in its place.
    ASSERT_EQ(host.dropped.names.size(), 5);
    const QString first = host.dropped.names[0];
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("picture.jpg"));
    // The new file has the same name as the message's own picture, so it must not land directly in
    // the host's folder.
    EXPECT_NE(QFileInfo(first).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    QFile written(first);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("JPEGDATA"));
    EXPECT_TRUE(host.dropped.names[1].isEmpty()) << "a name not in the descriptor";
    EXPECT_TRUE(host.dropped.names[2].isEmpty()) << "\"..\" is refused";
    EXPECT_TRUE(host.dropped.names[3].isEmpty()) << "an empty last element is refused";
    // All files of one drop share a folder.
    EXPECT_EQ(QFileInfo(host.dropped.names[4]).absolutePath(), QFileInfo(first).absolutePath());

    QFile kept(own.fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("OWN")) << "the message's own media were overwritten";

    // The same data dropped again replaces `dropped`, which is why `first` was copied before.
    ASSERT_TRUE(drag(data, {10, 10}));
    EXPECT_NE(QFileInfo(host.dropped.names[0]).absolutePath(), QFileInfo(first).absolutePath())
        << "each drop gets its own folder";
    // Of the five chosen names only picture.jpg and sound.amr were written.
    EXPECT_EQ(QDir(QFileInfo(first).absolutePath()).entryList(QDir::Files).size(), 2) << "no temporary left";
}

TEST_F(DropTargetEventsTest, NamedContentsNeverFollowAPlantedLink)
{
    QTemporaryDir elsewhere;
    host.folder = temp.path();
    // Drop0 is the first folder name the target would use. The link occupies it and leads out of
    // the host's folder, so the target has to move on to Drop1.
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(temp.path()).filePath(QStringLiteral("Drop0"))));
    QMimeData data;
    namedcontents::addNamedContents(data, QStringLiteral("a.jpg"), "A");
    host.choose = {QStringLiteral("a.jpg")};
    ASSERT_TRUE(drag(data, {10, 10}));
    ASSERT_EQ(host.dropped.names.size(), 1);
    EXPECT_EQ(QFileInfo(host.dropped.names[0]).dir().dirName(), QStringLiteral("Drop1"));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "the drop went through the planted link";
}

TEST_F(DropTargetEventsTest, NamedContentsNeedAFolderAndReportFailedWritesEmpty)
{
    QMimeData data;
    namedcontents::addNamedContents(data, QStringLiteral("a.jpg"), "A");
    host.choose = {QStringLiteral("a.jpg")};
    // The host's folder is still empty here, so the drop is turned down before dropFiles is
    // called.
    EXPECT_FALSE(drag(data, {10, 10})) << "no folder: nothing is written";
    EXPECT_TRUE(host.dropped.names.isEmpty());

    // A folder that cannot hold a new folder: the write fails and the name comes back empty.
    const QString file = QDir(temp.path()).filePath(QStringLiteral("plain-file"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement.
    QFile(file).open(QIODevice::WriteOnly);
    host.folder = file;
    // The drop itself still counts as taken; the host learns of the failure from the empty name.
    ASSERT_TRUE(drag(data, {10, 10}));
    EXPECT_EQ(host.dropped.names, QStringList{QString()});

    QMimeData lost;
    namedcontents::addNamedContents(lost, QStringLiteral("a.jpg"), "A");
    // The descriptor still lists a.jpg, but its contents are gone, so the name can be chosen and
    // not written.
    lost.removeFormat(namedcontents::contentsFormat(0));
    host.folder = temp.path();
    ASSERT_TRUE(drag(lost, {10, 10}));
    EXPECT_EQ(host.dropped.names, QStringList{QString()}) << "contents that cannot be had";
}

} // namespace
