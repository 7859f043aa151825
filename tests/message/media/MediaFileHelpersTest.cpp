// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/MediaFileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes small files into temporary folders and checks the helpers that read text, invent free
// names, compare and copy files, and measure pictures. Targets live in m_dir and sources in
// m_sources, both new for each test, so a name is taken only if the test took it. Many steps build
// on files left by earlier ones, so their order matters. Out parameters often start with a marker
// value, which shows whether a helper wrote to them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that does not open reads as empty, so a missing copy fails the comparison with its
// expected content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MediaFileHelpersTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString sourcePath(const QString& name) const { return m_sources.filePath(name); }
    QTemporaryDir m_dir;
    QTemporaryDir m_sources;
};

TEST_F(MediaFileHelpersTest, TextRoundTripAndEmptyFile)
{
    // The text holds characters of two and three bytes in UTF-8, so a length counted in characters
    // would differ from the expected length in bytes.
    const QString text = QStringLiteral("Grüße, 世界 — ok");
    ASSERT_EQ(WriteUtf8TextFile(path(QStringLiteral("t.txt")), text), FileErrorCause::None);
    QString read = QStringLiteral("old");
    qint64 length = -1;
    ASSERT_TRUE(ReadTextFile(path(QStringLiteral("t.txt")), read, length));
    EXPECT_EQ(read, text);
    EXPECT_EQ(length, text.toUtf8().size());

    // An empty file does open, but reading it still counts as a failure. Unlike a missing file, it
    // sets the length to 0 and clears the text.
    writeFile(path(QStringLiteral("empty.txt")), {});
    EXPECT_FALSE(ReadTextFile(path(QStringLiteral("empty.txt")), read, length));
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(read.isEmpty()) << "text that decodes to nothing is emptied";

    read = QStringLiteral("kept");
    EXPECT_FALSE(ReadTextFile(path(QStringLiteral("missing.txt")), read, length));
    EXPECT_EQ(read, u"kept") << "a file that does not open leaves the text alone";
}

TEST_F(MediaFileHelpersTest, UniqueNamesCountFromZeroAndAlwaysEndWithTheExtension)
{
    // The plain name and the one numbered 0 are both taken, so the count moves on to clip1.3gp.
    writeFile(path(QStringLiteral("clip.3gp")), "a");
    writeFile(path(QStringLiteral("clip0.3gp")), "b");
    EXPECT_EQ(MakeUniqueFileName(m_dir.path(), QStringLiteral("clip"), QStringLiteral("3gp")),
              path(QStringLiteral("clip1.3gp")));
    // A closing slash on the folder and a leading dot on the extension are accepted without being
    // doubled.
    EXPECT_EQ(MakeUniqueFileName(m_dir.path() + u'/', QStringLiteral("clip"), QStringLiteral(".3gp")),
              path(QStringLiteral("clip1.3gp")));
    // The dot inside the base name is no extension to replace: JPG is added after it, in the case
    // given.
    EXPECT_EQ(MakeUniqueFileName(m_dir.path(), QStringLiteral("my.photo"), QStringLiteral("JPG")),
              path(QStringLiteral("my.photo.JPG")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Text.txt")));
    EXPECT_EQ(MakeUniqueFileName(m_dir.path(), QStringLiteral("Text"), QStringLiteral("txt")),
              path(QStringLiteral("Text0.txt")))
        << "a folder of that name counts as taken";
}

TEST_F(MediaFileHelpersTest, NamesForPhones)
{
    // Characters outside ASCII, the semicolon, the quote and the tab are dropped from the base
    // name, and Att takes over when nothing is left. The extension asked for replaces the old one.
    // x.jpé still counts as ASCII, so the check does not cover the extension, while an empty name
    // does not count.
    const struct {
        const char* fileName;
        bool ascii;
        const char* made; // MakeAsciiUniqueName with extension "jpg"
    } cases[] = {
        {"photo.jpg", true, "photo.jpg"},
        {"Fête.wav", false, "Fte.jpg"},
        {"Фото.jpg", false, "Att.jpg"},
        {"a;b\"c.jpg", false, "abc.jpg"},
        {"tab\there.jpg", false, "tabhere.jpg"},
        {"x.jpé", true, "x.jpg"},
        {"", false, "Att.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString name = QString::fromUtf8(c.fileName);
        EXPECT_EQ(IsAsciiName(name), c.ascii);
        // The helper only makes a name and creates no file, so Att.jpg is still free for both
        // cases that end with it.
        EXPECT_EQ(MakeAsciiUniqueName(m_dir.path(), name, QStringLiteral("jpg")),
                  path(QString::fromUtf8(c.made)));
    }
    writeFile(path(QStringLiteral("Att.jpg")), "x");
    EXPECT_EQ(MakeAsciiUniqueName(m_dir.path(), QStringLiteral("Фото.jpg"), QStringLiteral(".jpg")),
              path(QStringLiteral("Att0.jpg")));
    // An empty folder or an empty extension gives an empty result and not a partial path.
    EXPECT_TRUE(MakeAsciiUniqueName(QString(), QStringLiteral("a.jpg"), QStringLiteral("jpg")).isEmpty());
    EXPECT_TRUE(MakeAsciiUniqueName(m_dir.path(), QStringLiteral("a.jpg"), QString()).isEmpty());
}

// The source stays fixed while the target goes from missing to shorter, to equal in size with one
// other byte, to identical. Only the last counts as the same, and so does a file compared with
// itself.
TEST_F(MediaFileHelpersTest, SameFileMeansSameContent)
{
    writeFile(sourcePath(QStringLiteral("a.amr")), "12345");
    EXPECT_FALSE(IsSameFileInFolder(m_dir.path(), sourcePath(QStringLiteral("a.amr"))));
    writeFile(path(QStringLiteral("a.amr")), "1234");
    EXPECT_FALSE(IsSameFileInFolder(m_dir.path(), sourcePath(QStringLiteral("a.amr"))));
    writeFile(path(QStringLiteral("a.amr")), "12346");
    EXPECT_FALSE(IsSameFileInFolder(m_dir.path(), sourcePath(QStringLiteral("a.amr"))))
        << "same name and size but other bytes is not the same file";
    writeFile(path(QStringLiteral("a.amr")), "12345");
    EXPECT_TRUE(IsSameFileInFolder(m_dir.path(), sourcePath(QStringLiteral("a.amr"))));
    EXPECT_TRUE(IsSameFileInFolder(m_dir.path(), path(QStringLiteral("a.amr"))));
}

// The first flag asks for an ASCII name and the second allows overwriting. The song.amr left by
// one step is the existing target of the next.
TEST_F(MediaFileHelpersTest, CopyRules)
{
    writeFile(sourcePath(QStringLiteral("song.amr")), "new");
    writeFile(sourcePath(QStringLiteral("Fête.wav")), "wave");
    QString outName = QStringLiteral("untouched");

    ASSERT_TRUE(CopyFileToFolder(m_dir.path(), sourcePath(QStringLiteral("song.amr")), true, false,
                                 outName));
    EXPECT_EQ(outName, u"untouched") << "an ASCII name keeps the caller's out name";
    EXPECT_EQ(readFile(path(QStringLiteral("song.amr"))), "new");

    writeFile(path(QStringLiteral("song.amr")), "old");
    EXPECT_FALSE(CopyFileToFolder(m_dir.path(), sourcePath(QStringLiteral("song.amr")), true, false,
                                  outName));
    EXPECT_EQ(readFile(path(QStringLiteral("song.amr"))), "old") << "no overwrite leaves the target";
    ASSERT_TRUE(CopyFileToFolder(m_dir.path(), sourcePath(QStringLiteral("song.amr")), true, true,
                                 outName));
    EXPECT_EQ(readFile(path(QStringLiteral("song.amr"))), "new");

    // The ê is dropped and the name actually used comes back through outName.
    ASSERT_TRUE(CopyFileToFolder(m_dir.path(), sourcePath(QStringLiteral("Fête.wav")), true, false,
                                 outName));
    EXPECT_EQ(outName, u"Fte.wav");
    // With the ASCII flag off the same source keeps its own name, which is free because the
    // previous copy went to Fte.wav.
    ASSERT_TRUE(CopyFileToFolder(m_dir.path(), sourcePath(QStringLiteral("Fête.wav")), false, false,
                                 outName));
    EXPECT_EQ(readFile(path(QStringLiteral("Fête.wav"))), "wave");

    // Source and target are one file here, so an overwrite that removed the target first would
    // destroy the data it is about to copy.
    ASSERT_TRUE(CopyFileToFolder(m_dir.path(), path(QStringLiteral("song.amr")), true, true, outName));
    EXPECT_EQ(readFile(path(QStringLiteral("song.amr"))), "new") << "a copy onto itself is a no-op";

    ASSERT_TRUE(CopyFileToFolderWithSafeName(m_dir.path(), sourcePath(QStringLiteral("song.amr")),
                                             false, outName));
    EXPECT_EQ(outName, u"song0.amr") << "the safe copy always takes a new name";
    // Permission to overwrite does not help when the source is missing.
    EXPECT_FALSE(CopyFileToFolder(m_dir.path(), sourcePath(QStringLiteral("gone.amr")), false, true,
                                  outName));
}

// Thumbnails fit a square of 100 with proportions kept: 400 x 200 becomes 100 x 50. The turned
// JPEG is measured after its rotation, so 200 x 100 counts as 100 x 200 and gives 50 x 100.
TEST_F(MediaFileHelpersTest, ThumbnailsAndHeaderReadsAgreeOnEveryPicture)
{
    const auto save = [this](const QString& name, QSize size, QImageIOHandler::Transformations turn) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QImageWriter writer(path(name));
        // For JPEG the turn is stored as orientation metadata and the pixels stay as they are, so
        // both helpers have to apply it.
        writer.setTransformation(turn);
        ASSERT_TRUE(writer.write(picture)) << name.toStdString();
    };
    save(u"wide.png"_qs, {400, 200}, QImageIOHandler::TransformationNone);
    save(u"small.png"_qs, {30, 20}, QImageIOHandler::TransformationNone);
    save(u"turned.jpg"_qs, {200, 100}, QImageIOHandler::TransformationRotate90);
    writeFile(path(u"broken.png"_qs), "not a picture");
    const struct {
        QString name;
        bool loads;
        QSize picture;
        QSize thumbnail;
    } cases[] = {
        {u"wide.png"_qs, true, {400, 200}, {100, 50}},
        {u"small.png"_qs, true, {30, 20}, {30, 20}}, // a picture that fits is not enlarged
        {u"turned.jpg"_qs, true, {100, 200}, {50, 100}}, // shown upright
        {u"broken.png"_qs, false, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QImage thumbnail;
        qint64 fileSize = 0;
        QSize size;
        EXPECT_EQ(MakeThumbnail(path(c.name), thumbnail, fileSize, size), c.loads);
        EXPECT_EQ(size, c.picture);
        // For broken.png the thumbnail is a null image, whose size is 0 x 0, while the picture
        // size stays an invalid QSize; the two expectations differ for that reason.
        EXPECT_EQ(thumbnail.size(), c.thumbnail);
        EXPECT_EQ(fileSize, QFileInfo(path(c.name)).size()) << "the size is read even when the picture fails";

        // Fresh variables keep the results of MakeThumbnail from passing for those of
        // ReadPictureInfo.
        qint64 headerFileSize = 0;
        QSize headerSize;
        EXPECT_EQ(ReadPictureInfo(path(c.name), headerFileSize, headerSize), c.loads);
        EXPECT_EQ(headerSize, c.picture) << "the header tells what decoding tells";
        EXPECT_EQ(headerFileSize, fileSize);
    }
}

} // namespace
