// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The calling interface of the connectivity product's content-access library ("LXAPI"), which the
// composer loads at run time and calls by entry-point name.
//
// Every record begins with its own size in bytes, which the library checks. The records keep the
// field order of the 32-bit library, but hold native pointers, so on a 64-bit system their sizes
// are those of the structs below, not the 32-bit ones.
//
// Results: 0 is success; failures are negative 32-bit codes in the style of HRESULTs.

extern "C" {

using SxResult = std::int32_t;
using SxHandle = void*;

// Filled by SXGetFolderInfo; the caller zeroes it and sets the size.
struct SxFolderInfo {
    std::uint32_t size;
    std::uint32_t folderCount; // message folders that hold at least one item
    std::uint32_t reserved[6];
};

// One item, or on input the folder that an item is written into.
struct SxItem {
    std::uint32_t size;
    std::uint32_t folderKind;
    std::uint32_t folderId;
    std::uint32_t idLength; // bytes at `id`
    const std::uint8_t* id;
    std::uint32_t modeOrStatus; // mode on input; status on output, 0 = done
};

// A list of items that belongs to the library until SXFreeIdListStructure.
struct SxList {
    std::uint32_t size;
    std::uint32_t count;
    SxItem* items;
};

struct SxName {
    std::uint32_t size;
    std::uint32_t kind; // 2
    const char16_t* text;
};

struct SxItemData {
    std::uint32_t size;
    std::uint32_t itemType; // 7 sent to the phone, 6 saved back into a folder, 0 when reading
    std::uint8_t writing;   // 1 when writing
    SxName* name;
    std::uint32_t timeSize; // 20
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
    std::int32_t timeZoneBias; // minutes
    std::int32_t daylightBias; // minutes
    std::uint32_t dataLength;
    std::uint8_t* data;
};

// Entry points, by the name each is exported under.
using SxApiInitializeFn = SxResult(std::uint32_t version, std::uint32_t parameter);
using SxApiTerminateFn = SxResult(std::uint32_t parameter);
using SxGetApiVersionFn = SxResult();
using LxOpenSxFn = SxResult(const char16_t* deviceId, const std::uint32_t* options,
                            std::uint32_t mode, SxHandle* connection);
using LxCloseSxFn = SxResult(SxHandle connection);
using SxGetFolderInfoFn = SxResult(SxHandle connection, SxFolderInfo* info);
using SxFreeFolderInfoStructureFn = SxResult(SxFolderInfo* info);
using SxGetIdListFn = SxResult(SxHandle connection, std::uint32_t folderKind,
                               std::uint32_t parameter, SxList* list);
using SxFreeIdListStructureFn = SxResult(SxList* list);
using SxBeginOperationFn = SxResult(SxHandle connection, std::uint32_t parameter,
                                    SxHandle* operation);
using SxReadItemFn = SxResult(SxHandle operation, const SxItem* item, std::uint32_t a,
                              std::uint32_t b, SxItemData* data);
using SxWriteItemFn = SxResult(SxHandle operation, const SxItem* target, std::uint32_t a,
                               std::uint32_t b, const SxItemData* data);
using SxDeleteItemFn = SxResult(SxHandle operation, const SxItem* item, std::uint32_t a);
using SxWriteFieldFn = SxResult(SxHandle operation, const SxItem* item, std::uint32_t field,
                                const void* value);
using SxDeleteFieldFn = SxResult(SxHandle operation, const SxItem* item, std::uint32_t field,
                                 std::uint32_t a);
using SxCommitOperationsFn = SxResult(SxHandle operation, SxList* results);
using SxEndOperationFn = SxResult(SxHandle operation);
using SxFreeItemDataFn = SxResult(SxHandle connection, std::uint32_t a, SxItemData* data);
using SxRegisterCallbackFn = SxResult(SxHandle connection, void* callback, void* context);
using SxFindBeginFn = SxResult(SxHandle connection, std::uint32_t a, const void* criteria,
                               SxHandle* find);
using SxFindNextFn = SxResult(SxHandle find, std::uint32_t a, SxItem* item);
using SxFindEndFn = SxResult(SxHandle find);
using SxGetFolderPathFn = SxResult(SxHandle connection, std::uint32_t folderId, char16_t* path);
using SxCreateFolderFn = SxResult(SxHandle connection, const char16_t* path,
                                  std::uint32_t* folderId);
using SxDeleteFolderFn = SxResult(SxHandle connection, std::uint32_t folderId);

} // extern "C"

// The library's own failure codes.
namespace sxerror {
constexpr SxResult kInvalidArgument = static_cast<SxResult>(0x80070057u);
constexpr SxResult kInvalidHandle = static_cast<SxResult>(0x80070006u);
constexpr SxResult kNoDevice = static_cast<SxResult>(0x80070002u);
constexpr SxResult kNoItem = static_cast<SxResult>(0x80070490u);
constexpr SxResult kNotInitialised = static_cast<SxResult>(0x8007139Fu);
constexpr SxResult kWriteFailed = static_cast<SxResult>(0x8007001Du);
} // namespace sxerror
