// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/ConvProgressDlg.h"

#include "composer/dialogs/ConvProgressModel.h"
#include "platform/engines/ConverterEngine.h"
#include "tests/composer/dialogs/AppFixture.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

using namespace engines;

namespace {

// An engine whose notifications the test sends, from any thread; Cancel runs `onCancel`.
class ScriptedEngine : public IConverterEngine {
public:
    // Destroying a std::thread that is still joinable ends the program, and the running thread
    // uses this object, so it is waited for first.
    ~ScriptedEngine() override { join(); }

    void* queryInterface(const Guid& iid) override
    {
        // The result is a void pointer, so the cast fixes which base's address the caller
        // receives. Other ids give null.
        return iid == IConverterEngine::kIid || iid == IUnknown::kIid ? static_cast<IConverterEngine*>(this) : nullptr;
    }
    HRESULT Open(const QString&, std::int32_t&, std::int32_t&) override { return E_NOTIMPL; }
    HRESULT Close() override { return S_OK; }
    HRESULT GetMediaInfo(MediaInfo&) override { return E_NOTIMPL; }
    HRESULT RequestConversion(const ConversionRequest&, const std::uint8_t*, std::size_t, const std::uint8_t*,
                              std::size_t, std::uint32_t&) override { return S_OK; }
    HRESULT SetCompletionCallback(ConverterCallback callback, std::uint32_t, std::uint32_t) override
    {
        // The dialog may set or clear callbacks while the engine's thread reads them in send().
        std::lock_guard lock(m_lock);
        m_completion = std::move(callback);
        return S_OK;
    }
    HRESULT Start(const QString&, std::int32_t, std::uint32_t&) override { return S_OK; }
    HRESULT SetProgressCallback(ConverterCallback callback, std::uint32_t, std::uint32_t) override
    {
        std::lock_guard lock(m_lock);
        m_progress = std::move(callback);
        return S_OK;
    }
    HRESULT Cancel() override
    {
        ++cancels;
        // Runs on the thread that called Cancel, before Cancel returns, so a completion can
        // already be on its way by then.
        if (onCancel)
            onCancel();
        return S_OK;
    }
    HRESULT GetItems(std::vector<std::uint32_t>& items) override
    {
        // The number of entries tells the dialog how many steps the conversion has; their values
        // stay 0.
        items.assign(steps, 0);
        return S_OK;
    }
    HRESULT GetInputTypes(std::vector<std::int32_t>&) override { return S_OK; }

    void send(std::uint32_t code, std::uint32_t first, std::uint32_t second = 0)
    {
        ConverterCallback callback;
        {
            // The callback is copied under the lock but called after it is released. The mutex is
            // not recursive, so a callback that registered or cleared callbacks in turn would
            // otherwise deadlock.
            std::lock_guard lock(m_lock);
            callback = code == kConversionFinished ? m_completion : m_progress;
        }
        // After the dialog has detached, the copy is empty and the notification is dropped.
        if (callback)
            callback(code, first, second, 0);
    }
    // Sends the notifications from a thread of the engine's own, as the real engine does.
    void sendFromThread(std::vector<std::array<std::uint32_t, 3>> notifications)
    {
        // Assigning to a std::thread that is still joinable ends the program, so an earlier batch
        // must finish first. Batches therefore never overlap.
        join();
        m_thread = std::thread([this, notifications] {
            for (const auto& n : notifications)
                send(n[0], n[1], n[2]);
        });
    }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool registered()
    {
        std::lock_guard lock(m_lock);
        // True while either callback is set, so false proves that both were let go.
        return m_progress || m_completion;
    }

    std::size_t steps = 1;
    int cancels = 0;
    std::function<void()> onCancel;

private:
    std::mutex m_lock;
    ConverterCallback m_progress;
    ConverterCallback m_completion;
    std::thread m_thread;
};

class ConvProgressDlgTest : public AppFixture {
protected:
    std::shared_ptr<ScriptedEngine> m_engine = std::make_shared<ScriptedEngine>();
};

} // namespace

TEST(ConvProgressModelTest, StepsShareTheBarAndItNeverMovesBack)
{
    ConvProgressModel model;
    // A step is worth 5000 positions, so two steps make a range of 10000. In the table, 500 of
    // 1000 gives 5000 * 500 / 1000 = 2500, and 3e9 of 4e9 in the second step gives 5000 + 3750 =
    // 8750. An empty result means that the bar stays where it is.
    model.reset(2);
    EXPECT_EQ(model.range(), 10000);
    struct Step {
        std::uint32_t code;
        std::uint32_t value;
        std::optional<int> position;
    };
    const Step steps[] = {
        {kStepTotal, 1000, std::nullopt},      // 0 of 1000: nothing to move
        {kStepProgress, 500, 2500},
        {kStepProgress, 400, std::nullopt},    // backwards
        {kTotalChanged, 250, 5000},            // 500 of 250: the step's end, never into the next
        {kNextStep, 0, std::nullopt},          // step 1 at 0: 5000, not ahead
        {kStepTotal, 4000000000u, std::nullopt},
        {kStepProgress, 3000000000u, 8750},    // 64-bit: 3e9 x 5000 overflows 32 bits
        {kTotalChanged, 0, 10000},             // without a total the units count as they are
        {999, 1, std::nullopt},                // unknown codes change nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        EXPECT_EQ(model.apply(s.code, s.value), s.position);
    }
    EXPECT_EQ(model.position(), 10000);
    // A reset may move the bar back, here from 10000 to 0, and the pending cancel then keeps it
    // there.
    model.reset(3);
    model.setCancelPending();
    EXPECT_EQ(model.apply(kStepProgress, 1), std::nullopt) << "no progress after a cancel";
    EXPECT_EQ(model.position(), 0);
}

TEST(ConvProgressModelTest, UnitsBeyondTheTotalStopAtTheEndOfTheBar)
{
    ConvProgressModel model;
    model.reset(1);
    EXPECT_EQ(model.apply(kStepTotal, 10), std::nullopt);
    // With one step the bar ends at 5000. Taken as they are, 30 of 10 units would give 15000.
    EXPECT_EQ(model.apply(kStepProgress, 30), 5000);
}

TEST_F(ConvProgressDlgTest, CompletionFromTheEngineThreadEndsWithOk)
{
    m_engine->steps = 2;
    CConvProgressDlg dialog;
    dialog.AttachConverter(m_engine);
    // Queued before DoModal, so it fires inside the modal loop, and the notifications come from
    // another thread while the dialog is running.
    QTimer::singleShot(0, &dialog, [this] {
        m_engine->sendFromThread({{kStepTotal, 100, 0}, {kStepProgress, 50, 0}, {kNextStep, 0, 0},
                                  {kStepProgress, 25, 0}, {kConversionFinished, kConversionDone, 4321}});
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    m_engine->join();
    EXPECT_EQ(dialog.GetResult(), kConversionDone);
    EXPECT_EQ(dialog.GetCompletionValue(), 4321u);
    // The step total of 100 still holds after kNextStep: the second step starts at 5000, and 25 of
    // 100 adds 1250. Completion does not fill up the rest of the bar.
    EXPECT_EQ(dialog.barPosition(), 5000 + 1250);
    EXPECT_FALSE(m_engine->registered()) << "the dialog lets go of the engine's callbacks";
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ConvProgressDlgTest, CompletionBeforeTheWindowEndsItAtOnce)
{
    CConvProgressDlg dialog;
    dialog.AttachConverter(m_engine);
    // The completion arrives before there is a modal loop to end. DoModal has to remember it,
    // since no later notification would ever close the dialog.
    dialog.ConverterCallback(kConversionFinished, kConversionDone, 10);
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ConvProgressDlgTest, CancelWaitsForTheCompletionAndRacesEndCleanly)
{
    struct Case {
        const char* name;
        std::optional<std::uint32_t> completion; // what the engine sends after Cancel; none: nothing
        int modal;
        std::uint32_t result;
    };
    const Case cases[] = {
        {"the engine confirms the cancel", kConversionCancelled, QDialog::Rejected, kConversionCancelled},
        {"the conversion finished first: the file is good", kConversionDone, QDialog::Accepted, kConversionDone},
        {"an engine that never answers is given up on", std::nullopt, QDialog::Rejected, kConversionCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine per case starts the cancel count at 0 again.
        m_engine = std::make_shared<ScriptedEngine>();
        // The lambda reaches the engine through `this`. Capturing the shared pointer would make
        // the engine own itself and never be destroyed.
        m_engine->onCancel = [this, completion = c.completion] {
            // The late progress of 900 would put the bar at 4500 if it were not ignored after the
            // cancel.
            if (completion)
                m_engine->sendFromThread({{kStepProgress, 900, 0}, {kConversionFinished, *completion, 7}});
        };
        CConvProgressDlg dialog;
        // Limits the wait in the case where the engine never answers.
        dialog.setCancelWaitMs(200);
        dialog.AttachConverter(m_engine);
        // The same values arrive twice, through the engine and directly, and must not add up: 100
        // of 1000 is 500 of the step's 5000 either way.
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            m_engine->send(kStepTotal, 1000);
            m_engine->send(kStepProgress, 100);
            dialog.ConverterCallback(kStepTotal, 1000, 0);
            dialog.ConverterCallback(kStepProgress, 100, 0);
            // While the conversion runs, reject asks the engine to cancel; the dialog closes on
            // the completion or when the wait runs out. The completion decides the result, so a
            // finished file still counts as accepted.
            dialog.reject();
            dialog.reject(); // a second press while waiting asks nothing more
        });
        EXPECT_EQ(dialog.DoModal(), c.modal);
        m_engine->join();
        EXPECT_EQ(dialog.GetResult(), c.result);
        EXPECT_EQ(m_engine->cancels, 1);
        EXPECT_EQ(dialog.barPosition(), 500) << "progress after the cancel does not move the bar";
    }
}

TEST_F(ConvProgressDlgTest, FailureWithItsOwnMessageIsShownOnce)
{
    CConvProgressDlg dialog;
    dialog.AttachConverter(m_engine);
    QTimer::singleShot(0, &dialog, [this] { m_engine->sendFromThread({{kConversionFinished, 14, 0}, {kConversionFinished, 14, 0}}); });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    m_engine->join();
    // Lets anything still queued by the thread be handled before the boxes are counted, so a
    // second message could not go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.GetResult(), 14u);
    ASSERT_EQ(m_boxes.size(), 1u) << m_boxes.back().text.toStdString();
    EXPECT_EQ(m_boxes[0].text, m_app->text(61290));
    EXPECT_TRUE(m_boxes[0].type & mb::kIconExclamation);
}

TEST_F(ConvProgressDlgTest, NotificationsAfterTheDialogIsGoneReachNothing)
{
    {
        CConvProgressDlg dialog;
        dialog.AttachConverter(m_engine);
        // The scope ends without waiting for the thread, so the dialog may be destroyed before,
        // between or after the two notifications.
        m_engine->sendFromThread({{kStepProgress, 1, 0}, {kStepProgress, 2, 0}});
    }
    m_engine->send(kConversionFinished, kConversionDone, 0); // the dialog detached its callbacks
    m_engine->join();
    QCoreApplication::processEvents();
    // There is no value to compare; the test passes by getting here without a crash.
    SUCCEED();
}

TEST_F(ConvProgressDlgTest, Screenshots)
{
    for (bool rightToLeft : {false, true}) {
        // Set before the dialog is constructed, so that the whole dialog is made under this
        // direction. TearDown sets it back.
        g_bRightToLeft = rightToLeft;
        CConvProgressDlg dialog;
        dialog.AttachConverter(m_engine);
        dialog.ConverterCallback(kStepTotal, 100, 0);
        dialog.ConverterCallback(kStepProgress, 40, 0);
        dialog.show();
        const QImage image = screenshot(dialog, rightToLeft ? QStringLiteral("conv-progress-rtl")
                                                            : QStringLiteral("conv-progress"));
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(dialog.windowTitle(), m_app->text(61260));
        // No engine thread runs here to send a completion, so the dialog is told of the end
        // directly before it is destroyed.
        dialog.ConverterCallback(kConversionFinished, kConversionDone, 0);
    }
}
