// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/phone/PhoneTransfer.h"

#include "message/phone/PhoneSession.h"

#include <QFile>

#include <cstdlib>
#include <cstring>

#include <time.h>

namespace {

// Moves message bytes between files, memory and a phone's folders, with one PhoneSession for each
// transfer. A save first looks up the folder that holds the original item, while a send uses a
// fixed folder; both then go through writeItem, which stamps, writes, commits and looks for a
// confirming result. Lists and item data from the library are released while the session is still
// open, so a read copies the data out first.
constexpr std::uint32_t kTimeRecordSize = 20;
// The name record of a written item: the kind of an empty name.
constexpr std::uint32_t kNameKind = 2;
// The mode of a target folder record.
constexpr std::uint32_t kTargetMode = 2;

struct Target {
    std::uint32_t kind;
    std::uint32_t folderId;
};

// A read-only list of the library's, freed when it goes.
class LibraryList {
public:
    explicit LibraryList(ConnectivityLoader& loader) : m_loader(loader) {}
    ~LibraryList() { m_loader.SXFreeIdListStructure(&list); }
    LibraryList(const LibraryList&) = delete;
    LibraryList& operator=(const LibraryList&) = delete;

    // Starts with its own size filled in and a count of 0, so a list that nothing was put into is
    // walked zero times.
    SxList list{sizeof(SxList), 0, nullptr};

private:
    ConnectivityLoader& m_loader;
};

// Compares only the first id.size() bytes, so a longer identifier with the same start matches as
// well.
bool hasId(const SxItem& entry, const PhoneItemId& id)
{
    // An identifier shorter than 8 bytes is never compared past its end.
    return entry.id && entry.idLength >= id.size() && std::memcmp(entry.id, id.data(), id.size()) == 0;
}

// The folder that holds the item; the last match wins, as the list may name it more than once.
Target findItemFolder(const PhoneSession& session, const PhoneItemId& id, int folderType)
{
    // The answer for any other folder type, a failed listing or an item that is not listed.
    Target target{kDraftFolderKind, 0};
    if (folderType < 4 || folderType > 6)
        return target;
    LibraryList items(session.loader());
    if (session.loader().SXGetIDList(session.connection(), static_cast<std::uint32_t>(folderType), 0, &items.list) != SxOk)
        return target;
    for (std::uint32_t i = 0; i < items.list.count; ++i) {
        if (hasId(items.list.items[i], id))
            target = {items.list.items[i].folderKind, items.list.items[i].folderId};
    }
    return target;
}

SxResult writeItem(const PhoneSession& session, Target target, PhoneItemType type,
                   const QByteArray& bytes, std::time_t now)
{
    // The last field carries a mode here; in the results of the commit the same field is read as a
    // status.
    const SxItem folder{sizeof(SxItem), target.kind, target.folderId, 0, nullptr, kTargetMode};
    const char16_t emptyName[] = u"";
    SxName name{sizeof(SxName), kNameKind, emptyName};
    SxItemData data{};
    data.size = sizeof(SxItemData);
    data.itemType = static_cast<std::uint32_t>(type);
    data.writing = 1;
    data.name = &name;
    setWriteTime(data, now);
    data.dataLength = static_cast<std::uint32_t>(bytes.size());
    data.data = reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes.constData()));

    ConnectivityLoader& loader = session.loader();
    if (const SxResult written = loader.SXWriteItem(session.operation(), &folder, 0, 1, &data); written != SxOk)
        return written;
    LibraryList results(loader);
    if (const SxResult committed = loader.SXCommitOperations(session.operation(), &results.list); committed != SxOk)
        return committed;
    // A successful commit is not enough: some result must name the target folder with status 0. An
    // empty result list therefore gives kNoConfirmation.
    for (std::uint32_t i = 0; i < results.list.count; ++i) {
        if (results.list.items[i].folderId == target.folderId && results.list.items[i].modeOrStatus == 0)
            return SxOk;
    }
    return kNoConfirmation;
}

// The daylight-saving bias: the difference between the zone's summer and winter offsets.
std::int32_t daylightBiasMinutes(std::time_t now)
{
    if (!daylight)
        return 0;
    std::tm local{};
    localtime_r(&now, &local);
    std::tm january{};
    january.tm_year = local.tm_year;
    january.tm_mday = 1;
    // -1 lets mktime find out itself whether summer time applies on that day.
    january.tm_isdst = -1;
    std::tm july = january;
    july.tm_mon = 6;
    std::mktime(&january);
    std::mktime(&july);
    // The absolute value covers both hemispheres: offsets of 3600 in January and 7200 in July give
    // -60, and so do 39600 and 36000.
    const long difference = std::labs(july.tm_gmtoff - january.tm_gmtoff);
    return -static_cast<std::int32_t>(difference / 60);
}

} // namespace

std::optional<QByteArray> readMessageFile(const QString& path)
{
    QFile file(path);
    // The size is checked before reading, so that an oversized file is not loaded; exactly
    // 16777216 bytes still pass.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMessageFileBytes)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll reports no errors, so an empty array could mean an empty file or a failed read; only
    // error() tells them apart.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void setWriteTime(SxItemData& data, std::time_t now)
{
    // Sets the C library's globals `timezone` and `daylight`, which are read below and in
    // daylightBiasMinutes.
    tzset();
    std::tm utc{};
    gmtime_r(&now, &utc);
    data.timeSize = kTimeRecordSize;
    data.year = static_cast<std::uint16_t>(utc.tm_year + 1900);
    data.month = static_cast<std::uint8_t>(utc.tm_mon + 1);
    data.day = static_cast<std::uint8_t>(utc.tm_mday);
    data.hour = static_cast<std::uint8_t>(utc.tm_hour);
    data.minute = static_cast<std::uint8_t>(utc.tm_min);
    data.second = static_cast<std::uint8_t>(utc.tm_sec);
    // From seconds west of UTC to minutes: 18000 gives 300, -3600 gives -60.
    data.timeZoneBias = static_cast<std::int32_t>(timezone / 60);
    data.daylightBias = daylightBiasMinutes(now);
}

PhoneReadResult readPhoneItem(ConnectivityLoader& loader, const QString& deviceId, const PhoneItemId& id)
{
    PhoneSession session(loader, deviceId);
    if (!session.isOpen())
        return {session.status(), {}};
    const SxItem item{sizeof(SxItem), 0, 0, static_cast<std::uint32_t>(id.size()), id.data(), 0};
    SxItemData data{};
    data.size = sizeof(SxItemData);
    const SxResult read = loader.SXReadItem(session.operation(), &item, 1, 1, &data);
    session.endOperation();
    if (read != SxOk)
        return {read, {}};
    // QByteArray copies the bytes here, so the result stays valid after the library's buffer is
    // freed.
    PhoneReadResult result{SxOk, data.data ? QByteArray(reinterpret_cast<const char*>(data.data),
                                                        static_cast<qsizetype>(data.dataLength))
                                           : QByteArray()};
    // Needs the connection, so it has to run before the session closes.
    loader.SXFreeItemData(session.connection(), 1, &data);
    return result;
}

SxResult savePhoneItem(ConnectivityLoader& loader, const QString& deviceId, const PhoneItemId& id,
                       int folderType, const QByteArray& bytes, std::time_t now)
{
    const PhoneSession session(loader, deviceId);
    if (!session.isOpen())
        return session.status();
    return writeItem(session, findItemFolder(session, id, folderType), PhoneItemType::SavedBack, bytes, now);
}

SxResult sendPhoneItem(ConnectivityLoader& loader, const QString& deviceId, const QByteArray& bytes,
                       std::time_t now)
{
    const PhoneSession session(loader, deviceId);
    if (!session.isOpen())
        return session.status();
    return writeItem(session, {kOutgoingFolderKind, 0}, PhoneItemType::Sent, bytes, now);
}
