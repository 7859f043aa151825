// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/phone/ConnectivityLoader.h"

#include "platform/events/NamedEvent.h"
#include "platform/registry/Registry.h"
#include "tests/message/phone/Eventually.h"
#include "tests/platform/connectivity/PhoneRoot.h"
#include "tests/platform/registry/RegistryRoot.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using phonetest::eventually;

// Given as the fallback name, this makes sure that a successful load can only have come from the
// registry.
const char* const kMissingName = "libNoSuchConnectivity.so";
const std::uint32_t kOne = 1;

// Each test starts with its own registry and phone folders and one connected phone. The loaders
// are locals of the tests, so they are destroyed before the roots they work on.
class ConnectivityLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "K800")); }

    // A failed ASSERT in here leaves only this helper, not the test that called it.
    void registerLibrary(const RegValue& value)
    {
        RegKey key;
        ASSERT_EQ(RegKey::create(RegHive::LocalMachine, QStringLiteral("SOFTWARE\\Tethra\\API"), key),
                  RegResult::Success);
        ASSERT_EQ(key.setValue(QStringLiteral("SXAPI"), value), RegResult::Success);
    }
    void registerLibrary(const QString& path) { registerLibrary(RegValue::string(path)); }

    // Opens and closes a connection to the phone; 0 when both worked.
    static SxResult openAndClose(ConnectivityLoader& loader)
    {
        SxHandle connection = nullptr;
        // When opening fails there is no connection to close, so the code of the opening is handed
        // back.
        if (const SxResult opened = loader.LXOpenSX(u"phone-1", &kOne, 5, &connection); opened != SxOk)
            return opened;
        return loader.LXCloseSX(connection);
    }

    RegistryRoot registry;
    PhoneRoot phones;
};

TEST_F(ConnectivityLoaderTest, LoadsTheLibraryTheRegistryNames)
{
    // The constructor's name cannot be loaded, so the path registered here has to be the one used.
    registerLibrary(QStringLiteral(ZINTRO_CONNECTIVITY_LIBRARY));
    ConnectivityLoader loader(kMissingName);
    ASSERT_EQ(loader.SXAPI_Initialize(30, 0), SxOk);
    EXPECT_TRUE(loader.isLoaded());
    EXPECT_EQ(loader.SXGetAPIVersion(), 30);
    EXPECT_EQ(openAndClose(loader), SxOk);
    EXPECT_EQ(loader.SXAPI_Terminate(0), SxOk);
    EXPECT_FALSE(loader.isLoaded());
}

TEST_F(ConnectivityLoaderTest, FallsBackToTheLibraryByName)
{
    // None of these registry values leads to a library, so the loader's default name has to. The
    // long path is the slash plus 259 letters, 260 bytes in all.
    const struct {
        const char* name;
        RegValue value;
    } cases[] = {
        {"no value", RegValue()},
        {"path that does not load", RegValue::string(QStringLiteral("/nonexistent/libLXAPI.so"))},
        {"relative path", RegValue::string(QStringLiteral("platform/connectivity/libLXAPI.so"))},
        {"path of 260 bytes", RegValue::string(QLatin1Char('/') + QString(259, QLatin1Char('x')))},
        {"not a string", RegValue::dword(1)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The registry lives through the whole loop and each row overwrites the value of the one
        // before. The row without a value must therefore stay first.
        if (row.value.type() != RegType::None)
            registerLibrary(row.value);
        // A fresh loader for each row, so that no library loaded earlier can answer.
        ConnectivityLoader loader;
        ASSERT_EQ(loader.SXAPI_Initialize(30, 0), SxOk);
        EXPECT_EQ(openAndClose(loader), SxOk);
        EXPECT_EQ(loader.SXAPI_Terminate(0), SxOk);
    }
}

TEST_F(ConnectivityLoaderTest, ReportsAMissingLibraryAndCallsBeforeInitialisation)
{
    registerLibrary(QStringLiteral("/nonexistent/libLXAPI.so"));
    ConnectivityLoader loader(kMissingName);
    SxHandle handle = nullptr;
    SxFolderInfo info{sizeof(SxFolderInfo), 0, {}};
    // With no library loaded the loader answers these calls itself, so the null handle is never
    // looked at.
    EXPECT_EQ(loader.LXOpenSX(u"phone-1", &kOne, 5, &handle), SxNotInitialised);
    EXPECT_EQ(loader.SXGetFolderInfo(handle, &info), SxNotInitialised);
    EXPECT_EQ(loader.SXEndOperation(handle), SxNotInitialised);
    EXPECT_EQ(loader.SXAPI_Terminate(0), SxNotInitialised);

    // Both ways fail here: the registered path does not exist, and neither does the fallback name.
    EXPECT_EQ(loader.SXAPI_Initialize(30, 0), SxLibraryMissing);
    EXPECT_EQ(loader.userCount(), 0);
    EXPECT_EQ(loader.SXAPI_Terminate(0), SxNotInitialised)
        << "a failed initialisation must not count as a user";
}

TEST_F(ConnectivityLoaderTest, ReportsMissingEntryPoints)
{
    // This library can be loaded but lacks what initialisation needs, which is reported with a
    // different code than a missing file.
    registerLibrary(QStringLiteral(ZINTRO_LIBRARY_WITHOUT_ENTRY_POINTS));
    ConnectivityLoader loader(kMissingName);
    EXPECT_EQ(loader.SXAPI_Initialize(30, 0), SxEntryPointMissing);
    EXPECT_FALSE(loader.isLoaded()) << "a library that cannot be initialised stays unloaded";

    // The same loader reads the registry again at the next initialisation, so an earlier failure
    // does not stick.
    registerLibrary(QStringLiteral(ZINTRO_CONNECTIVITY_LIBRARY));
    ASSERT_EQ(loader.SXAPI_Initialize(30, 0), SxOk);
    SxHandle find = nullptr;
    // Entry points outside initialisation are missed only when called: this one is absent from a
    // library that otherwise works.
    EXPECT_EQ(loader.SXFindBegin(nullptr, 0, nullptr, &find), SxEntryPointMissing);
    EXPECT_EQ(loader.SXGetAPIVersion(), 30) << "a missing entry point leaves the library loaded";
    EXPECT_EQ(loader.SXAPI_Terminate(0), SxOk);
}

TEST_F(ConnectivityLoaderTest, PassesTheLibrarysFailuresThrough)
{
    ConnectivityLoader loader;
    // The library itself refuses version 31. The loader passes its code on and unloads, which
    // leaves it free to try again with 30 below.
    EXPECT_EQ(loader.SXAPI_Initialize(31, 0), sxerror::kInvalidArgument);
    EXPECT_FALSE(loader.isLoaded());
    ASSERT_EQ(loader.SXAPI_Initialize(30, 0), SxOk);
    SxHandle connection = nullptr;
    // Only phone-1 was added, so the library finds no such device; the code comes from it and not
    // from the loader.
    EXPECT_EQ(loader.LXOpenSX(u"other-phone", &kOne, 5, &connection), sxerror::kNoDevice);
    EXPECT_EQ(loader.SXAPI_Terminate(0), SxOk);
}

TEST_F(ConnectivityLoaderTest, CountsUsersAndStopsWatchingWithTheLast)
{
    // Linux lists one directory per thread of the process here, which makes a leftover watcher
    // visible from outside the loader.
    const auto threadCount = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    // Counted before the loader exists, so its watcher is not part of the number.
    const qsizetype threadsBefore = threadCount();
    ConnectivityLoader loader;
    ASSERT_EQ(loader.SXAPI_Initialize(30, 0), SxOk);
    // The second call adds a user to the library already loaded, and each user needs a termination
    // of its own.
    ASSERT_EQ(loader.SXAPI_Initialize(30, 0), SxOk);
    EXPECT_EQ(loader.SXAPI_Terminate(0), SxOk);
    EXPECT_TRUE(loader.isLoaded()) << "one user is left";
    EXPECT_EQ(openAndClose(loader), SxOk);
    EXPECT_EQ(loader.SXAPI_Terminate(0), SxOk);
    EXPECT_FALSE(loader.isLoaded());
    // A termination too many is refused once the count is at zero.
    EXPECT_EQ(loader.SXAPI_Terminate(0), SxNotInitialised);

    // Other threads of the process may end meanwhile, never start: the count may only fall.
    EXPECT_TRUE(eventually([&] { return threadCount() <= threadsBefore; }))
        << "a watcher still runs after the last termination";
    // A running watcher resets the event after acting on it, as
    // UnloadsAndReloadsWhenTheProductSaysSo shows. With none left, the event stays set.
    const NamedEvent removal(ConnectivityLoader::kRemovalEventName);
    ASSERT_TRUE(removal.set());
    EXPECT_TRUE(removal.isSet());
}

TEST_F(ConnectivityLoaderTest, UnloadsAndReloadsWhenTheProductSaysSo)
{
    ConnectivityLoader loader;
    ASSERT_EQ(loader.SXAPI_Initialize(30, 0), SxOk);
    const NamedEvent removal(ConnectivityLoader::kRemovalEventName);
    const NamedEvent comeback(ConnectivityLoader::kReturnEventName);

    // The loader's watcher acts on another thread, so the effects of the event are polled for.
    ASSERT_TRUE(removal.set());
    ASSERT_TRUE(eventually([&] { return !loader.isLoaded(); })) << "the removal event was missed";
    // Polled separately from the unload, so neither order of unloading and resetting is assumed.
    EXPECT_TRUE(eventually([&] { return !removal.isSet(); })) << "the removal event was not reset";
    SxHandle connection = nullptr;
    EXPECT_EQ(loader.LXOpenSX(u"phone-1", &kOne, 5, &connection), SxNotInitialised);
    // The kept count is what lets the return event bring the library back without a new
    // SXAPI_Initialize from the user.
    EXPECT_EQ(loader.userCount(), 1) << "unloading keeps the users";

    ASSERT_TRUE(comeback.set());
    ASSERT_TRUE(eventually([&] { return loader.isLoaded(); })) << "the return event was missed";
    EXPECT_TRUE(eventually([&] { return !comeback.isSet(); })) << "the return event was not reset";
    // The library only opens connections once it was initialised again.
    EXPECT_EQ(openAndClose(loader), SxOk);

    // One termination is enough for the one initialisation; the reload added no user.
    EXPECT_EQ(loader.SXAPI_Terminate(0), SxOk);
    EXPECT_FALSE(loader.isLoaded());
}

TEST_F(ConnectivityLoaderTest, NoCallRacesAnUnload)
{
    ConnectivityLoader loader;
    ASSERT_EQ(loader.SXAPI_Initialize(30, 0), SxOk);
    const NamedEvent removal(ConnectivityLoader::kRemovalEventName);
    const NamedEvent comeback(ConnectivityLoader::kReturnEventName);

    // Shared by the three callers and the test's own thread, hence atomic.
    std::atomic<bool> done{false};
    std::atomic<int> unexpected{0};
    std::atomic<int> succeeded{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i) {
        callers.emplace_back([&] {
            while (!done) {
                // Between the library's termination and its reload only the loader's own code may
                // answer; the library's "not initialised" means a call slipped in between.
                SxHandle connection = nullptr;
                // Two answers are fine: success while the library is loaded, and the loader's
                // SxNotInitialised while it is not. Any other code counts as unexpected.
                const SxResult result = loader.LXOpenSX(u"phone-1", &kOne, 5, &connection);
                if (result == SxOk)
                    ++succeeded;
                else if (result != SxNotInitialised)
                    ++unexpected;
                // An unload in between takes the connection with it, so this may fail.
                if (result == SxOk)
                    loader.LXCloseSX(connection);
            }
        });
    }
    // Each round waits for the state to change before setting the next event, so every removal
    // meets a loaded library and every return an unloaded one.
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(removal.set());
        ASSERT_TRUE(eventually([&] { return !loader.isLoaded(); }));
        ASSERT_TRUE(comeback.set());
        ASSERT_TRUE(eventually([&] { return loader.isLoaded(); }));
    }
    // The callers have to be joined before the counters are judged and before the last
    // termination, since they use the loader until they see the flag.
    done = true;
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(unexpected, 0);
    // Without one success the callers would never have met a loaded library, and the check above
    // would prove nothing.
    EXPECT_GT(succeeded, 0);
    EXPECT_EQ(loader.SXAPI_Terminate(0), SxOk);
}

} // namespace
