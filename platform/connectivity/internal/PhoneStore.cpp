// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/connectivity/internal/PhoneStore.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <tuple>
#include <utility>
#include <charconv>
#include <limits>
#include <memory>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace phonestore {

namespace {

// Keeps messages as files and works on them through directory descriptors. Each public function
// opens the phone folder once by path and reaches everything below it relative to that descriptor.
// The reading functions walk the sorted result of messageFolders and open each folder with
// openSubfolder. Adding runs in a fixed order: make the folder, writeTemporary, firstCandidate,
// linkToFreeId, then remove the temporary name. Nothing is cached between calls, so the names on
// disk are the only record of which ids are taken.
constexpr std::uint64_t kLastId = std::numeric_limits<std::uint64_t>::max();
// Ids tried before a write gives up: each failed try is a name that someone else took meanwhile.
constexpr int kMaxIdAttempts = 4096;
constexpr int kIdDigits = 16;

// Owns one descriptor and closes it once. A failed open is held as -1, which the destructor skips,
// so callers test isValid instead of a raw number.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Leaves -1 behind, so the moved-from object does not close a descriptor that now belongs to
    // this one.
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&&) = delete;
    Fd(const Fd&) = delete;

    bool isValid() const { return m_fd >= 0; }
    int get() const { return m_fd; }

private:
    int m_fd;
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Unlike openSubfolder, this follows a link: the phone folder itself may be one, only what lies
// inside it may not.
Fd openFolder(const QString& path)
{
    return Fd(::open(path.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A folder inside `parent`, never through a link.
Fd openSubfolder(const Fd& parent, const std::string& name)
{
    return Fd(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The names in a folder. The folder's descriptor stays the caller's.
std::vector<std::string> entryNames(const Fd& folder)
{
    std::vector<std::string> names;
    // Opening "." gives a separate read position. A dup would share the caller's, and a second
    // listing of the same folder would start where the first one ended.
    const int copy = ::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return names;
    const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(copy));
    // fdopendir takes over the descriptor only when it succeeds; then closedir closes it. On
    // failure it is still ours to close.
    if (!dir) {
        ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        // Copied at once, because the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

// Looks at the name itself, so a link to a regular file gives false.
bool isRegularFile(const Fd& folder, const std::string& name)
{
    struct stat info {};
    return ::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISREG(info.st_mode);
}

// Accepts a text only when all of it is a number that fits T. from_chars stops at the first
// foreign character, hence the test of end: "12a" gives nothing, and so does "4294967296" for 32
// bits. Leading zeros pass.
template <typename T>
std::optional<T> parseNumber(std::string_view text, int base)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The inverse of itemName: "000000000000001A" gives 26. Sixteen hex digits always fit in 64 bits,
// so a name that passes the check cannot overflow.
std::optional<std::uint64_t> parseItemName(const std::string& name)
{
    // Items are named in upper case only, so a name is one item and no other name is.
    const auto isDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    if (name.size() != kIdDigits || !std::all_of(name.begin(), name.end(), isDigit))
        return std::nullopt;
    return parseNumber<std::uint64_t>(name, 16);
}

std::string itemName(std::uint64_t id)
{
    // One more than the digits, for the terminating null that snprintf writes.
    char text[kIdDigits + 1];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(id));
    return text;
}

std::string folderName(std::uint32_t kind, std::uint32_t folderId)
{
    return std::to_string(kind) + '-' + std::to_string(folderId);
}

struct MessageFolder {
    std::uint32_t kind;
    std::uint32_t folderId;
    std::string name;
};

// The real message folders of a phone; links and other names are not the phone's.
std::vector<MessageFolder> messageFolders(const Fd& phone)
{
    std::vector<MessageFolder> folders;
    for (const std::string& name : entryNames(phone)) {
        // Splits at the first dash. In "1-2-3" the rest is "2-3", which parseNumber refuses; "-5"
        // fails on its empty kind.
        const auto dash = name.find('-');
        if (dash == std::string::npos)
            continue;
        const auto kind = parseNumber<std::uint32_t>(std::string_view(name).substr(0, dash), 10);
        const auto folderId = parseNumber<std::uint32_t>(std::string_view(name).substr(dash + 1), 10);
        struct stat info {};
        if (kind && folderId && ::fstatat(phone.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISDIR(info.st_mode))
            folders.push_back({*kind, *folderId, name});
    }
    // Compares numbers, not names: "2-1" comes before "10-1", which sorting by text would reverse.
    std::sort(folders.begin(), folders.end(), [](const MessageFolder& a, const MessageFolder& b) {
        return std::tie(a.kind, a.folderId) < std::tie(b.kind, b.folderId);
    });
    return folders;
}

// Ids of the items of a folder: regular files only.
std::vector<std::uint64_t> itemIds(const Fd& folder)
{
    std::vector<std::uint64_t> ids;
    for (const std::string& name : entryNames(folder)) {
        if (const auto id = parseItemName(name); id && isRegularFile(folder, name))
            ids.push_back(*id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Every id that a name of the folder takes, whatever the name is (a link, a folder), sorted.
std::vector<std::uint64_t> takenIds(const Fd& folder)
{
    std::vector<std::uint64_t> ids;
    for (const std::string& name : entryNames(folder)) {
        if (const auto id = parseItemName(name))
            ids.push_back(*id);
    }
    // firstCandidate needs this order: it takes the last id as the highest and looks for gaps from
    // the front.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A single write may store only part of the bytes, so the loop goes on from where the last one
// stopped.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, otherwise the loop could spin without progress.
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Allocates `size` bytes up front, so the caller must have checked the limit. A file that ends
// before `size` gives nothing rather than a short result; a size of 0 gives empty bytes without a
// read.
std::optional<QByteArray> readAll(const Fd& file, std::int64_t size)
{
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        done += got;
    }
    return bytes;
}

// Writes the bytes into a new file of a temporary name in the folder; gives that name.
std::optional<std::string> writeTemporary(const Fd& folder, const QByteArray& bytes)
{
    // The leading dot and the letters keep parseItemName from accepting this name, so an
    // unfinished file is neither listed nor counted as a taken id.
    const std::string name = ".incoming-" + std::to_string(QRandomGenerator::system()->generate64());
    const Fd file(::openat(folder.get(), name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isValid())
        return std::nullopt;
    // Flushed before the file gets its id, so that an item's name does not reach the disk ahead of
    // its contents.
    if (!writeAll(file.get(), bytes) || ::fsync(file.get()) != 0) {
        ::unlinkat(folder.get(), name.c_str(), 0);
        return std::nullopt;
    }
    return name;
}

// Links the written file to the first free id, counting up from `first`.
std::optional<std::uint64_t> linkToFreeId(const Fd& folder, const std::string& temporary,
                                          std::uint64_t first)
{
    std::uint64_t id = first;
    for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
        // Testing and taking the name are one step in linkat. EEXIST means the id was taken after
        // firstCandidate looked, so the next one is tried; other errors would not go away with
        // another id.
        if (::linkat(folder.get(), temporary.c_str(), folder.get(), itemName(id).c_str(), 0) == 0)
            return id;
        if (errno != EEXIST)
            return std::nullopt;
        // Checked before the increment, which would wrap to 0.
        if (id == kLastId)
            return std::nullopt;
        ++id;
    }
    return std::nullopt;
}

// The first id to try: above every id taken; past the last id, the lowest free one.
std::uint64_t firstCandidate(const Fd& folder)
{
    const std::vector<std::uint64_t> taken = takenIds(folder);
    if (taken.empty())
        return 1;
    if (taken.back() < kLastId)
        return taken.back() + 1;
    // With 1, 2, 5 and the last id taken, the candidate moves to 2, then 3, and stops at 5, giving
    // 3. An id of 0 is passed over, so the search never gives it.
    std::uint64_t candidate = 1;
    for (const std::uint64_t id : taken) {
        if (id == candidate)
            ++candidate;
        else if (id > candidate)
            break;
    }
    return candidate;
}

} // namespace

std::uint32_t folderCount(const QString& phone)
{
    const Fd phoneFd = openFolder(phone);
    if (!phoneFd.isValid())
        return 0;
    std::uint32_t count = 0;
    for (const MessageFolder& folder : messageFolders(phoneFd)) {
        // The name may have become a link since messageFolders checked it; openSubfolder refuses
        // it then.
        const Fd folderFd = openSubfolder(phoneFd, folder.name);
        if (folderFd.isValid() && !itemIds(folderFd).empty())
            ++count;
    }
    return count;
}

std::vector<StoredItem> listItems(const QString& phone, std::uint32_t kind)
{
    std::vector<StoredItem> items;
    const Fd phoneFd = openFolder(phone);
    if (!phoneFd.isValid())
        return items;
    for (const MessageFolder& folder : messageFolders(phoneFd)) {
        if (folder.kind != kind)
            continue;
        const Fd folderFd = openSubfolder(phoneFd, folder.name);
        if (!folderFd.isValid())
            continue;
        // Folders and ids both arrive sorted, so the list needs no sorting of its own.
        for (const std::uint64_t id : itemIds(folderFd))
            items.push_back({folder.kind, folder.folderId, id});
    }
    return items;
}

std::optional<ItemContent> readItem(const QString& phone, std::uint64_t id)
{
    const Fd phoneFd = openFolder(phone);
    if (!phoneFd.isValid())
        return std::nullopt;
    const std::string name = itemName(id);
    for (const MessageFolder& folder : messageFolders(phoneFd)) {
        const Fd folderFd = openSubfolder(phoneFd, folder.name);
        if (!folderFd.isValid())
            continue;
        // Without O_NONBLOCK, opening a FIFO of this name would wait for a writer. The fstat below
        // asks about the opened file itself, so what is checked is also what is read.
        const Fd file(::openat(folderFd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        struct stat info {};
        if (!file.isValid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // Must come before readAll, which allocates the whole size. Exactly kMaxItemBytes is still
        // read.
        if (info.st_size > kMaxItemBytes)
            return std::nullopt;
        auto bytes = readAll(file, info.st_size);
        if (!bytes)
            return std::nullopt;
        return ItemContent{std::move(*bytes), static_cast<std::int64_t>(info.st_mtime)};
    }
    return std::nullopt;
}

std::optional<std::uint64_t> addItem(const QString& phone, std::uint32_t kind,
                                     std::uint32_t folderId, const QByteArray& bytes)
{
    const Fd phoneFd = openFolder(phone);
    if (!phoneFd.isValid())
        return std::nullopt;
    const std::string name = folderName(kind, folderId);
    // An existing name is accepted here whatever it is; openSubfolder then fails if it is a link
    // or a plain file.
    if (::mkdirat(phoneFd.get(), name.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    const Fd folder = openSubfolder(phoneFd, name);
    if (!folder.isValid())
        return std::nullopt;
    const auto temporary = writeTemporary(folder, bytes);
    if (!temporary)
        return std::nullopt;
    // The temporary name goes in either case. After success the file lives on under its id, the
    // second link to the same data; after failure nothing is left.
    const auto id = linkToFreeId(folder, *temporary, firstCandidate(folder));
    ::unlinkat(folder.get(), temporary->c_str(), 0);
    // The fsync in writeTemporary covers the file, not the folder's entry for it, which is flushed
    // here.
    if (id)
        ::fsync(folder.get());
    return id;
}

} // namespace phonestore
