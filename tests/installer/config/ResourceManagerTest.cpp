// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/ResourceManager.h"

#include "installer/config/SkinImage.h"
#include "installer/payload/PayloadLayout.h"
#include "installer/payload/PayloadReader.h"
#include "tests/installer/config/PngWriter.h"
#include "tests/installer/config/Utf16Text.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

namespace {

// Tests the resource manager: texts by id from a language file, pictures by id from the skin list,
// and the copy of the resources into a work folder. The fixture lays the files out in a temporary
// directory. A test opens the reader on the program file, builds the manager on it and loads a
// language or the skin before asking for entries. One test reads the same files from a 7z archive
// appended to the program. The copy reports its end as an event, so the tests run the event loop
// until EventCatcher has one.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    // Opening a file for writing does not create its parent folders, so they have to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray asBytes(const ByteVector& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

void writeText(const QString& path, const QString& text)
{
    writeBytes(path, asBytes(configtest::utf16File(text)));
}

ByteVector redPixel()
{
    // One row of four bytes, red, green, blue and alpha, makes a single opaque red pixel. The
    // palette stays empty because this colour type needs none.
    return configtest::writePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {{255, 0, 0, 255}}, {}});
}

// The payload layout as loose files beside a program file without a payload.
class LooseResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        writeBytes(path("installer"), "program without payload");
        // 710 is listed twice and second.png is never written, so loading 710 works only if the
        // first entry wins. 790 names a file that does not exist, 791 one that is no valid
        // picture.
        writeText(path("Resources/Graphic/Skin.icf"),
                  QStringLiteral("// Skin\n710\tbutton_enabled.png\n752\t alertbox_bg_upper.png\n"
                                 "710\tsecond.png\n790\tmissing.png\n791\tbroken.png\n"));
        writeBytes(path("Resources/Graphic/button_enabled.png"), asBytes(redPixel()));
        writeBytes(path("Resources/Graphic/alertbox_bg_upper.png"), asBytes(redPixel()));
        // The eight signature bytes are correct and only what follows is not, so the failure has
        // to come from decoding and not from a look at the signature.
        writeBytes(path("Resources/Graphic/broken.png"), "\x89PNG\r\n\x1a\nnot really");
        writeText(path("Resources/Language/Installer_eng-us.txt"),
                  QStringLiteral("20104\t\"Cancel\"\n20111\t\"OK\"\n"));
        writeText(path("Resources/Language/Installer_heb.txt"), QStringLiteral("20104\t\"\u05D1\u05D9\u05D8\u05D5\u05DC\"\n"));
        writeText(path("Resources/Language/Installer_empty.txt"), QStringLiteral("// nothing here\n"));
        writeText(path("Installations/Configuration.icf"), QStringLiteral("[GENERAL]\n"));
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // NoPayload is the expected result here: the program has no archive appended, and the reader
    // then serves the loose files beside it.
    void openReader() { ASSERT_EQ(m_reader.Open(path("installer"), nullptr), PayloadResult::NoPayload); }

    // Declared before the reader and therefore destroyed after it, so the files outlive the reader
    // that uses them.
    QTemporaryDir m_dir;
    CPayloadReader m_reader;
};

// Records the type of each event it receives, in order. An event posted from another thread
// arrives only while the thread that owns this object processes its events.
class EventCatcher : public QObject {
public:
    bool event(QEvent* event) override
    {
        types.push_back(event->type());
        // The event counts as handled and QObject's own handling is skipped, so recording is its
        // only effect.
        return true;
    }
    std::vector<QEvent::Type> types;
};

} // namespace

TEST_F(LooseResources, StringsComeFromTheLanguageFileLoaded)
{
    openReader();
    CResourceManager resources(&m_reader);
    // A marker value shows whether a failed lookup writes to its output argument.
    QString text = QStringLiteral("untouched");
    EXPECT_EQ(resources.GetString(20104, text), ResourceResult::NoLanguage);
    EXPECT_EQ(text, QStringLiteral("untouched"));

    ASSERT_EQ(resources.LoadLanguage(LanguageFileName(QStringLiteral("eng-us"))), ResourceResult::Ok);
    EXPECT_EQ(resources.GetString(20104, text), ResourceResult::Ok);
    EXPECT_EQ(text, QStringLiteral("Cancel"));
    text = QStringLiteral("untouched");
    EXPECT_EQ(resources.GetString(20999, text), ResourceResult::StringNotFound);
    EXPECT_EQ(text, QStringLiteral("untouched"));

    ASSERT_EQ(resources.LoadLanguage(QStringLiteral("Installer_heb.txt")), ResourceResult::Ok);
    // 20111 exists only in the English file, so finding it now would mean that the languages had
    // been merged.
    EXPECT_EQ(resources.GetString(20111, text), ResourceResult::StringNotFound)
        << "another language replaces the texts";
    EXPECT_EQ(resources.GetString(20104, text), ResourceResult::Ok);
    EXPECT_EQ(text, QStringLiteral("\u05D1\u05D9\u05D8\u05D5\u05DC"));
}

TEST_F(LooseResources, SameLanguageTwiceIsNotReadAgain)
{
    openReader();
    CResourceManager resources(&m_reader);
    const QString name = QStringLiteral("Installer_eng-us.txt");
    ASSERT_EQ(resources.LoadLanguage(name), ResourceResult::Ok);
    // The file changes behind the manager's back. If the second load read it again, the text below
    // would be "Changed".
    writeText(path("Resources/Language/") + name, QStringLiteral("20104\t\"Changed\"\n"));
    ASSERT_EQ(resources.LoadLanguage(name), ResourceResult::Ok);
    QString text;
    resources.GetString(20104, text);
    EXPECT_EQ(text, QStringLiteral("Cancel"));
}

TEST_F(LooseResources, FailedLanguageLoadKeepsTheTextsBefore)
{
    openReader();
    CResourceManager resources(&m_reader);
    EXPECT_EQ(resources.LoadLanguage(QStringLiteral("Installer_xyz.txt")), ResourceResult::FileNotReadable);
    ASSERT_EQ(resources.LoadLanguage(QStringLiteral("Installer_eng-us.txt")), ResourceResult::Ok);
    // This file can be read but holds only a comment. It must fail before the current texts are
    // given up, just like the missing file after it.
    EXPECT_EQ(resources.LoadLanguage(QStringLiteral("Installer_empty.txt")), ResourceResult::NoEntries);
    EXPECT_EQ(resources.LoadLanguage(QStringLiteral("Installer_xyz.txt")), ResourceResult::FileNotReadable);
    QString text;
    EXPECT_EQ(resources.GetString(20111, text), ResourceResult::Ok);
    EXPECT_EQ(resources.GetLanguageFile(), QStringLiteral("Installer_eng-us.txt"));
    // Clearing returns to the state before any load, so the lookup reports NoLanguage and not
    // StringNotFound.
    resources.ClearStrings();
    EXPECT_EQ(resources.GetString(20111, text), ResourceResult::NoLanguage);
}

TEST_F(LooseResources, ImagesLoadOnceByIdFromTheSkinList)
{
    openReader();
    CResourceManager resources(&m_reader);
    CSkinImage* image = nullptr;
    // An id that is not in the list is no error: the result is Ok and the pointer stays as it was.
    // Callers have to check the pointer as well as the result.
    EXPECT_EQ(resources.GetImage(710, image), ResourceResult::Ok);
    EXPECT_EQ(image, nullptr) << "no skin list loaded yet";

    ASSERT_EQ(resources.LoadSkin(), ResourceResult::Ok);
    ASSERT_EQ(resources.GetImage(710, image), ResourceResult::Ok);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(CSkinImage::Picture), 1);
    CSkinImage* again = nullptr;
    resources.GetImage(710, again);
    EXPECT_EQ(again, image) << "a picture is decoded once and kept";
    CSkinImage* upper = nullptr;
    EXPECT_EQ(resources.GetImage(752, upper), ResourceResult::Ok);
    EXPECT_NE(upper, nullptr) << "the blank after the tab is no part of the name";

    // Starting from a valid pointer shows that neither an unknown id nor a failed load resets it
    // to null.
    CSkinImage* untouched = image;
    EXPECT_EQ(resources.GetImage(999, untouched), ResourceResult::Ok);
    EXPECT_EQ(untouched, image);
    // 790 and 791 are in the list, so a picture was expected and its absence is an error, unlike
    // the unknown 999.
    EXPECT_EQ(resources.GetImage(790, untouched), ResourceResult::ImageNotReadable);
    EXPECT_EQ(resources.GetImage(791, untouched), ResourceResult::ImageNotReadable);
    EXPECT_EQ(untouched, image);
}

TEST_F(LooseResources, MissingSkinListOrReader)
{
    QFile::remove(path("Resources/Graphic/Skin.icf"));
    openReader();
    CResourceManager resources(&m_reader);
    EXPECT_EQ(resources.LoadSkin(), ResourceResult::FileNotReadable);
    // Without a reader the loads report an unreadable file, the same result as for a missing one.
    CResourceManager without(nullptr);
    EXPECT_EQ(without.LoadSkin(), ResourceResult::FileNotReadable);
    EXPECT_EQ(without.LoadLanguage(QStringLiteral("Installer_eng-us.txt")), ResourceResult::FileNotReadable);
}

TEST_F(LooseResources, ResourcesAreCopiedIntoTheWorkFolder)
{
    openReader();
    CResourceManager resources(&m_reader);
    EventCatcher receiver;
    // The refused call must not post an event either, since the list compared below has room for
    // exactly one.
    EXPECT_EQ(resources.CopyResourcesAsync(&receiver, QString()), ResourceResult::NoTargetFolder);
    const QString target = path("work/product");
    ASSERT_EQ(resources.CopyResourcesAsync(&receiver, target), ResourceResult::Ok);
    // The time limit turns a copy that never reports into a failed comparison instead of a test
    // that hangs.
    QDeadlineTimer deadline(20000);
    while (receiver.types.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(receiver.types, std::vector<QEvent::Type>{UM_RESOURCES_COPIED});
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Resources/Graphic/button_enabled.png")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Resources/Language/Installer_heb.txt")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Installations/Configuration.icf")));

    // The first copy left a Configuration.icf in the target, but the second must still fail
    // because the source is gone.
    QFile::remove(path("Installations/Configuration.icf"));
    receiver.types.clear();
    ASSERT_EQ(resources.CopyResourcesAsync(&receiver, target), ResourceResult::Ok);
    // A new deadline is needed because the first copy has used up part of the old one.
    deadline = QDeadlineTimer(20000);
    while (receiver.types.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(receiver.types, std::vector<QEvent::Type>{UM_RESOURCES_COPY_FAILED});
}

TEST_F(LooseResources, ResourceCopyNeverWritesThroughPlantedLinks)
{
    openReader();
    CResourceManager resources(&m_reader);
    const QString target = path("work/product");
    // The victim lies outside the target folder, so a copy that keeps to its target cannot change
    // it.
    writeBytes(path("outside/victim"), "victim");
    QDir().mkpath(target + QStringLiteral("/Resources/Language"));
    QDir().mkpath(target + QStringLiteral("/Installations"));
    const auto plant = [](const QString& pointsTo, const QString& link) {
        // symlink takes a byte string, so the paths are converted to the encoding of the file
        // system first.
        ASSERT_EQ(::symlink(QFile::encodeName(pointsTo).constData(), QFile::encodeName(link).constData()), 0);
    };
    // Both links stand where the copy will write a file of the same name. Simply opening such a
    // path for writing would follow the link and overwrite the victim.
    plant(path("outside/victim"), target + QStringLiteral("/Resources/Language/Installer_heb.txt"));
    plant(path("outside/victim"), target + QStringLiteral("/Installations/Configuration.icf"));
    const auto copy = [&] {
        EventCatcher receiver;
        // EXPECT is used because this lambda returns a value, and a failing ASSERT can only leave
        // a function that returns void.
        EXPECT_EQ(resources.CopyResourcesAsync(&receiver, target), ResourceResult::Ok);
        QDeadlineTimer deadline(20000);
        while (receiver.types.empty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return receiver.types;
    };

    // A link in the place of a file does not stop the copy. It is replaced by a real file, which
    // the check for a symbolic link below confirms.
    EXPECT_EQ(copy(), std::vector<QEvent::Type>{UM_RESOURCES_COPIED});
    QFile victim(path("outside/victim"));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("victim")) << "the copy wrote through a planted link";
    EXPECT_FALSE(QFileInfo(target + QStringLiteral("/Installations/Configuration.icf")).isSymLink());

    // A linked folder is refused, not followed.
    QDir(target + QStringLiteral("/Resources/Graphic")).removeRecursively();
    // The outside folder is empty and really exists, so a copy that followed the link would
    // succeed and leave files there.
    QDir().mkpath(path("outside/graphic"));
    plant(path("outside/graphic"), target + QStringLiteral("/Resources/Graphic"));
    // Here the whole copy fails, whereas a linked file was merely replaced.
    EXPECT_EQ(copy(), std::vector<QEvent::Type>{UM_RESOURCES_COPY_FAILED});
    EXPECT_TRUE(QDir(path("outside/graphic")).isEmpty()) << "the copy followed a linked folder";
}

TEST_F(LooseResources, ArchiveModeReadsPicturesAndTextsFromThePayload)
{
    // The program goes into a directory of its own with no loose Resources beside it, so what is
    // read below must come from the archive.
    QTemporaryDir archiveDir;
    const QString archive = archiveDir.filePath(QStringLiteral("payload.7z"));
    QProcess sevenZip;
    // Packing from inside the fixture's directory gives the archive relative names such as
    // Resources/Graphic/Skin.icf, the same layout as the loose files.
    sevenZip.setWorkingDirectory(m_dir.path());
    sevenZip.start(QStringLiteral(ZINTRO_7ZZ),
                   {QStringLiteral("a"), QStringLiteral("-t7z"), QStringLiteral("-bso0"), QStringLiteral("-bsp0"),
                    archive, QStringLiteral("Resources"), QStringLiteral("Installations")});
    // Waiting also fails if the program could not be started. The exit code is checked separately,
    // since a run that ends may still have failed.
    ASSERT_TRUE(sevenZip.waitForFinished(60000));
    ASSERT_EQ(sevenZip.exitCode(), 0);
    QFile archiveFile(archive);
    ASSERT_TRUE(archiveFile.open(QIODevice::ReadOnly));
    // The order matters: the program bytes, then the marker, then the archive directly behind it.
    // The reader then reports Ok where the loose layout gave NoPayload.
    QByteArray program = QByteArrayLiteral("program image ");
    program.append(reinterpret_cast<const char*>(payload::kPayloadMarker.data()), payload::kPayloadMarker.size());
    program += archiveFile.readAll();
    const QString programFile = archiveDir.filePath(QStringLiteral("installer"));
    writeBytes(programFile, program);

    CPayloadReader reader;
    ASSERT_EQ(reader.Open(programFile, nullptr), PayloadResult::Ok);
    CResourceManager resources(&reader);
    ASSERT_EQ(resources.LoadSkin(), ResourceResult::Ok);
    ASSERT_EQ(resources.LoadLanguage(QStringLiteral("Installer_heb.txt")), ResourceResult::Ok);
    CSkinImage* image = nullptr;
    ASSERT_EQ(resources.GetImage(752, image), ResourceResult::Ok);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(CSkinImage::Picture), 1);
    // image still points to picture 752 here, so only the result tells that this load failed.
    EXPECT_EQ(resources.GetImage(791, image), ResourceResult::ImageNotReadable)
        << "bytes found but no PNG";
    EventCatcher receiver;
    // In archive mode the call itself returns the answer, so there is no event to wait for.
    EXPECT_EQ(resources.CopyResourcesAsync(&receiver, path("work")), ResourceResult::NothingToCopy);
}
