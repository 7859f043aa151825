// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/EditControl.h"
#include "installer/config/SkinImage.h"
#include "installer/windows/Window.h"
#include "installer/windows/WindowCapture.h"
#include "installer/windows/WindowMessage.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Counts how many payloads are alive, to see who frees them.
struct CountedPayload : MessagePayload {
    // Adds one to the test's counter, and the destructor takes one off again. The payload keeps
    // only the pointer, so the counted int has to outlive each payload that refers to it.
    explicit CountedPayload(int* alive)
        : m_alive(alive)
    {
        ++*m_alive;
    }
    ~CountedPayload() override { --*m_alive; }
    int* m_alive;
};

// A window that records what its window procedure is handed.
class RecordingWindow : public CWindow {
public:
    // The fixed control id 42 lets a test read it back with ControlIdOf. The defaults give a
    // parentless 200 x 100 popup, and child tests pass their own parent, style and rectangle.
    bool create(QWidget* parent = nullptr, WindowStyle style = WindowStyle::Popup, const QRect& geometry = {0, 0, 200, 100})
    {
        return CreateWindowObject({QString::fromUtf16(kPageClassName), QStringLiteral("title"), style, false, false,
                                   geometry, parent, 42});
    }
    bool createWithClass(const QString& windowClass)
    {
        return CreateWindowObject({windowClass, {}, WindowStyle::Popup, false, false, {0, 0, 10, 10}, nullptr, 0});
    }

    // Claims each window message by returning true and leaves other Qt events, such as painting,
    // to the default handling by returning false.
    bool WindowProc(QEvent* event) override
    {
        if (WindowMessage* message = WindowMessage::From(event)) {
            messages.push_back(message->Message());
            // Pushed together with the message number, so the same index in both vectors describes
            // one message. A null entry would mean that the message came before the object knew
            // its window.
            handleAtCreate.push_back(GetHandle());
            if (message->Message() == wm::User + 400) {
                wParams.push_back(message->WParam());
                // Taking the payload moves ownership into kept, so it survives the message.
                // Without this step it is freed along with the message.
                if (keepPayload)
                    kept = message->TakePayload();
            }
            return true;
        }
        return false;
    }

    std::vector<int> messages;
    std::vector<QWidget*> handleAtCreate;
    std::vector<quintptr> wParams;
    bool keepPayload = false;
    std::unique_ptr<MessagePayload> kept;
};

// Runs the event loop in slices of up to 20 ms until the condition holds or 10 seconds have
// passed. A timeout is not reported here, so the caller has to check the outcome afterwards.
void processEventsUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The layout direction is a global shared by the tests in this process. It is reset before and
// after each test, so one that fails halfway through mirroring cannot affect the next.
class WindowBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Windows are created by class name, and an unregistered name creates nothing, so this has
        // to come before the first create().
        RegisterPageClass();
        g_bLayoutRTL = false;
    }
    void TearDown() override { g_bLayoutRTL = false; }
};

} // namespace

TEST_F(WindowBase, CreateComesFirstAndDestroyLast)
{
    RecordingWindow window;
    ASSERT_TRUE(window.create());
    ASSERT_NE(window.GetHandle(), nullptr);
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.front(), wm::Create);
    EXPECT_EQ(window.handleAtCreate.front(), window.GetHandle()) << "the object has its window at create";
    EXPECT_EQ(FindWindowObject(window.GetHandle()), &window);
    EXPECT_EQ(ControlIdOf(window.GetHandle()), 42);

    // Destroy() clears the object's handle, so the old pointer is saved first. Afterwards it
    // serves only as a lookup key and must not be dereferenced.
    QWidget* handle = window.GetHandle();
    window.Destroy();
    EXPECT_EQ(window.messages.back(), wm::Destroy);
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_EQ(FindWindowObject(handle), nullptr);
    EXPECT_EQ(FindWindowObject(nullptr), nullptr);
}

TEST_F(WindowBase, UnknownClassOrChildWithoutParentCreatesNothing)
{
    RecordingWindow window;
    EXPECT_FALSE(window.createWithClass(QStringLiteral("NoSuchClass")));
    // A popup may have no parent, but the Child style needs one, so the same call that works with
    // the defaults fails here.
    EXPECT_FALSE(window.create(nullptr, WindowStyle::Child));
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(WindowBase, ChildrenAreDestroyedWithTheirParent)
{
    RecordingWindow parent;
    RecordingWindow child;
    ASSERT_TRUE(parent.create());
    ASSERT_TRUE(child.create(parent.GetHandle(), WindowStyle::Child, {5, 5, 20, 20}));
    // Only the parent is told to go. The child object is still alive on the stack, so it has to
    // receive its own destroy message and drop its handle.
    parent.Destroy();
    EXPECT_EQ(child.GetHandle(), nullptr);
    EXPECT_EQ(child.messages.back(), wm::Destroy);
}

TEST_F(WindowBase, ObjectDeletedFirstTakesItsWindowAlong)
{
    RecordingWindow parent;
    ASSERT_TRUE(parent.create());
    // QPointer turns null when its widget is deleted, so it can be tested after the child object
    // has gone.
    QPointer<QWidget> childWindow;
    {
        RecordingWindow child;
        ASSERT_TRUE(child.create(parent.GetHandle(), WindowStyle::Child, {5, 5, 20, 20}));
        childWindow = child.GetHandle();
    }
    EXPECT_TRUE(childWindow.isNull()) << "a window outliving its object would route events to freed memory";
    parent.Destroy();
}

TEST_F(WindowBase, WorkerMessagesArriveQueuedAndTheirPayloadBelongsToTheReceiver)
{
    RecordingWindow window;
    ASSERT_TRUE(window.create());
    // Declared after window and therefore gone before it. The kept payload is released explicitly
    // at the end of the test, while its destructor can still write to this counter.
    int alive = 0;
    QWidget* target = window.GetHandle();
    std::thread worker([target, &alive] {
        PostWindowMessage(target, wm::User + 400, 7, 0, std::make_unique<CountedPayload>(&alive));
        PostWindowMessage(target, wm::User + 400, 8, 0, std::make_unique<CountedPayload>(&alive));
    });
    // After the join both messages are posted, and no events have been processed yet, so an empty
    // wParams shows that delivery waits.
    worker.join();
    EXPECT_TRUE(window.wParams.empty()) << "posted messages wait for the UI thread's event loop";

    window.keepPayload = true;
    processEventsUntil([&] { return !window.wParams.empty(); });
    // One pass of the event loop may deliver both messages before the flag drops. In that case
    // kept takes the second payload and the assignment frees the first, so alive is 1 either way.
    window.keepPayload = false;
    processEventsUntil([&] { return window.wParams.size() == 2; });
    EXPECT_EQ(window.wParams, (std::vector<quintptr>{7, 8}));
    EXPECT_EQ(alive, 1) << "the untaken payload goes with its message, the taken one stays";
    window.kept.reset();
    EXPECT_EQ(alive, 0);
}

TEST_F(WindowBase, SendReturnsTheResultAndNothingForNoWindow)
{
    // Answers only wm::Command, with twice its wParam: 21 gives 42. Other messages, those during
    // creation included, return false, and the window must still be created.
    class Answering : public CWindow {
    public:
        bool create() { return CreateWindowObject({QString::fromUtf16(kPageClassName), {}, WindowStyle::Popup, false, false, {0, 0, 10, 10}, nullptr, 0}); }
        bool WindowProc(QEvent* event) override
        {
            WindowMessage* message = WindowMessage::From(event);
            if (!message || message->Message() != wm::Command)
                return false;
            message->SetResult(static_cast<qintptr>(message->WParam() * 2));
            return true;
        }
    } window;
    ASSERT_TRUE(window.create());
    EXPECT_EQ(SendWindowMessage(window.GetHandle(), wm::Command, 21), 42);
    EXPECT_EQ(SendWindowMessage(nullptr, wm::Command, 21), 0);
}

TEST_F(WindowBase, RightToLeftLayoutMirrorsChildPositions)
{
    RecordingWindow page;
    ASSERT_TRUE(page.create(nullptr, WindowStyle::Popup, {0, 0, 600, 400}));
    RecordingWindow child;
    ASSERT_TRUE(child.create(page.GetHandle(), WindowStyle::Child, {10, 20, 50, 30}));
    ASSERT_EQ(child.GetHandle()->geometry(), QRect(10, 20, 50, 30));

    g_bLayoutRTL = true;
    // Mirroring measures x from the parent's right edge: parent width - x - child width, here 600
    // - 10 - 50 = 540. The y position and the size stay as they were.
    page.ApplyLayout();
    EXPECT_EQ(page.GetHandle()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(child.GetHandle()->geometry(), QRect(600 - 10 - 50, 20, 50, 30));
    page.ApplyLayout();
    EXPECT_EQ(child.GetHandle()->geometry(), QRect(540, 20, 50, 30)) << "a second ApplyLayout changed something";
    // The logical rectangle keeps the unmirrored position. Since mirroring starts from it and not
    // from the current widget position, repeating it does not flip the child back.
    EXPECT_EQ(child.LogicalGeometry(), QRect(10, 20, 50, 30));

    // Move() takes logical coordinates, so x = 100 ends up at 450 in the mirrored parent.
    child.Move(100, 5);
    EXPECT_EQ(child.GetHandle()->geometry(), QRect(600 - 100 - 50, 5, 50, 30));
    RecordingWindow late;
    ASSERT_TRUE(late.create(page.GetHandle(), WindowStyle::Child, {0, 0, 40, 10}));
    EXPECT_EQ(late.GetHandle()->geometry().x(), 560) << "a child created in a mirrored parent starts mirrored";

    g_bLayoutRTL = false;
    // Switching back restores the logical position set by Move() during mirroring, x = 100, and
    // not the one given at creation.
    page.ApplyLayout();
    EXPECT_EQ(page.GetHandle()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(child.GetHandle()->geometry(), QRect(100, 5, 50, 30));
}

TEST_F(WindowBase, ShowHideTextAndClientSize)
{
    RecordingWindow window;
    ASSERT_TRUE(window.create(nullptr, WindowStyle::Popup, {0, 0, 120, 80}));
    // Show() and Hide() return whether the window was visible before the call, not whether the
    // call succeeded. That is why the first Show() gives false and the second true.
    EXPECT_FALSE(window.Show());
    EXPECT_TRUE(window.Show());
    EXPECT_TRUE(window.Hide());
    EXPECT_FALSE(window.Hide());
    EXPECT_EQ(window.GetClientWidth(), 120);
    EXPECT_EQ(window.GetClientHeight(), 80);
    window.SetText(QStringLiteral("Zintro"));
    EXPECT_EQ(window.GetText(), QStringLiteral("Zintro"));
    window.Move(30, 40);
    EXPECT_EQ(window.GetHandle()->pos(), QPoint(30, 40));

    // An object that never created a window must answer with zero, false or empty text instead of
    // using its null handle.
    RecordingWindow none;
    EXPECT_EQ(none.GetClientWidth(), 0);
    EXPECT_FALSE(none.Show());
    EXPECT_TRUE(none.GetText().isEmpty());
}

TEST_F(WindowBase, EditControlIsASystemEditOutsideTheWindowList)
{
    RecordingWindow page;
    ASSERT_TRUE(page.create(nullptr, WindowStyle::Popup, {0, 0, 600, 400}));
    CEditControl edit(&page, 7);
    ASSERT_NE(qobject_cast<QLineEdit*>(edit.GetHandle()), nullptr);
    EXPECT_EQ(edit.GetHandle()->geometry(), QRect(100, 100, 300, 20));
    EXPECT_EQ(ControlIdOf(edit.GetHandle()), 7);
    // The edit has a control id but no entry in the window list, so code that looks up an object
    // from a handle has to expect null for it.
    EXPECT_EQ(FindWindowObject(edit.GetHandle()), nullptr);
    // The path is 405 characters long, 5 for the prefix and 400 for the fill.
    const QString longPath = QStringLiteral("/opt/") + QString(400, u'x');
    edit.SetText(longPath);
    EXPECT_EQ(edit.GetText(), longPath) << "a long folder must not come back cut short";

    CEditControl orphan(nullptr, 8);
    EXPECT_EQ(orphan.GetHandle(), nullptr);
}

TEST_F(WindowBase, CaptureCopiesTheWindowAreaIntoTheBackgroundBank)
{
    class Painted : public CWindow {
    public:
        bool create() { return CreateWindowObject({QString::fromUtf16(kPageClassName), {}, WindowStyle::Popup, false, false, {0, 0, 40, 30}, nullptr, 0}); }
        bool WindowProc(QEvent* event) override
        {
            // The picture exists only while a paint event is handled, and the window is never
            // shown, so the capture itself has to bring about the painting.
            if (event->type() != QEvent::Paint)
                return false;
            QPainter painter(GetHandle());
            painter.fillRect(0, 0, 20, 30, QColor(200, 10, 10));
            painter.fillRect(20, 0, 20, 30, QColor(10, 10, 200));
            return true;
        }
    } window;
    ASSERT_TRUE(window.create());
    CSkinImage image;
    // The area starts at x = 15 and is 10 wide, so it crosses the colour edge at x = 20. Captured
    // columns 0 to 4 are red and 5 to 9 blue; pixel (9, 3) is window pixel (24, 8).
    const QImage captured = CaptureWindow(image, window.GetHandle(), 15, 5, 10, 4, 1, 0);
    ASSERT_FALSE(captured.isNull());
    EXPECT_EQ(image.GetWidth(6), 10);
    EXPECT_EQ(image.GetHeight(6), 4);
    EXPECT_EQ(captured.pixelColor(0, 0), QColor(200, 10, 10));
    EXPECT_EQ(captured.pixelColor(9, 3), QColor(10, 10, 200));
    // A width of zero is an empty area and yields a null image.
    EXPECT_TRUE(CaptureWindow(image, window.GetHandle(), 0, 0, 0, 4, 0, 0).isNull());
}
