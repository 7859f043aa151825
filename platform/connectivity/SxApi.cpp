// SPDX-License-Identifier: GPL-3.0-or-later
// The entry points of the content-access library. Only the calls that the composer makes are
// exported; a missing one is what the composer's loader reports as a missing entry point.
#include "platform/connectivity/SxApi.h"

#include "platform/connectivity/internal/PhoneStore.h"
#include "platform/phones/PhoneFolders.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// Gives callers opaque handles to a phone's folder and to operations on it, and moves items in and
// out through phonestore. The order of calls is initialise, open a connection, begin an operation,
// read or queue writes, commit, end, close, terminate. One process-wide Library behind one mutex
// owns the handle objects, and a handle is valid only while its address is found there. Item lists
// and item bytes are allocated here and go back through their matching free calls.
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
    // Not owned; LXCloseSX removes a connection's operations before the connection, so this does
    // not dangle.
    Connection* connection;
    std::vector<PendingWrite> writes;
};

// The library's own state, shared by every caller in the process.
struct Library {
    // Guards every field below.
    std::mutex lock;
    // SXAPI_Initialize calls not yet matched by SXAPI_Terminate; back at zero, all handles and
    // item data are dropped.
    int users = 0;
    std::set<std::unique_ptr<Connection>> connections;
    std::set<std::unique_ptr<Operation>> operations;
    // Data of items read, until SXFreeItemData.
    std::map<const std::uint8_t*, std::unique_ptr<std::uint8_t[]>> itemData;
};

Library& library()
{
    static Library instance;
    return instance;
}

// Compares addresses only and never dereferences `handle`, so a stale or foreign pointer can be
// looked up. The scan is linear because the set is keyed by unique_ptr, not by raw pointer.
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

// Runs `body(lib, object)` under the library's lock for the object that `handle` names among
// `handles`; a handle the library did not hand out, or has freed, never reaches `body`.
template <typename T, typename Body>
SxResult withHandle(std::set<std::unique_ptr<T>> Library::*handles, SxHandle handle, Body body)
{
    // The lock is held until `body` returns and is not recursive, so a body must not call an entry
    // point that takes it again.
    Library& lib = library();
    const std::lock_guard guard(lib.lock);
    T* found = find(lib.*handles, handle);
    return found ? body(lib, *found) : sxerror::kInvalidHandle;
}

constexpr std::uint32_t kIdBytes = 8;

// Item ids travel as 8 bytes, most significant first.
std::uint8_t* idBytes(std::uint64_t id)
{
    // The array passes to the list entry that holds it, and SXFreeIdListStructure deletes it. The
    // first byte is shifted by 56 and the last by 0: id 0x0102 becomes six zero bytes, then 01 02.
    auto* bytes = new std::uint8_t[kIdBytes];
    for (std::uint32_t i = 0; i < kIdBytes; ++i)
        bytes[i] = static_cast<std::uint8_t>(id >> (8 * (kIdBytes - 1 - i)));
    return bytes;
}

std::uint64_t idFromBytes(const std::uint8_t* bytes)
{
    std::uint64_t id = 0;
    for (std::uint32_t i = 0; i < kIdBytes; ++i)
        id = (id << 8) | bytes[i];
    return id;
}

// A list the caller frees with SXFreeIdListStructure.
SxList makeList(const std::vector<SxItem>& entries)
{
    // For no entries this is still a non-null array that has to be freed.
    auto* items = new SxItem[entries.size()];
    std::copy(entries.begin(), entries.end(), items);
    return SxList{sizeof(SxList), static_cast<std::uint32_t>(entries.size()), items};
}

void setTime(SxItemData& data, std::int64_t secondsSince1970)
{
    // Taken in UTC, which is why both biases below are zero.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC);
    data.timeSize = 20;
    data.year = static_cast<std::uint16_t>(time.date().year());
    data.month = static_cast<std::uint8_t>(time.date().month());
    data.day = static_cast<std::uint8_t>(time.date().day());
    data.hour = static_cast<std::uint8_t>(time.time().hour());
    data.minute = static_cast<std::uint8_t>(time.time().minute());
    data.second = static_cast<std::uint8_t>(time.time().second());
    data.timeZoneBias = 0;
    data.daylightBias = 0;
}

} // namespace

SX_EXPORT SxResult SXAPI_Initialize(std::uint32_t version, std::uint32_t /*parameter*/)
{
    // Accepts 1 to 30; a caller that asks for 31 wants more than this library offers.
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
    // Keeps a surplus call from taking the count below zero.
    if (lib.users == 0)
        return sxerror::kNotInitialised;
    if (--lib.users == 0) {
        // Operations go before the connections they point to. Lists are not tracked here, so they
        // still need SXFreeIdListStructure.
        lib.operations.clear();
        lib.itemData.clear();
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
    // The calls that take a handle need no such check: the last SXAPI_Terminate empties the handle
    // sets, so their lookup fails.
    if (lib.users == 0)
        return sxerror::kNotInitialised;
    const auto phone = phonefolders::phoneFolder(QString::fromUtf16(deviceId));
    if (!phone)
        return sxerror::kNoDevice;
    auto opened = std::make_unique<Connection>(Connection{*phone});
    *connection = opened.get();
    lib.connections.insert(std::move(opened));
    return 0;
}

SX_EXPORT SxResult LXCloseSX(SxHandle connection)
{
    return withHandle(&Library::connections, connection, [](Library& lib, Connection& open) {
        // Writes still queued in these operations are lost. Item data already read stays until it
        // is freed or the library shuts down.
        std::erase_if(lib.operations, [&open](const auto& op) { return op->connection == &open; });
        erase(lib.connections, &open);
        return 0;
    });
}

SX_EXPORT SxResult SXGetFolderInfo(SxHandle connection, SxFolderInfo* info)
{
    if (!info || info->size != sizeof(SxFolderInfo))
        return sxerror::kInvalidArgument;
    return withHandle(&Library::connections, connection, [info](Library&, const Connection& open) {
        *info = SxFolderInfo{sizeof(SxFolderInfo), phonestore::folderCount(open.phone), {}};
        return 0;
    });
}

SX_EXPORT SxResult SXFreeFolderInfoStructure(SxFolderInfo* info)
{
    // The record holds no pointers, so there is nothing to release.
    return info && info->size == sizeof(SxFolderInfo) ? 0 : sxerror::kInvalidArgument;
}

SX_EXPORT SxResult SXBeginOperation(SxHandle connection, std::uint32_t /*parameter*/,
                                    SxHandle* operation)
{
    if (!operation)
        return sxerror::kInvalidArgument;
    return withHandle(&Library::connections, connection, [operation](Library& lib, Connection& open) {
        auto begun = std::make_unique<Operation>(Operation{&open, {}});
        *operation = begun.get();
        lib.operations.insert(std::move(begun));
        return 0;
    });
}

SX_EXPORT SxResult SXWriteItem(SxHandle operation, const SxItem* target, std::uint32_t /*a*/,
                               std::uint32_t /*b*/, const SxItemData* data)
{
    // An empty item may come with a null data pointer; a non-zero length may not.
    if (!target || target->size != sizeof(SxItem) || !data || data->size != sizeof(SxItemData)
        || !data->writing || (data->dataLength > 0 && !data->data))
        return sxerror::kInvalidArgument;
    return withHandle(&Library::operations, operation, [target, data](Library&, Operation& op) {
        // The bytes are copied, so the caller can reuse its buffer at once. Nothing reaches the
        // phone before SXCommitOperations.
        op.writes.push_back({target->folderKind, target->folderId,
                             QByteArray(reinterpret_cast<const char*>(data->data),
                                        static_cast<qsizetype>(data->dataLength))});
        return 0;
    });
}

SX_EXPORT SxResult SXCommitOperations(SxHandle operation, SxList* results)
{
    if (!results || results->size != sizeof(SxList))
        return sxerror::kInvalidArgument;
    return withHandle(&Library::operations, operation, [results](Library&, Operation& op) {
        std::vector<SxItem> entries;
        for (const PendingWrite& write : op.writes) {
            // A failed write does not stop the later ones. Its entry has a null id, length 0 and
            // kWriteFailed as status, while the call itself still returns 0, so callers must check
            // each entry. Entries keep the order of the writes.
            const auto id = phonestore::addItem(op.connection->phone, write.kind, write.folderId, write.bytes);
            entries.push_back(SxItem{sizeof(SxItem), write.kind, write.folderId, id ? kIdBytes : 0u,
                                     id ? idBytes(*id) : nullptr,
                                     id ? 0u : static_cast<std::uint32_t>(sxerror::kWriteFailed)});
        }
        // The operation stays open; a second commit returns an empty list unless more was queued.
        op.writes.clear();
        *results = makeList(entries);
        return 0;
    });
}

SX_EXPORT SxResult SXFreeIdListStructure(SxList* list)
{
    if (!list || list->size != sizeof(SxList))
        return sxerror::kInvalidArgument;
    // Failed writes left null ids, which delete[] accepts. The list is emptied at the end, so
    // freeing it again does no harm.
    for (std::uint32_t i = 0; i < list->count; ++i)
        delete[] list->items[i].id;
    delete[] list->items;
    *list = SxList{sizeof(SxList), 0, nullptr};
    return 0;
}

SX_EXPORT SxResult SXEndOperation(SxHandle operation)
{
    return withHandle(&Library::operations, operation, [](Library& lib, Operation& op) {
        // Writes that were not committed are discarded.
        erase(lib.operations, &op);
        return 0;
    });
}

SX_EXPORT SxResult SXGetIDList(SxHandle connection, std::uint32_t folderKind,
                               std::uint32_t /*parameter*/, SxList* list)
{
    if (!list || list->size != sizeof(SxList))
        return sxerror::kInvalidArgument;
    return withHandle(&Library::connections, connection, [folderKind, list](Library&, const Connection& open) {
        std::vector<SxItem> entries;
        // Each entry gets an id array of its own, in the 8-byte form that SXReadItem takes back.
        for (const phonestore::StoredItem& item : phonestore::listItems(open.phone, folderKind))
            entries.push_back(SxItem{sizeof(SxItem), item.kind, item.folderId, kIdBytes, idBytes(item.id), 0});
        *list = makeList(entries);
        return 0;
    });
}

SX_EXPORT SxResult SXReadItem(SxHandle operation, const SxItem* item, std::uint32_t /*a*/,
                              std::uint32_t /*b*/, SxItemData* data)
{
    // Only an id of exactly 8 bytes names an item; a shorter one is never read past its end.
    if (!item || item->size != sizeof(SxItem) || item->idLength != kIdBytes || !item->id || !data
        || data->size != sizeof(SxItemData))
        return sxerror::kInvalidArgument;
    return withHandle(&Library::operations, operation, [item, data](Library& lib, const Operation& op) -> SxResult {
        const auto content = phonestore::readItem(op.connection->phone, idFromBytes(item->id));
        // Checked before `data` is touched, so a missing item leaves the caller's record as it
        // was.
        if (!content)
            return sxerror::kNoItem;
        // `content` ends with this call, so the bytes move to an array that outlives it. An empty
        // item also gets a non-null pointer.
        auto bytes = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(content->bytes.size()));
        std::copy(content->bytes.begin(), content->bytes.end(), bytes.get());
        setTime(*data, content->modified);
        data->dataLength = static_cast<std::uint32_t>(content->bytes.size());
        data->data = bytes.get();
        // std::move is only a cast here; ownership passes inside emplace, so the key is still the
        // real address.
        lib.itemData.emplace(bytes.get(), std::move(bytes));
        return 0;
    });
}

SX_EXPORT SxResult SXFreeItemData(SxHandle connection, std::uint32_t /*a*/, SxItemData* data)
{
    if (!data || data->size != sizeof(SxItemData))
        return sxerror::kInvalidArgument;
    // Any open connection will do, not just the one the item was read through.
    return withHandle(&Library::connections, connection, [data](Library& lib, const Connection&) -> SxResult {
        // Null data is accepted, but a pointer that SXReadItem did not hand out, or that was
        // already freed, is refused.
        if (data->data && lib.itemData.erase(data->data) == 0)
            return sxerror::kInvalidArgument;
        // Cleared so that a repeated call with the same record succeeds.
        data->data = nullptr;
        data->dataLength = 0;
        return 0;
    });
}
