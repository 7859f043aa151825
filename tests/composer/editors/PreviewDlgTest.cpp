// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/BmpButton.h"
#include "composer/controls/PreviewControl.h"
#include "composer/editors/PreviewDlg.h"
#include "message/document/EditingWindows.h"
#include "message/document/MMSController.h"
#include "message/media/ModuleHelper.h"
#include "message/smil/Region.h"
#include "message/smil/RootLayout.h"
#include "message/smil/SmilLayout.h"
#include "tests/composer/dialogs/AppFixture.h"
#include "tests/message/document/DocumentFixture.h"
#include "tests/platform/engines/ConversionFixture.h"
#include "tests/platform/engines/FakeClock.h"
#include "tests/platform/engines/MediaFixtures.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>

using namespace engines;
using enginetest::FakeClock;
namespace fx = mediafixtures;

namespace {

// The composer's side of the document's preview: the preview dialog, with the test's hand on
// it while it runs.
class PreviewWindows final : public EditingWindows {
public:
    bool editPage(CElement&, CMMSController&) override { return false; }
    // The callback is queued before the dialog opens because PreviewMessage() returns only once
    // the dialog has closed. The zero timer fires inside the dialog's event loop, finds the
    // visible preview dialog among the top-level windows and hands it to the test.
    void preview(const QString& mmsPath, QSize screen, CModuleHelper& player) override
    {
        QTimer::singleShot(0, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = dynamic_cast<CPreviewDlg*>(widget); dialog && dialog->isVisible())
                    whileShown(*dialog);
        });
        CPreviewDlg::PreviewMessage(player, mmsPath, screen, nullptr);
        // Counted after the dialog has closed, so a count of 1 also tells that the preview came to
        // its end.
        ++runs;
    }
    std::optional<QStringList> chooseAttachments(const QStringList&) override { return std::nullopt; }
    void enableDeleteCommand(bool) override {}
    void pressRecipientButton() override {}

    // Must be set before the preview starts, since calling an empty std::function throws. The
    // callback also has to close the dialog, or the preview does not return.
    std::function<void(CPreviewDlg&)> whileShown;
    int runs = 0;
};

class PreviewDlgTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_folders.isValid());
        // The document's windows get the folder with a trailing slash, as QTemporaryDir gives it
        // without one.
        m_windows = std::make_unique<doctest::FakeWindows>(m_folders.path() + u'/');
        DocumentServices services = m_windows->services();
        // Only the editing windows are replaced, so the document opens the real preview dialog
        // through m_editing while its other services stay the fakes.
        services.editing = &m_editing;
        m_document = std::make_unique<CMMSController>(services);
        ASSERT_TRUE(m_document->OnNewDocument());
    }

    void writePicture(const QString& name, QColor colour)
    {
        // One plain colour over the whole picture lets imageColour() sample a single pixel,
        // whatever size the picture is shown at.
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QDir(m_folders.path()).filePath(name), "JPEG"));
    }

    // Pages of 2 s (red picture and text), 3 s (green picture and an AMR sound) and 1 s (text).
    void buildThreePages()
    {
        const QString folder = m_folders.path();
        writePicture(QStringLiteral("red.jpg"), Qt::red);
        writePicture(QStringLiteral("green.jpg"), Qt::green);
        doctest::writeFile(QDir(folder).filePath(QStringLiteral("Text.txt")), QByteArrayLiteral("First page"));
        doctest::writeFile(QDir(folder).filePath(QStringLiteral("Text0.txt")), QByteArrayLiteral("The end"));
        // The WAV file is made in a separate folder, so only the converted sound lies beside the
        // document's media.
        const QString wav = m_sources.filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(fx::makeTone(wav, 3, 8000));
        // The output is named without an extension here; the second page refers to the result as
        // tone.amr.
        ASSERT_TRUE(fx::convertWithEngine(wav, QDir(folder).filePath(QStringLiteral("tone")),
                                          static_cast<std::int32_t>(EngineFormatCode::Amr)));
        // An explicit dur fixes each page's length. The lengths add up to 2000 + 3000 + 1000 =
        // 6000 ms, with page changes at 2000 and 5000.
        const auto setDuration = [](CElement* page, std::uint32_t ms) {
            page->SetTime(TimeAttribute::Dur, TimeValue{TimeUnit::Milliseconds, ms});
        };
        setDuration(doctest::addPage(*m_document, {{ElementKind::Img, QStringLiteral("red.jpg")},
                                                   {ElementKind::Text, QStringLiteral("Text.txt")}}),
                    2000);
        setDuration(doctest::addPage(*m_document, {{ElementKind::Img, QStringLiteral("green.jpg")},
                                                   {ElementKind::Audio, QStringLiteral("tone.amr")}}),
                    3000);
        setDuration(doctest::addPage(*m_document, {{ElementKind::Text, QStringLiteral("Text0.txt")}}), 1000);
    }

    // The presentation player steps on a clock of the test's.
    FakeClock* takeOverClock()
    {
        // Hands the clock over to the player and returns a plain pointer, which the test uses to
        // move time forward. The pointer is good only as long as the player keeps this clock.
        std::shared_ptr<IPresentationSetup> setup;
        EXPECT_EQ(m_document->GetEngineClient(3).QueryInterface(setup), S_OK);
        auto clock = std::make_unique<FakeClock>();
        FakeClock* raw = clock.get();
        setup->setClock(std::move(clock));
        return raw;
    }

    // The colour in the middle of the Image region of what the player shows.
    QColor imageColour()
    {
        std::shared_ptr<IVideoOutput> output;
        m_document->GetEngineClient(3).QueryInterface(output);
        const CSmilLayout* layout = m_document->GetCurrentLayout();
        const CRootLayout* root = layout->GetRootLayout();
        const CRegion* region = m_document->FindRegion(QStringLiteral("Image"));
        // The region is resolved against the root layout's size, so the sampled point follows the
        // layout and is not tied to fixed coordinates.
        const Rect r = region->GetRect(Rect{0, 0, root->GetWidth(), root->GetHeight()});
        // Read from the player's own frame and not from the dialog, so window scaling and borders
        // do not affect the colour.
        const QColor c = output->currentFrame().pixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // JPEG colours are near, not exact.
        if (c.red() > 200 && c.green() < 60)
            return Qt::red;
        if (c.green() > 200 && c.red() < 60)
            return Qt::green;
        // Near-white is rounded to white just as red and green are above. Any other colour is
        // returned as it is, so an unexpected picture fails the comparison with its real value.
        return c.lightness() > 240 ? QColor(Qt::white) : c;
    }

    QTemporaryDir m_folders;
    QTemporaryDir m_sources;
    std::unique_ptr<doctest::FakeWindows> m_windows;
    PreviewWindows m_editing;
    // Declared last and so destroyed first, while the windows and services it was given still
    // exist.
    std::unique_ptr<CMMSController> m_document;
};

TEST_F(PreviewDlgTest, ThreePagesPlayToTheEndWithTheirPagesOnTime)
{
    buildThreePages();
    FakeClock* clock = takeOverClock();
    // Holds the clock time and the new colour at each change. The red of the start is not entered,
    // so three entries cover four pictures.
    std::vector<std::pair<std::int64_t, QColor>> changes;
    bool stoppedAtEnd = false;
    std::int64_t endedAt = -1;
    QSize paneSize;
    m_editing.whileShown = [&](CPreviewDlg& dialog) {
        CPreviewControl* pane = dialog.previewControl();
        ASSERT_NE(pane, nullptr);
        paneSize = pane->size();
        EXPECT_EQ(pane->GetDuration(), 6000u);
        EXPECT_EQ(imageColour(), QColor(Qt::red)) << "the first page shows before playing";
        // Emits the button's own command, so the path from the button to the player is tested as
        // well. The pause test starts with Play() directly.
        emit pane->button(CPreviewControl::kPlay)->command(CPreviewControl::kPlay);
        ASSERT_TRUE(pane->isPlaying());
        QColor last = imageColour();
        // The limit of 8000 ms lies 2000 beyond the end of the message, so a player that does not
        // stop leads to failed checks and not to an endless loop.
        for (int t = 0; t < 8000 && pane->isPlaying(); t += 10) {
            clock->advance(10);
            // Moving the clock is not enough: queued notifications reach the pane only when events
            // are processed, and the colour must be read after that.
            QCoreApplication::processEvents();
            if (imageColour() != last) {
                last = imageColour();
                changes.emplace_back(clock->nowMs(), last);
            }
            if (clock->nowMs() == 1000)
                screenshot(dialog, QStringLiteral("preview-message-first-page"));
            if (clock->nowMs() == 3500)
                screenshot(dialog, QStringLiteral("preview-message-playing"));
        }
        endedAt = clock->nowMs();
        // Taken before the dialog is closed, as the pane may not be used once the preview has
        // returned.
        stoppedAtEnd = !pane->isPlaying() && pane->position() == 0;
        dialog.accept();
    };
    // Blocks until the callback accepts the dialog, so the local variables it captured by
    // reference are still alive while it runs and are filled in afterwards.
    m_document->Preview();
    ASSERT_EQ(m_editing.runs, 1);
    EXPECT_EQ(paneSize, CPreviewControl::CalcWindowSize(QSize(m_document->GetCurrentLayout()->GetRootLayout()->GetWidth(),
                                                              m_document->GetCurrentLayout()->GetRootLayout()->GetHeight())));
    ASSERT_EQ(changes.size(), 3u) << "red, green, the text page without a picture, and the first page again";
    // The tolerance of 100 ms allows for ten steps of the loop above.
    EXPECT_NEAR(double(changes[0].first), 2000, 100);
    EXPECT_EQ(changes[0].second, QColor(Qt::green));
    EXPECT_NEAR(double(changes[1].first), 5000, 100);
    EXPECT_EQ(changes[1].second, QColor(Qt::white));
    EXPECT_NEAR(double(changes[2].first), 6000, 100);
    EXPECT_EQ(changes[2].second, QColor(Qt::red)) << "stopped at the end, the pane shows the start";
    EXPECT_NEAR(double(endedAt), 6000, 100) << "the stop notification comes at the end";
    EXPECT_TRUE(stoppedAtEnd) << "the pane stops at position 0 at the end";
}

TEST_F(PreviewDlgTest, PauseAndResumeKeepThePosition)
{
    buildThreePages();
    FakeClock* clock = takeOverClock();
    m_editing.whileShown = [&](CPreviewDlg& dialog) {
        CPreviewControl* pane = dialog.previewControl();
        ASSERT_NE(pane, nullptr);
        pane->Play();
        // One jump to 2500 ms passes the page change at 2000 and lands in the second page, which
        // runs to 5000.
        clock->advance(2500);
        QCoreApplication::processEvents();
        emit pane->button(CPreviewControl::kPause)->command(CPreviewControl::kPause);
        QCoreApplication::processEvents();
        const std::uint32_t paused = pane->position();
        EXPECT_NEAR(double(paused), 2500, 50);
        // Had the clock still counted while paused, 2500 + 4000 = 6500 would be past the end of
        // the message and the pane would be back at the start.
        clock->advance(4000);
        QCoreApplication::processEvents();
        EXPECT_EQ(pane->position(), paused) << "the position moved while paused";
        EXPECT_EQ(imageColour(), QColor(Qt::green));
        screenshot(dialog, QStringLiteral("preview-message-paused"));

        pane->Play();
        // 2500 + 2000 = 4500 is still inside the green page, so the pause of 4000 ms must not have
        // been added.
        clock->advance(2000);
        QCoreApplication::processEvents();
        EXPECT_NEAR(double(pane->position()), 4500, 50) << "playing goes on from where it paused";
        EXPECT_EQ(imageColour(), QColor(Qt::green));
        // Another 600 ms make 5100, just past the change at 5000, so the page order is also kept
        // after resuming.
        clock->advance(600);
        QCoreApplication::processEvents();
        EXPECT_EQ(imageColour(), QColor(Qt::white));
        dialog.accept();
    };
    m_document->Preview();
    EXPECT_EQ(m_editing.runs, 1);
}

} // namespace
