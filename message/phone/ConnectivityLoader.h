// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/connectivity/SxApi.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ManualEvent;

// Status codes of the loader. The library's own failures (negative) pass through unchanged.
enum SxStatus : SxResult {
    SxOk = 0,
    SxNotInitialised = static_cast<SxResult>(0x80100004u),
    SxLibraryMissing = static_cast<SxResult>(0x80100100u),
    SxEntryPointMissing = static_cast<SxResult>(0x80100101u),
};

// Loads the connectivity product's content-access library at run time and passes every call to it.
//
// Location: the absolute path in the machine registry value "SXAPI" under "SOFTWARE\Tethra\API\",
// else the library by name through the dynamic linker's search order.
//
// Each wrapper gives SxNotInitialised while no library is loaded, resolves its entry point by name
// on every call (SxEntryPointMissing when absent) and otherwise gives the entry point's result.
// SXAPI_Initialize and SXAPI_Terminate count the users; the first successful initialisation starts
// a watcher thread that unloads the library when the product sets the named removal event and
// loads and initialises it again (with the version last passed) when it sets the return event.
//
// Thread use: any thread. One lock guards the loader's state and is held around every call into
// the library and around loading and unloading it, so the library is never freed while one of its
// entry points runs. The library must not call back into the loader.
class ConnectivityLoader {
public:
    static constexpr const char* kLibraryName = "libLXAPI.so";
    static constexpr const char* kRemovalEventName = "Global\\9D14093C-8B2C-49aa-A328-35C1BDB2BC15";
    static constexpr const char* kReturnEventName = "Global\\8427ACED-9495-4cb7-A13D-B98012DF6654";
    // How long initialisation and termination wait for a stopping watcher.
    static constexpr int kWatcherStopMs = 1000;

    // `libraryName`: the library loaded when the registry names none that loads.
    explicit ConnectivityLoader(std::string libraryName = kLibraryName);
    ~ConnectivityLoader();
    ConnectivityLoader(const ConnectivityLoader&) = delete;
    ConnectivityLoader& operator=(const ConnectivityLoader&) = delete;

    // The composer's one loader.
    static ConnectivityLoader& instance();

    bool isLoaded() const;
    int userCount() const;

    SxResult SXAPI_Initialize(std::uint32_t version, std::uint32_t parameter);
    SxResult SXAPI_Terminate(std::uint32_t parameter);

    SxResult SXGetAPIVersion();
    SxResult LXOpenSX(const char16_t* deviceId, const std::uint32_t* options, std::uint32_t mode,
                      SxHandle* connection);
    SxResult LXCloseSX(SxHandle connection);
    SxResult SXGetFolderInfo(SxHandle connection, SxFolderInfo* info);
    SxResult SXFreeFolderInfoStructure(SxFolderInfo* info);
    SxResult SXGetIDList(SxHandle connection, std::uint32_t folderKind, std::uint32_t parameter,
                         SxList* list);
    SxResult SXFreeIdListStructure(SxList* list);
    SxResult SXBeginOperation(SxHandle connection, std::uint32_t parameter, SxHandle* operation);
    SxResult SXReadItem(SxHandle operation, const SxItem* item, std::uint32_t a, std::uint32_t b,
                        SxItemData* data);
    SxResult SXWriteItem(SxHandle operation, const SxItem* target, std::uint32_t a,
                         std::uint32_t b, const SxItemData* data);
    SxResult SXDeleteItem(SxHandle operation, const SxItem* item, std::uint32_t a);
    SxResult SXWriteField(SxHandle operation, const SxItem* item, std::uint32_t field,
                          const void* value);
    SxResult SXDeleteField(SxHandle operation, const SxItem* item, std::uint32_t field,
                           std::uint32_t a);
    SxResult SXCommitOperations(SxHandle operation, SxList* results);
    SxResult SXEndOperation(SxHandle operation);
    SxResult SXFreeItemData(SxHandle connection, std::uint32_t a, SxItemData* data);
    SxResult SXRegisterNotifyCallback(SxHandle connection, void* callback, void* context);
    SxResult SXRegisterOperationCallback(SxHandle connection, void* callback, void* context);
    SxResult SXRegisterNotifyIF(SxHandle connection, void* callback, void* context);
    SxResult SXRegisterOperationNotifyIF(SxHandle connection, void* callback, void* context);
    SxResult SXFindBegin(SxHandle connection, std::uint32_t a, const void* criteria,
                         SxHandle* find);
    SxResult SXFindNext(SxHandle find, std::uint32_t a, SxItem* item);
    SxResult SXFindEnd(SxHandle find);
    SxResult SXGetFolderPath(SxHandle connection, std::uint32_t folderId, char16_t* path);
    SxResult SXCreateFolder(SxHandle connection, const char16_t* path, std::uint32_t* folderId);
    SxResult SXDeleteFolder(SxHandle connection, std::uint32_t folderId);

private:
    struct ModuleCloser {
        void operator()(void* module) const;
    };
    using Module = std::unique_ptr<void, ModuleCloser>;
    struct Watcher;

    template <typename Fn, typename... Args>
    SxResult call(const char* name, Args... args);
    template <typename Fn>
    Fn* resolve(const char* name) const;

    // These run with m_lock held.
    SxResult LoadSXApiLibrary();
    void unloadLibrary(std::uint32_t parameter);
    std::unique_ptr<Watcher> replaceWatcher(bool startNew);

    void stopWatcher(std::unique_ptr<Watcher> watcher);
    void watch(const ManualEvent& stop);

    const std::string m_libraryName;
    mutable std::mutex m_lock;
    Module m_module;
    std::uint32_t m_savedVersion = 0;
    int m_userCount = 0;
    std::unique_ptr<Watcher> m_watcher;
    // Watchers that did not stop in time; joined when the loader goes away.
    std::vector<std::unique_ptr<Watcher>> m_abandoned;
};
