// SPDX-License-Identifier: GPL-3.0-or-later
// The entry points of the content-access library. Only the calls that the composer makes so far
// are exported; a missing one is what the composer's loader reports as a missing entry point.
#include "platform/connectivity/SxApi.h"

#include "platform/connectivity/internal/PhoneStore.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#define SX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr SxResult kApiVersion = 30;

struct Connection {
    QString phone;
};

struct PendingWrite {
    std::uint32_t kind;
    std::uint32_t folderId;
    QByteArray bytes;
};

struct Operation {
    Connection* connection;
    std::vector<PendingWrite> writes;
};

// The library's own state, shared by every caller in the process.
struct Library {
    std::mutex lock;
    int users = 0;
    std::set<std::unique_ptr<Connection>> connections;
    std::set<std::unique_ptr<Operation>> operations;
};

Library& library()
{
    static Library instance;
    return instance;
}

template <typename T>
T* find(const std::set<std::unique_ptr<T>>& handles, SxHandle handle)
{
    for (const auto& owned : handles) {
        if (owned.get() == handle)
            return owned.get();
    }
    return nullptr;
}

template <typename T>
void erase(std::set<std::unique_ptr<T>>& handles, T* handle)
{
    std::erase_if(handles, [handle](const auto& owned) { return owned.get() == handle; });
}

std::uint8_t* idBytes(std::uint64_t id)
{
    auto* bytes = new std::uint8_t[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(id >> (8 * (7 - i)));
    return bytes;
}

} // namespace

SX_EXPORT SxResult SXAPI_Initialize(std::uint32_t version, std::uint32_t /*parameter*/)
{
    if (version == 0 || version > static_cast<std::uint32_t>(kApiVersion))
        return sxerror::kInvalidArgument;
    const std::lock_guard guard(library().lock);
    ++library().users;
    return 0;
}

SX_EXPORT SxResult SXAPI_Terminate(std::uint32_t /*parameter*/)
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    if (lib.users == 0)
        return sxerror::kNotInitialised;
    if (--lib.users == 0) {
        lib.operations.clear();
        lib.connections.clear();
    }
    return 0;
}

SX_EXPORT SxResult SXGetAPIVersion()
{
    return kApiVersion;
}

SX_EXPORT SxResult LXOpenSX(const char16_t* deviceId, const std::uint32_t* /*options*/,
                            std::uint32_t /*mode*/, SxHandle* connection)
{
    if (!deviceId || !connection)
        return sxerror::kInvalidArgument;
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    if (lib.users == 0)
        return sxerror::kNotInitialised;
    const auto phone = phonestore::phoneFolder(QString::fromUtf16(deviceId));
    if (!phone)
        return sxerror::kNoDevice;
    auto opened = std::make_unique<Connection>(Connection{*phone});
    *connection = opened.get();
    lib.connections.insert(std::move(opened));
    return 0;
}

SX_EXPORT SxResult LXCloseSX(SxHandle connection)
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    Connection* open = find(lib.connections, connection);
    if (!open)
        return sxerror::kInvalidHandle;
    std::erase_if(lib.operations, [open](const auto& op) { return op->connection == open; });
    erase(lib.connections, open);
    return 0;
}

SX_EXPORT SxResult SXGetFolderInfo(SxHandle connection, SxFolderInfo* info)
{
    if (!info || info->size != sizeof(SxFolderInfo))
        return sxerror::kInvalidArgument;
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    const Connection* open = find(lib.connections, connection);
    if (!open)
        return sxerror::kInvalidHandle;
    *info = SxFolderInfo{sizeof(SxFolderInfo), phonestore::folderCount(open->phone), {}};
    return 0;
}

SX_EXPORT SxResult SXFreeFolderInfoStructure(SxFolderInfo* info)
{
    return info && info->size == sizeof(SxFolderInfo) ? 0 : sxerror::kInvalidArgument;
}

SX_EXPORT SxResult SXBeginOperation(SxHandle connection, std::uint32_t /*parameter*/,
                                    SxHandle* operation)
{
    if (!operation)
        return sxerror::kInvalidArgument;
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    Connection* open = find(lib.connections, connection);
    if (!open)
        return sxerror::kInvalidHandle;
    auto begun = std::make_unique<Operation>(Operation{open, {}});
    *operation = begun.get();
    lib.operations.insert(std::move(begun));
    return 0;
}

SX_EXPORT SxResult SXWriteItem(SxHandle operation, const SxItem* target, std::uint32_t /*a*/,
                               std::uint32_t /*b*/, const SxItemData* data)
{
    if (!target || target->size != sizeof(SxItem) || !data || data->size != sizeof(SxItemData)
        || !data->writing || (data->dataLength > 0 && !data->data))
        return sxerror::kInvalidArgument;
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    Operation* op = find(lib.operations, operation);
    if (!op)
        return sxerror::kInvalidHandle;
    op->writes.push_back({target->folderKind, target->folderId,
                          QByteArray(reinterpret_cast<const char*>(data->data),
                                     static_cast<qsizetype>(data->dataLength))});
    return 0;
}

SX_EXPORT SxResult SXCommitOperations(SxHandle operation, SxList* results)
{
    if (!results || results->size != sizeof(SxList))
        return sxerror::kInvalidArgument;
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    Operation* op = find(lib.operations, operation);
    if (!op)
        return sxerror::kInvalidHandle;
    auto* items = new SxItem[op->writes.size()];
    std::uint32_t count = 0;
    for (const PendingWrite& write : op->writes) {
        const auto id = phonestore::addItem(op->connection->phone, write.kind, write.folderId, write.bytes);
        items[count++] = SxItem{sizeof(SxItem), write.kind, write.folderId, id ? 8u : 0u,
                                id ? idBytes(*id) : nullptr,
                                id ? 0u : static_cast<std::uint32_t>(sxerror::kWriteFailed)};
    }
    op->writes.clear();
    *results = SxList{sizeof(SxList), count, items};
    return 0;
}

SX_EXPORT SxResult SXFreeIdListStructure(SxList* list)
{
    if (!list || list->size != sizeof(SxList))
        return sxerror::kInvalidArgument;
    for (std::uint32_t i = 0; i < list->count; ++i)
        delete[] list->items[i].id;
    delete[] list->items;
    *list = SxList{sizeof(SxList), 0, nullptr};
    return 0;
}

SX_EXPORT SxResult SXEndOperation(SxHandle operation)
{
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    Operation* op = find(lib.operations, operation);
    if (!op)
        return sxerror::kInvalidHandle;
    erase(lib.operations, op);
    return 0;
}
