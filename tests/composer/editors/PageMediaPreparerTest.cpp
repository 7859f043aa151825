// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PageMediaPreparer.h"

#include "composer/editors/PageEditState.h"
#include "message/media/MediaConverter.h"
#include "message/smil/Element.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A converter that answers from a table by file name and records what it was asked.
class FakeFitting : public MediaFitting {
public:
    // An entry left at its defaults means "unchanged": convert() then hands back the input path
    // and writes no file.
    struct Answer {
        int result = kMediaUnchanged;
        QString output; // for result 0: a file the fake writes with `outputBytes`
        qint64 outputBytes = 0;
        std::uint32_t durationMs = 0;
    };

    bool hasConverter() override { return converter; }
    Outcome convert(const QString& path, std::uint32_t budget) override
    {
        // Answers and records are keyed by the bare file name, so a test can set an answer before
        // it knows the folder the file will lie in.
        const QString name = QFileInfo(path).fileName();
        asked.push_back({name, budget});
        // The count() check keeps the lookup from inserting an empty entry for each unknown file.
        // A file without an entry gets the default answer and passes through unchanged.
        const Answer answer = answers.count(name) ? answers[name] : Answer{};
        Outcome outcome{answer.result, {}, answer.durationMs};
        // For results other than unchanged and converted the path stays empty, so the caller has
        // only the result code to go by.
        if (answer.result == kMediaUnchanged)
            outcome.path = path;
        // A real file of the stated size is written because the budget for the second medium is
        // expected to shrink by the size of this output, not by the size of the input.
        if (answer.result == kMediaConverted) {
            outcome.path = QDir(outputFolder).filePath(answer.output);
            QFile file(outcome.path);
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(answer.outputBytes, 'c'));
        }
        return outcome;
    }
    // Gives the same duration for any file. No test here reads the recorded names; they show which
    // sounds were measured instead of converted.
    std::uint32_t measureDuration(const QString& path) override
    {
        measured.push_back(QFileInfo(path).fileName());
        return measuredMs;
    }
    void showTooLarge(const QString& fileName) override { tooLarge.push_back(fileName); }
    void showNoConverter() override { ++noConverter; }
    void showFileError(FileErrorCause cause, const QString& path) override { fileErrors.push_back({cause, path}); }

    // Cleared by a test to act as a system without a converter.
    bool converter = true;
    QString outputFolder;
    std::map<QString, Answer> answers;
    std::uint32_t measuredMs = 0;
    // Kept in call order, as the tests check both which medium came first and the budget it was
    // offered.
    std::vector<std::pair<QString, std::uint32_t>> asked;
    QStringList measured;
    QStringList tooLarge;
    int noConverter = 0;
    std::vector<std::pair<FileErrorCause, QString>> fileErrors;
};

class PageMediaPreparerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs with a
        // missing folder.
        ASSERT_TRUE(m_temp.isValid() && m_inputs.isValid());
        // The fake's output lands in the folder the preparer works in, so a converted file is
        // already at its final place.
        m_fitting.outputFolder = m_temp.path();
    }
    // Creates a file of exactly the given size in the inputs folder. WriteOnly truncates, so a
    // second call with the same name replaces the first file. The fill character lets two files of
    // one name differ in content.
    QString input(const QString& name, qint64 bytes, char fill = 'x')
    {
        const QString path = QDir(m_inputs.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, fill));
        return path;
    }
    QString temp(const QString& name) const { return QDir(m_temp.path()).filePath(name); }
    // Each call builds a new preparer, so whatever carries over from one call to the next lies in
    // the working folder, the fake and the page state. QTemporaryDir::path() has no trailing
    // slash, hence the added one.
    PageMediaPreparer preparer() { return PageMediaPreparer(m_fitting, m_temp.path() + QLatin1Char('/'), m_audio); }

    QTemporaryDir m_temp;
    QTemporaryDir m_inputs;
    FakeFitting m_fitting;
    // The patterns of sounds that may go to the converter. A .mid file matches neither, which the
    // MIDI test relies on.
    QString m_audio = QStringLiteral("*.wav;*.mp3;");
};

TEST_F(PageMediaPreparerTest, PictureTooLargeForTheBudgetKeepsTheEditorOpen)
{
    PageEditState state;
    state.visualKind = ElementKind::Img;
    state.visualPath = input(QStringLiteral("photo.jpg"), 12000);
    // The budget is 30720 - 20000 = 10720 bytes. The converter is offered 256 less, 10464, and the
    // unchanged picture of 12000 bytes does not fit.
    EXPECT_FALSE(preparer().prepareMedia(state, 30720 - 20000));
    ASSERT_EQ(m_fitting.asked.size(), 1u);
    EXPECT_EQ(m_fitting.asked[0].second, 10464u);
    EXPECT_EQ(m_fitting.tooLarge, QStringList{QStringLiteral("photo.jpg")});
    // Unlike a cancelled conversion, a refused picture empties its slot, although both return
    // false.
    EXPECT_TRUE(state.visualPath.isEmpty());
    EXPECT_FALSE(QFile::exists(temp(QStringLiteral("photo.jpg")))) << "nothing copied for a refused picture";
}

TEST_F(PageMediaPreparerTest, TheMediumChangedLastGetsWhatTheOtherLeaves)
{
    // `changes` is the order in which the user touched the media; `order` is the order in which
    // the converter must see them. The medium touched last comes second and gets the remainder.
    struct Row {
        const char* name;
        std::vector<ElementKind> changes;
        std::vector<QString> order;
    };
    const Row rows[] = {
        {"sound changed after the picture", {ElementKind::Img, ElementKind::Audio}, {"photo.jpg", "voice.wav"}},
        {"picture changed after the sound", {ElementKind::Audio, ElementKind::Img}, {"voice.wav", "photo.jpg"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture lives through all rows, so the record of the previous row has to go before
        // the calls are counted.
        m_fitting.asked.clear();
        // The 50000-byte sound becomes a 3000-byte file lasting 20000 ms, so a budget computed
        // from the input size would give a different remainder.
        m_fitting.answers[QStringLiteral("voice.wav")] = {kMediaConverted, QStringLiteral("voice.amr"), 3000, 20000};
        PageEditState state;
        state.visualKind = ElementKind::Img;
        state.visualPath = input(QStringLiteral("photo.jpg"), 4000);
        state.soundPath = input(QStringLiteral("voice.wav"), 50000);
        for (ElementKind kind : row.changes)
            state.changes.record(kind);
        ASSERT_TRUE(preparer().prepareMedia(state, 100000));
        ASSERT_EQ(m_fitting.asked.size(), 2u);
        EXPECT_EQ(m_fitting.asked[0].first, row.order[0]);
        EXPECT_EQ(m_fitting.asked[1].first, row.order[1]);
        EXPECT_EQ(m_fitting.asked[0].second, 100000u - 256);
        // With the picture first the sound is offered 100000 - 256 - 4000 - 256 = 95488 bytes.
        // With the sound first the picture is offered 100000 - 256 - 3000 - 256 = 96488.
        const std::uint32_t firstSize = row.order[0] == QStringLiteral("photo.jpg") ? 4000 : 3000;
        EXPECT_EQ(m_fitting.asked[1].second, 100000u - 256 - firstSize - 256) << "the second gets the rest less 256";
        EXPECT_EQ(state.visualPath, temp(QStringLiteral("photo.jpg")));
        EXPECT_EQ(state.soundPath, temp(QStringLiteral("voice.amr")));
        EXPECT_EQ(state.soundDuration, 20000u);
        EXPECT_EQ(state.soundMediaDuration, 20000u);
        // Removed so that the next row has to make its own copy under the plain name.
        QFile::remove(temp(QStringLiteral("photo.jpg")));
    }
}

TEST_F(PageMediaPreparerTest, ConverterResultsDecideWhatStaysOnThePage)
{
    // `visual` selects the slot under test, `prepared` is the expected return value and `pathKept`
    // tells whether the slot still holds a path afterwards. Cancelling stops the preparation and
    // keeps the path; an unusable medium is dropped and the page goes on.
    struct Row {
        const char* name;
        int result;
        bool visual;
        bool prepared;
        bool pathKept;
    };
    const Row rows[] = {
        {"cancelled picture", kMediaCancelled, true, false, true},
        {"unconvertible picture is dropped", kMediaUnusable, true, true, false},
        {"cancelled sound", kMediaCancelled, false, false, true},
        {"unconvertible sound is dropped", kMediaFailedShown, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = row.visual ? QStringLiteral("clip.mp4") : QStringLiteral("song.mp3");
        m_fitting.answers[file] = {row.result, {}, 0, 0};
        PageEditState state;
        // The kind is set in the sound rows too, where the visual path stays empty: a kind without
        // a path must not count as a medium to prepare.
        state.visualKind = ElementKind::Video;
        (row.visual ? state.visualPath : state.soundPath) = input(file, 100);
        EXPECT_EQ(preparer().prepareMedia(state, 100000), row.prepared);
        EXPECT_EQ(!(row.visual ? state.visualPath : state.soundPath).isEmpty(), row.pathKept);
    }
}

TEST_F(PageMediaPreparerTest, SoundTooLargeIsDroppedButThePageGoesOn)
{
    PageEditState state;
    // The fake returns the sound unchanged, so its 5000 bytes meet a budget of 3000. A picture in
    // this position makes prepareMedia() return false, while a sound is only removed and reported.
    state.soundPath = input(QStringLiteral("long.wav"), 5000);
    EXPECT_TRUE(preparer().prepareMedia(state, 3000));
    EXPECT_TRUE(state.soundPath.isEmpty());
    EXPECT_EQ(m_fitting.tooLarge, QStringList{QStringLiteral("long.wav")});
}

TEST_F(PageMediaPreparerTest, SoundsTheConverterDoesNotReadAreMeasuredAndCopied)
{
    // With no conversion to supply a length, both durations of the sound must come from
    // measureDuration().
    m_fitting.measuredMs = 61000;
    PageEditState state;
    state.soundPath = input(QStringLiteral("tune.mid"), 800);
    EXPECT_TRUE(preparer().prepareMedia(state, 100000));
    EXPECT_TRUE(m_fitting.asked.empty()) << "a MIDI sound never goes to the converter";
    EXPECT_EQ(state.soundPath, temp(QStringLiteral("tune.mid")));
    EXPECT_EQ(state.soundDuration, 61000u);
    EXPECT_EQ(state.soundMediaDuration, 61000u);
    EXPECT_TRUE(QFile::exists(state.soundPath));
}

TEST_F(PageMediaPreparerTest, WithoutAConverterThePageKeepsItsMedia)
{
    m_fitting.converter = false;
    PageEditState state;
    state.visualKind = ElementKind::Img;
    state.visualPath = input(QStringLiteral("photo.jpg"), 100);
    state.soundPath = input(QStringLiteral("voice.wav"), 100);
    EXPECT_FALSE(preparer().prepareMedia(state, 100000));
    // One message for the whole page, although both a picture and a sound are waiting.
    EXPECT_EQ(m_fitting.noConverter, 1);
    EXPECT_FALSE(state.visualPath.isEmpty());
    EXPECT_FALSE(state.soundPath.isEmpty());
}

TEST_F(PageMediaPreparerTest, UnreadableFilesAreRefusedNeverKeptAsEmptyMedia)
{
    // A folder with a picture's name exists on disk but cannot be read as a file, so a check for
    // existence alone would let it through.
    const QString folder = QDir(m_inputs.path()).filePath(QStringLiteral("folder.jpg"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString unreadable = input(QStringLiteral("locked.jpg"), 100);
    QFile::setPermissions(unreadable, QFileDevice::Permissions());
    // Probes whether removing the permissions had an effect. Where the file still opens, its row
    // is skipped below, since it would be prepared normally.
    const bool canStillRead = QFile(unreadable).open(QIODevice::ReadOnly); // root reads anything
    const QString missing = QDir(m_inputs.path()).filePath(QStringLiteral("gone.jpg"));
    for (const QString& path : {folder, missing, unreadable}) {
        if (path == unreadable && canStillRead)
            continue;
        SCOPED_TRACE(path.toStdString());
        // Cleared for each path so that the count below means one message for this file.
        m_fitting.fileErrors.clear();
        PageEditState state;
        state.visualKind = ElementKind::Img;
        state.visualPath = path;
        EXPECT_FALSE(preparer().prepareMedia(state, 100000));
        EXPECT_EQ(state.visualPath, path) << "the user keeps the slot to fix it";
        EXPECT_EQ(m_fitting.fileErrors.size(), 1u);
    }
}

TEST_F(PageMediaPreparerTest, CopiesNeverOverwriteTheMessagesMedia)
{
    // This file is put straight into the working folder and stands for a medium the message
    // already uses.
    const QString own = temp(QStringLiteral("photo.jpg"));
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the message's own picture");
    file.close();

    // Other size and other fill than the file in the folder, so it cannot pass for the same
    // medium. copyToWorkingFolder() changes its argument to the path the medium ends up at, which
    // is what the following checks read.
    QString path = input(QStringLiteral("photo.jpg"), 300, 'n');
    ASSERT_TRUE(preparer().copyToWorkingFolder(path));
    EXPECT_NE(path, own) << "a new name for a different file of the same name";
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(own).absolutePath());
    QFile kept(own);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the message's own picture"));

    QString same = own;
    ASSERT_TRUE(preparer().copyToWorkingFolder(same));
    EXPECT_EQ(same, own) << "a medium already in the folder stays where it is";

    // Called only for the path: the empty file is removed at once because QFile::copy() refuses to
    // overwrite an existing target.
    QString identical = input(QStringLiteral("photo.jpg"), 0);
    QFile::remove(identical);
    QFile::copy(own, identical);
    ASSERT_TRUE(preparer().copyToWorkingFolder(identical));
    EXPECT_EQ(identical, own) << "the same file is not copied twice";

    QString foreign = input(QStringLiteral("Bild \u00fcber.png"), 10);
    ASSERT_TRUE(preparer().copyToWorkingFolder(foreign));
    EXPECT_TRUE(QFileInfo(foreign).fileName().at(0).unicode() < 128);
    EXPECT_TRUE(QFile::exists(foreign));
}

TEST_F(PageMediaPreparerTest, PlantedLinksInTheFolderAreNeverWrittenThrough)
{
    const QString outside = QDir(m_inputs.path()).filePath(QStringLiteral("outside.dat"));
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("keep me");
    target.close();
    // The name is taken by a link to an existing file outside the folder. Opening it for writing
    // would follow the link and truncate that file.
    ASSERT_TRUE(QFile::link(outside, temp(QStringLiteral("photo.jpg"))));
    // The target of this link does not exist. QFile::exists() follows links and reports false
    // here, so the name looks free, yet writing to it would create the file elsewhere.
    const QString elsewhere = QDir(m_inputs.path()).filePath(QStringLiteral("made-by-link.txt"));
    ASSERT_TRUE(QFile::link(elsewhere, temp(QStringLiteral("Text.txt")))); // dangling

    QString path = input(QStringLiteral("photo.jpg"), 50, 'p');
    ASSERT_TRUE(preparer().copyToWorkingFolder(path));
    EXPECT_NE(QFileInfo(path).fileName(), QStringLiteral("photo.jpg"));
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me")) << "the copy went through a planted link";

    PageEditState state;
    state.text = QStringLiteral("new text");
    // A null element stands for a page that has no text yet, so there is nothing to compare with
    // and the text is written.
    ASSERT_TRUE(preparer().prepareText(state, nullptr));
    EXPECT_FALSE(QFile::exists(elsewhere)) << "the text was written through a planted link";
    EXPECT_TRUE(QFile::exists(temp(state.textFileName)));
}

TEST_F(PageMediaPreparerTest, FailedCopyIsRefusedWithAMessage)
{
    PageEditState state;
    state.visualKind = ElementKind::Img;
    // The picture's own path is also used as the working folder below. It is a regular file, so no
    // copy can be placed in it.
    state.visualPath = input(QStringLiteral("photo.jpg"), 100);
    // A folder where the temporary folder should be: nothing can be copied into it.
    PageMediaPreparer broken(m_fitting, QDir(m_inputs.path()).filePath(QStringLiteral("photo.jpg")), m_audio);
    EXPECT_FALSE(broken.prepareMedia(state, 100000));
    // The slot keeps the original path after the failure, not the name of a copy that was never
    // made.
    EXPECT_EQ(state.visualPath, QDir(m_inputs.path()).filePath(QStringLiteral("photo.jpg")));
    ASSERT_EQ(m_fitting.fileErrors.size(), 1u);
    EXPECT_EQ(m_fitting.fileErrors[0].first, FileErrorCause::Generic);
}

TEST_F(PageMediaPreparerTest, OnlyAChangedTextIsWrittenAndAFailedWriteIsReported)
{
    // The element as it stands in the message. prepareText() compares the edited text with it to
    // decide whether a file is needed.
    CElement current;
    current.SetKind(ElementKind::Text);
    current.SetText(QStringLiteral("hello"));
    PageEditState state;
    state.text = QStringLiteral("hello");
    EXPECT_TRUE(preparer().prepareText(state, &current));
    EXPECT_TRUE(state.textFileName.isEmpty()) << "an equal text writes no file";

    // Accented and Hebrew letters take more than one byte each in UTF-8, so a file written in a
    // one-byte encoding would fail the comparison.
    state.text = QStringLiteral("h\u00e9llo \u05e9\u05dc\u05d5\u05dd");
    EXPECT_TRUE(preparer().prepareText(state, &current));
    EXPECT_EQ(state.textFileName, QStringLiteral("Text.txt"));
    QFile written(temp(state.textFileName));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), state.text->toUtf8()) << "UTF-8 without byte-order mark";
    // The element still says "hello", so the same text counts as changed again. Text.txt is now
    // taken and the next name is Text0.txt.
    EXPECT_TRUE(preparer().prepareText(state, &current));
    EXPECT_EQ(state.textFileName, QStringLiteral("Text0.txt")) << "a fresh name each time";

    // Neither this folder nor its parents exist, so the file cannot be created.
    const QString gone = QDir(m_inputs.path()).filePath(QStringLiteral("no/such/folder"));
    PageMediaPreparer broken(m_fitting, gone, m_audio);
    EXPECT_FALSE(broken.prepareText(state, &current));
    EXPECT_EQ(m_fitting.fileErrors.size(), 1u);
    // The name left from the previous call, Text0.txt, must be cleared; otherwise the page would
    // refer to a file that does not hold this text.
    EXPECT_TRUE(state.textFileName.isEmpty());
}

} // namespace
