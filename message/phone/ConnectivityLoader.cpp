// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/phone/ConnectivityLoader.h"

#include "platform/events/NamedEvent.h"
#include "platform/registry/Registry.h"

#include <chrono>
#include <future>

#include <dlfcn.h>

namespace {

// Loads a shared library at run time, counts its users and forwards calls to its exported
// functions by name. SXAPI_Initialize loads the library for the first user and starts a watcher
// thread; the last SXAPI_Terminate unloads it and stops that thread. Between the two, the watcher
// unloads the library on a removal event and loads it again on a return event, without changing
// the user count. The mutex m_lock guards the module, the count and the watcher, and is held
// during each forwarded call, so the library cannot be unloaded under a running call. It must be
// released before a watcher is waited for.
const QString kApiKey = QStringLiteral("SOFTWARE\\Tethra\\API\\");
const QString kApiValue = QStringLiteral("SXAPI");
// The value is read into a buffer of this many bytes; a longer one counts as missing.
constexpr qsizetype kMaxPathBytes = 260;

// The library path that the registry gives, or an empty text.
std::string registeredLibraryPath()
{
    RegKey key;
    QString text;
    // The value is queried only once the key is open; a failure of either step means no registered
    // path, and the default library name is used.
    if (RegKey::open(RegHive::LocalMachine, kApiKey, key) != RegResult::Success
        || key.queryString(kApiValue, text) != RegResult::Success)
        return {};
    const QByteArray path = text.toLocal8Bit();
    // Only a full path: a bare name or a relative one would be looked up in folders that the
    // registry's writer does not choose (the search path, the working folder).
    if (path.size() >= kMaxPathBytes || !path.startsWith('/'))
        return {};
    return path.toStdString();
}

} // namespace

// State of one watcher thread. The thread holds a pointer to stop, so this object must stay at its
// address until the thread has ended; keeping it behind a unique_ptr lets ownership move without
// moving the event.
struct ConnectivityLoader::Watcher {
    ManualEvent stop;
    // Allows a wait with a time limit, which joining a std::thread does not offer.
    std::future<void> finished;
    std::thread thread;
};

void ConnectivityLoader::ModuleCloser::operator()(void* module) const
{
    ::dlclose(module);
}

// Only stores the fallback name; nothing is loaded until SXAPI_Initialize.
ConnectivityLoader::ConnectivityLoader(std::string libraryName)
    : m_libraryName(std::move(libraryName))
{
}

ConnectivityLoader::~ConnectivityLoader()
{
    std::unique_lock guard(m_lock);
    std::unique_ptr<Watcher> watcher = std::move(m_watcher);
    // The watcher takes m_lock to handle an event, so joining it with the lock held could block
    // forever.
    guard.unlock();
    if (watcher) {
        watcher->stop.set();
        watcher->thread.join();
    }
    // These threads were told to stop earlier but did not end in time; here they are joined
    // without a limit, since they still use this object.
    for (const std::unique_ptr<Watcher>& abandoned : m_abandoned)
        abandoned->thread.join();
    guard.lock();
    // Runs after all watcher threads have ended, so none can load the library again. It unloads
    // even if users are still counted.
    if (m_module)
        unloadLibrary(0);
}

ConnectivityLoader& ConnectivityLoader::instance()
{
    static ConnectivityLoader loader;
    return loader;
}

bool ConnectivityLoader::isLoaded() const
{
    const std::lock_guard guard(m_lock);
    return m_module != nullptr;
}

int ConnectivityLoader::userCount() const
{
    const std::lock_guard guard(m_lock);
    // Can be above zero while isLoaded is false, namely after a removal event.
    return m_userCount;
}

// Gives null both without a module and for a missing symbol. The caller must hold m_lock, and Fn
// must match the real signature, because dlsym returns an untyped address.
template <typename Fn>
Fn* ConnectivityLoader::resolve(const char* name) const
{
    return m_module ? reinterpret_cast<Fn*>(::dlsym(m_module.get(), name)) : nullptr;
}

// Common path of the forwarding methods. The symbol is looked up anew each time, so no address
// from before a reload is ever used.
template <typename Fn, typename... Args>
SxResult ConnectivityLoader::call(const char* name, Args... args)
{
    const std::lock_guard guard(m_lock);
    if (!m_module)
        return SxNotInitialised;
    Fn* entry = resolve<Fn>(name);
    if (!entry)
        return SxEntryPointMissing;
    return entry(args...);
}

// Tries the registered path first and falls back to the default name if there is none or it fails
// to open. Call it with m_lock held and no module loaded.
SxResult ConnectivityLoader::LoadSXApiLibrary()
{
    // RTLD_NOW makes unresolved functions fail here rather than at a later call, and RTLD_LOCAL
    // keeps the library's symbols away from other libraries.
    if (const std::string path = registeredLibraryPath(); !path.empty())
        m_module.reset(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!m_module)
        m_module.reset(::dlopen(m_libraryName.c_str(), RTLD_NOW | RTLD_LOCAL));
    return m_module ? SxOk : SxLibraryMissing;
}

// Expects m_lock to be held and leaves the user count alone, so that the watcher can use it while
// users remain.
void ConnectivityLoader::unloadLibrary(std::uint32_t parameter)
{
    // Looked up before the move, since resolve reads m_module.
    SxApiTerminateFn* terminate = resolve<SxApiTerminateFn>("SXAPI_Terminate");
    // The local owner closes the library when the function returns, after terminate has run;
    // closing it earlier would leave terminate pointing at unmapped code.
    Module module = std::move(m_module);
    if (terminate)
        terminate(parameter);
}

SxResult ConnectivityLoader::SXAPI_Initialize(std::uint32_t version, std::uint32_t parameter)
{
    std::unique_lock guard(m_lock);
    // With the library already loaded, a further user is only counted; its version and parameter
    // are not passed on.
    if (m_module) {
        ++m_userCount;
        return SxOk;
    }
    if (const SxResult loaded = LoadSXApiLibrary(); loaded != SxOk)
        return loaded;
    SxApiInitializeFn* initialize = resolve<SxApiInitializeFn>("SXAPI_Initialize");
    if (!initialize) {
        // Closes the library again, so a failed start leaves no module, no extra user and no new
        // watcher.
        m_module.reset();
        return SxEntryPointMissing;
    }
    // Kept for the watcher, which initializes with the same version after a reload.
    m_savedVersion = version;
    // Only negative results are failures; zero and positive ones count as success.
    if (const SxResult result = initialize(version, parameter); result < 0) {
        m_module.reset();
        return result;
    }
    ++m_userCount;
    // An old watcher exists here if a removal event had unloaded the library while users remained.
    std::unique_ptr<Watcher> old = replaceWatcher(true);
    // stopWatcher waits for a thread that may itself need m_lock, and may take the lock on its
    // own.
    guard.unlock();
    stopWatcher(std::move(old));
    return SxOk;
}

SxResult ConnectivityLoader::SXAPI_Terminate(std::uint32_t parameter)
{
    std::unique_lock guard(m_lock);
    if (m_userCount == 0)
        return SxNotInitialised;
    // After two initializations, the first call lowers the count from 2 to 1 and returns; the
    // second reaches 0 and unloads.
    if (--m_userCount > 0)
        return SxOk;
    // The module may already be gone after a removal event, but the watcher still has to be
    // stopped.
    if (m_module)
        unloadLibrary(parameter);
    std::unique_ptr<Watcher> old = replaceWatcher(false);
    guard.unlock();
    stopWatcher(std::move(old));
    return SxOk;
}

// Swaps the watcher with m_lock held and returns the old one still running. The caller must pass
// it to stopWatcher after unlocking, since destroying a joinable std::thread ends the program.
std::unique_ptr<ConnectivityLoader::Watcher> ConnectivityLoader::replaceWatcher(bool startNew)
{
    std::unique_ptr<Watcher> old = std::move(m_watcher);
    if (startNew) {
        auto watcher = std::make_unique<Watcher>();
        std::promise<void> finished;
        watcher->finished = finished.get_future();
        // The lambda owns the promise and fulfils it as its last step, so a ready future means
        // that the join will be brief.
        watcher->thread = std::thread([this, stop = &watcher->stop, done = std::move(finished)]() mutable {
            watch(*stop);
            done.set_value();
        });
        m_watcher = std::move(watcher);
    }
    return old;
}

// Call without m_lock. Waits at most kWatcherStopMs, so a watcher stuck in a slow library call
// does not hold up the caller for longer.
void ConnectivityLoader::stopWatcher(std::unique_ptr<Watcher> watcher)
{
    if (!watcher)
        return;
    watcher->stop.set();
    if (watcher->finished.wait_for(std::chrono::milliseconds(kWatcherStopMs))
        == std::future_status::ready) {
        watcher->thread.join();
        return;
    }
    // The thread still uses its stop event, so both are kept until the loader goes away.
    const std::lock_guard guard(m_lock);
    m_abandoned.push_back(std::move(watcher));
}

// Body of the watcher thread. If any event is invalid it returns at once, and the library then
// stays loaded until it is terminated.
void ConnectivityLoader::watch(const ManualEvent& stop)
{
    const NamedEvent removal(kRemovalEventName);
    const NamedEvent comeback(kReturnEventName);
    if (!stop.isValid() || !removal.isValid() || !comeback.isValid())
        return;
    for (;;) {
        // The result follows the order of the list: 1 is the removal event and 2 the return event.
        switch (waitForAny(stop, {&removal, &comeback})) {
        case 1: {
            std::unique_lock guard(m_lock);
            if (m_module)
                unloadLibrary(0);
            guard.unlock();
            // Cleared after handling, so that the next wait does not report the same signal. If
            // clearing fails, the thread ends instead of repeating the work endlessly.
            if (!removal.reset())
                return;
            break;
        }
        case 2: {
            std::unique_lock guard(m_lock);
            // Skipped when a module is present, for example because a new user initialized the
            // library before this event was handled.
            if (!m_module && LoadSXApiLibrary() == SxOk) {
                if (SxApiInitializeFn* initialize = resolve<SxApiInitializeFn>("SXAPI_Initialize"))
                    initialize(m_savedVersion, 0);
            }
            guard.unlock();
            if (!comeback.reset())
                return;
            break;
        }
        default: // the stop event, or a wait that failed
            return;
        }
    }
}

// This and the methods below pass their arguments through unchanged. They return SxNotInitialised
// with no library loaded, SxEntryPointMissing if the export is absent, and otherwise the library's
// own result. The text must match the exported name exactly.
SxResult ConnectivityLoader::SXGetAPIVersion()
{
    return call<SxGetApiVersionFn>("SXGetAPIVersion");
}

// If the call never reaches the library, the handle behind connection is not written, so check the
// result before using it.
SxResult ConnectivityLoader::LXOpenSX(const char16_t* deviceId, const std::uint32_t* options, std::uint32_t mode, SxHandle* connection)
{
    return call<LxOpenSxFn>("LXOpenSX", deviceId, options, mode, connection);
}

// After a removal event this returns SxNotInitialised, and the library does not see the handle.
SxResult ConnectivityLoader::LXCloseSX(SxHandle connection)
{
    return call<LxCloseSxFn>("LXCloseSX", connection);
}

SxResult ConnectivityLoader::SXGetFolderInfo(SxHandle connection, SxFolderInfo* info)
{
    return call<SxGetFolderInfoFn>("SXGetFolderInfo", connection, info);
}

SxResult ConnectivityLoader::SXFreeFolderInfoStructure(SxFolderInfo* info)
{
    return call<SxFreeFolderInfoStructureFn>("SXFreeFolderInfoStructure", info);
}

SxResult ConnectivityLoader::SXGetIDList(SxHandle connection, std::uint32_t folderKind, std::uint32_t parameter, SxList* list)
{
    return call<SxGetIdListFn>("SXGetIDList", connection, folderKind, parameter, list);
}

SxResult ConnectivityLoader::SXFreeIdListStructure(SxList* list)
{
    return call<SxFreeIdListStructureFn>("SXFreeIdListStructure", list);
}

// Takes a connection and gives an operation handle through the pointer; the item and field methods
// below take that handle, not the connection.
SxResult ConnectivityLoader::SXBeginOperation(SxHandle connection, std::uint32_t parameter, SxHandle* operation)
{
    return call<SxBeginOperationFn>("SXBeginOperation", connection, parameter, operation);
}

SxResult ConnectivityLoader::SXReadItem(SxHandle operation, const SxItem* item, std::uint32_t a, std::uint32_t b, SxItemData* data)
{
    return call<SxReadItemFn>("SXReadItem", operation, item, a, b, data);
}

SxResult ConnectivityLoader::SXWriteItem(SxHandle operation, const SxItem* target, std::uint32_t a, std::uint32_t b, const SxItemData* data)
{
    return call<SxWriteItemFn>("SXWriteItem", operation, target, a, b, data);
}

SxResult ConnectivityLoader::SXDeleteItem(SxHandle operation, const SxItem* item, std::uint32_t a)
{
    return call<SxDeleteItemFn>("SXDeleteItem", operation, item, a);
}

SxResult ConnectivityLoader::SXWriteField(SxHandle operation, const SxItem* item, std::uint32_t field, const void* value)
{
    return call<SxWriteFieldFn>("SXWriteField", operation, item, field, value);
}

SxResult ConnectivityLoader::SXDeleteField(SxHandle operation, const SxItem* item, std::uint32_t field, std::uint32_t a)
{
    return call<SxDeleteFieldFn>("SXDeleteField", operation, item, field, a);
}

SxResult ConnectivityLoader::SXCommitOperations(SxHandle operation, SxList* results)
{
    return call<SxCommitOperationsFn>("SXCommitOperations", operation, results);
}

SxResult ConnectivityLoader::SXEndOperation(SxHandle operation)
{
    return call<SxEndOperationFn>("SXEndOperation", operation);
}

// Takes a connection, unlike SXReadItem, which fills the same structure type through an operation
// handle.
SxResult ConnectivityLoader::SXFreeItemData(SxHandle connection, std::uint32_t a, SxItemData* data)
{
    return call<SxFreeItemDataFn>("SXFreeItemData", connection, a, data);
}

// The four registration methods share one function type and differ only in the exported name, so a
// mixed-up name would still compile.
SxResult ConnectivityLoader::SXRegisterNotifyCallback(SxHandle connection, void* callback, void* context)
{
    return call<SxRegisterCallbackFn>("SXRegisterNotifyCallback", connection, callback, context);
}

SxResult ConnectivityLoader::SXRegisterOperationCallback(SxHandle connection, void* callback, void* context)
{
    return call<SxRegisterCallbackFn>("SXRegisterOperationCallback", connection, callback, context);
}

SxResult ConnectivityLoader::SXRegisterNotifyIF(SxHandle connection, void* callback, void* context)
{
    return call<SxRegisterCallbackFn>("SXRegisterNotifyIF", connection, callback, context);
}

SxResult ConnectivityLoader::SXRegisterOperationNotifyIF(SxHandle connection, void* callback, void* context)
{
    return call<SxRegisterCallbackFn>("SXRegisterOperationNotifyIF", connection, callback, context);
}

// The handle written through find is the one that SXFindNext and SXFindEnd take by value.
SxResult ConnectivityLoader::SXFindBegin(SxHandle connection, std::uint32_t a, const void* criteria, SxHandle* find)
{
    return call<SxFindBeginFn>("SXFindBegin", connection, a, criteria, find);
}

SxResult ConnectivityLoader::SXFindNext(SxHandle find, std::uint32_t a, SxItem* item)
{
    return call<SxFindNextFn>("SXFindNext", find, a, item);
}

SxResult ConnectivityLoader::SXFindEnd(SxHandle find)
{
    return call<SxFindEndFn>("SXFindEnd", find);
}

SxResult ConnectivityLoader::SXGetFolderPath(SxHandle connection, std::uint32_t folderId, char16_t* path)
{
    return call<SxGetFolderPathFn>("SXGetFolderPath", connection, folderId, path);
}

// Folders are created by path but deleted by number; folderId receives that number and stays
// unwritten if the library is not reached.
SxResult ConnectivityLoader::SXCreateFolder(SxHandle connection, const char16_t* path, std::uint32_t* folderId)
{
    return call<SxCreateFolderFn>("SXCreateFolder", connection, path, folderId);
}

SxResult ConnectivityLoader::SXDeleteFolder(SxHandle connection, std::uint32_t folderId)
{
    return call<SxDeleteFolderFn>("SXDeleteFolder", connection, folderId);
}
