// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/CSDWrapper.h"
#include "platform/suite/CSDWrapperListener.h"
#include "platform/suite/DeviceChooserDlg.h"
#include "platform/suite/TitleBarHelper.h"
#include "tests/platform/connectivity/PhoneRoot.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QListWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Drives device selection against phone folders that appear and vanish on disk, and checks the
// return values, the listener events and the window title. The fixture registers a recorder and
// the title bar helper with one wrapper, so a single selection change shows up at both.
// SelectDevice(1) decides without asking, while SelectDevice(0) runs the chooser, which a test
// replaces with its own runner. Changes on disk are noticed when SelectDevice or Refresh is
// called, and the selection mode decides whether Refresh reports them.
struct RecordingListener : CCSDWrapperListener {
    void OnDeviceAttached(const QString& deviceId, const QString& model, const QString&,
                          const QString&, const QString&) override
    {
        events << QStringLiteral("attached ") + deviceId + QLatin1Char(' ') + model;
    }
    void OnUnsupportedDeviceAttached() override { events << QStringLiteral("unsupported"); }
    void OnDeviceDetached(const QString& deviceId) override
    {
        events << QStringLiteral("detached ") + deviceId;
    }
    QStringList events;
};

class DeviceSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        selection.SetSupportedDevices(QStringLiteral("KX100;KX210"));
        // Listeners are handed over by address. The wrapper is the last member and so is destroyed
        // first, while both listeners still exist.
        selection.AddListener(&listener);
        selection.AddListener(&titleBar);
        titleBar.SetWindow(&window);
        titleBar.SetApplicationName(QStringLiteral("Zintro"));
        titleBar.SetFilename(QStringLiteral("Untitled"), true);
    }

    PhoneRoot root;
    QWidget window;
    CTitleBarHelper titleBar;
    RecordingListener listener;
    CCSDWrapper selection;
};

TEST_F(DeviceSelectionTest, SilentPickTakesTheOneSupportedPhoneOnly)
{
    // Phone a-phone has index 0 and b-phone index 1, so the silent pick returns 1 even though
    // b-phone is the sole supported one. Its model matches KX210 despite the lower case and the
    // trailing newline, and is reported trimmed but otherwise as written.
    ASSERT_TRUE(root.addPhone(QStringLiteral("a-phone"), "KX50"));
    ASSERT_TRUE(root.addPhone(QStringLiteral("b-phone"), "kx210\n"));
    EXPECT_EQ(selection.GetSupportedDeviceCount(), 1);
    EXPECT_EQ(selection.SelectDevice(1), 1) << "the index among the connected phones";
    EXPECT_EQ(listener.events, QStringList{QStringLiteral("attached b-phone kx210")});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Untitled - Zintro - kx210"));

    ASSERT_TRUE(root.addPhone(QStringLiteral("c-phone"), "KX100"));
    ASSERT_TRUE(root.addPhone(QStringLiteral("d-phone"), "KX100"));
    EXPECT_EQ(selection.SelectDevice(1), 1) << "the selected phone is kept while it is there";

    // With the selected phone gone, c-phone and d-phone both match KX100. The silent pick returns
    // -1, but the loss of b-phone is still reported and its model leaves the title.
    QDir(root.phones() + QStringLiteral("/b-phone")).removeRecursively();
    EXPECT_EQ(selection.SelectDevice(1), -1) << "two supported phones: only the user can choose";
    EXPECT_EQ(listener.events.last(), QStringLiteral("detached b-phone"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Untitled - Zintro"));
}

TEST_F(DeviceSelectionTest, ChooserOffersOnlySupportedPhones)
{
    ASSERT_TRUE(root.addPhone(QStringLiteral("desk-phone"), "KX100"));
    ASSERT_TRUE(root.addPhone(QStringLiteral("old-phone"), "KX50"));
    ASSERT_TRUE(root.addPhone(QStringLiteral("pocket-phone"), "KX210"));
    window.resize(400, 300);

    int shown = 0;
    // Stands in for running the dialog and is called once per SelectDevice(0). The cast holds
    // because the wrapper passes its chooser here. The first call accepts and the second rejects,
    // which is how one runner covers both outcomes.
    selection.setChooserRunner([&](QDialog& dialog) {
        auto& chooser = static_cast<DeviceChooserDlg&>(dialog);
        ++shown;
        EXPECT_FALSE(chooser.choose(QStringLiteral("old-phone"))) << "an unsupported phone was choosable";
        EXPECT_TRUE(chooser.choose(QStringLiteral("pocket-phone")));
        chooser.adjustSize();
        EXPECT_TRUE(chooser.grab().save(testsupport::outputPath(QStringLiteral("suite/device-chooser.png"))));
        return shown == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    // The index counts unsupported phones too: desk-phone is 0, old-phone 1 and pocket-phone 2.
    EXPECT_EQ(selection.SelectDevice(0), 2);
    EXPECT_EQ(selection.selectedDevice(), QStringLiteral("pocket-phone"));
    EXPECT_EQ(listener.events, QStringList{QStringLiteral("attached pocket-phone KX210")});
    EXPECT_EQ(selection.SelectDevice(0), -1) << "cancelled";
    EXPECT_EQ(selection.selectedDevice(), QStringLiteral("pocket-phone")) << "cancel keeps the selection";
}

TEST_F(DeviceSelectionTest, ChooserWithoutPhonesSaysSoAndCannotBeAccepted)
{
    // The predicate tells which models are supported, and the flag tells whether the others are
    // hidden. Here every model would do, so the empty choice comes from the empty phone list
    // alone.
    DeviceChooserDlg chooser([](const QString&) { return true; }, false);
    chooser.setPhones({}, QString());
    EXPECT_TRUE(chooser.chosenDevice().isEmpty());
    chooser.adjustSize();
    EXPECT_TRUE(chooser.grab().save(testsupport::outputPath(QStringLiteral("suite/device-chooser-empty.png"))));

    DeviceChooserDlg hiding([](const QString& model) { return model == u"KX100"; }, true);
    hiding.setPhones({{QStringLiteral("a"), QStringLiteral("KX50")}, {QStringLiteral("b"), QStringLiteral("KX100")}},
                     QString());
    EXPECT_EQ(hiding.findChild<QListWidget*>()->count(), 1) << "unsupported phones are hidden on request";
    EXPECT_EQ(hiding.chosenDevice(), QStringLiteral("b")) << "the first phone that can be chosen is proposed";
}

TEST_F(DeviceSelectionTest, PhonesComingAndGoingReachTheListeners)
{
    // In mode 2 a Refresh reports what changed since the one before. The first finds no phones and
    // the fourth finds nothing new, so five calls give three events; old-phone stays connected but
    // is announced as unsupported just once.
    selection.SetSelectionMode(2);
    selection.Refresh();
    ASSERT_TRUE(root.addPhone(QStringLiteral("old-phone"), "KX50"));
    selection.Refresh();
    ASSERT_TRUE(root.addPhone(QStringLiteral("new-phone"), "KX100"));
    selection.Refresh();
    selection.Refresh();
    QDir(root.phones() + QStringLiteral("/new-phone")).removeRecursively();
    selection.Refresh();
    EXPECT_EQ(listener.events, (QStringList{QStringLiteral("unsupported"), QStringLiteral("attached new-phone KX100"),
                                            QStringLiteral("detached new-phone")}));

    // A second wrapper left in its initial mode sees the same phones. Neither the unsupported
    // phone already there nor the supported one added between the two calls produces an event.
    CCSDWrapper manual;
    RecordingListener quiet;
    manual.SetSupportedDevices(QStringLiteral("KX100"));
    manual.AddListener(&quiet);
    manual.Refresh();
    ASSERT_TRUE(root.addPhone(QStringLiteral("new-phone"), "KX100"));
    manual.Refresh();
    EXPECT_TRUE(quiet.events.isEmpty()) << "selection mode 0 waits to be asked";
}

} // namespace
