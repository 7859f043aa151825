// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/internal/HiveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace registry::internal {
namespace {

// File layout, one record a line:
//   zintro-registry 1
//   K <path>                       a key; path names joined by '\', percent-encoded
//   V <name> <type> <data>         a value of the key above; name and data percent-encoded
//   end <number of K and V lines>  the trailer: a file cut short has none
constexpr char kHeader[] = "zintro-registry 1";
// Bounds on what a hive file may make us allocate and recurse over: the Windows limits on key
// depth and key name length, and a file size far above any hive these programs write.
constexpr qsizetype kMaxHiveBytes = 64 * 1024 * 1024;
constexpr qsizetype kMaxKeyDepth = 512;
constexpr qsizetype kMaxKeyNameLength = 255;
constexpr char kTrailer[] = "end ";

// The result holds only unreserved ASCII characters, %XX escapes and whatever `keep` lists. Blanks
// and newlines are escaped, and so are backslashes unless kept, which lets parseHive split the
// text on those characters first and decode afterwards.
QByteArray encode(const QByteArray& bytes, const QByteArray& keep = {})
{
    return bytes.toPercentEncoding(keep);
}

QByteArray encodeName(const QString& name)
{
    return encode(name.toUtf8());
}

// Each name is encoded before the separator is added, so a backslash inside a name becomes %5C and
// is not mistaken for a new level.
QByteArray encodePath(const QStringList& segments)
{
    QByteArray path;
    for (const QString& segment : segments) {
        if (!path.isEmpty())
            path += '\\';
        path += encode(segment.toUtf8());
    }
    return path;
}

// Walks the tree depth first. A node's values must follow its own K line before any child is
// written, because a V line carries no path and belongs to the last K line above it. `segments`
// holds the path to the current node and is restored after each child.
void writeNode(const HiveNode& node, QStringList& segments, QByteArray& out, int& records)
{
    // The root has no name and gets no K line; its values stand before the first K, where
    // parseHive assigns them to the root again.
    if (!segments.isEmpty()) {
        out += "K " + encodePath(segments) + '\n';
        ++records;
    }
    for (const auto& [folded, entry] : node.values) {
        const auto& [name, value] = entry;
        // An empty name or empty data still leaves its blanks in place, so the line splits into
        // four fields either way.
        out += "V " + encodeName(name) + ' ' + QByteArray::number(uint(value.type())) + ' '
            + encode(value.rawData(), "/:\\")
            + '\n';
        ++records;
    }
    for (const auto& [folded, child] : node.children) {
        segments.append(child.name);
        writeNode(child, segments, out, records);
        segments.removeLast();
    }
}

bool validType(uint type)
{
    switch (RegType(type)) {
    case RegType::None:
    case RegType::String:
    case RegType::ExpandString:
    case RegType::Binary:
    case RegType::Dword:
    case RegType::MultiString:
        return true;
    }
    return false;
}

// Exclusive advisory lock held for the lifetime of the object. It only keeps out others that take
// the same lock, and callers must check held() before relying on it.
class WriterLock {
public:
    explicit WriterLock(const QString& lockFile)
    {
        m_fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // Without LOCK_NB this waits until the present holder is done. If locking fails, the
        // descriptor is dropped so that held() reports false.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~WriterLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A missing file succeeds and leaves `root` as it was passed in; an unreadable one and a malformed
// one give different errors.
RegResult loadHive(const QString& file, HiveNode& root)
{
    QFile in(file);
    if (!in.exists())
        return RegResult::Success;
    if (!in.open(QIODevice::ReadOnly))
        return RegResult::AccessDenied;
    return parseHive(in.readAll(), root) ? RegResult::Success : RegResult::BadDatabase;
}

RegResult saveHive(const QString& file, const HiveNode& root)
{
    // The text goes to a temporary file that commit() renames over the old one. Returning before
    // commit() discards it and leaves the previous hive in place.
    QSaveFile out(file);
    // Unbuffered, so that a write cut short (full disk, file-size limit) fails here.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return RegResult::AccessDenied;
    const QByteArray text = serializeHive(root);
    if (out.write(text) != text.size() || !out.commit())
        return RegResult::WriteFault;
    return RegResult::Success;
}

} // namespace

// Every map key in a hive must come from here: find, make and parseHive all look names up in this
// form, so "Software" and "SOFTWARE" are one key.
QString foldName(const QString& name)
{
    return name.toCaseFolded();
}

// An empty list passes and stands for the root. Lengths are counted in UTF-16 units, as
// QString::size() does.
bool validKeyPath(const QStringList& segments)
{
    return segments.size() <= kMaxKeyDepth
        && std::none_of(segments.cbegin(), segments.cend(), [](const QString& name) {
               return name.isEmpty() || name.size() > kMaxKeyNameLength;
           });
}

QStringList splitPath(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

HiveNode* HiveNode::find(const QStringList& segments)
{
    HiveNode* node = this;
    for (const QString& segment : segments) {
        auto it = node->children.find(foldName(segment));
        if (it == node->children.end())
            return nullptr;
        node = &it->second;
    }
    return node;
}

// With no segments this returns the node itself and `created` is false. An existing key keeps the
// spelling it was first given.
HiveNode& HiveNode::make(const QStringList& segments, bool& created)
{
    HiveNode* node = this;
    created = false;
    for (const QString& segment : segments) {
        auto [it, inserted] = node->children.try_emplace(foldName(segment));
        if (inserted)
            it->second.name = segment;
        // Overwritten at each level, so only the last segment counts: making A\B\C where A\B
        // exists ends with true.
        created = inserted;
        node = &it->second;
    }
    return *node;
}

QByteArray serializeHive(const HiveNode& root)
{
    QByteArray out = QByteArray(kHeader) + '\n';
    QStringList segments;
    int records = 0;
    writeNode(root, segments, out, records);
    out += kTrailer + QByteArray::number(records) + '\n';
    return out;
}

bool parseHive(const QByteArray& text, HiveNode& root)
{
    if (text.size() > kMaxHiveBytes)
        return false;
    QList<QByteArray> lines = text.split('\n');
    // A whole file ends with a newline, so the last piece is empty.
    if (lines.size() < 3 || !lines.last().isEmpty() || lines.first() != kHeader)
        return false;
    lines.removeLast();
    const QByteArray trailer = lines.takeLast();
    if (!trailer.startsWith(kTrailer))
        return false;
    bool ok = false;
    // Only the header is left besides the records. One key with one value splits into five pieces;
    // without the empty piece and the trailer three remain, and 3 - 1 must equal the 2 in "end 2".
    const qsizetype expected = trailer.mid(int(sizeof(kTrailer)) - 1).toLongLong(&ok);
    if (!ok || expected != lines.size() - 1)
        return false;

    HiveNode parsed;
    // Stays valid while more keys are added, since inserting into a std::map does not move its
    // existing nodes.
    HiveNode* current = &parsed;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() == 2 && fields[0] == "K") {
            QStringList segments;
            for (const QByteArray& segment : fields[1].split('\\'))
                segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)));
            if (!validKeyPath(segments))
                return false;
            bool created = false;
            current = &parsed.make(segments, created);
        } else if (fields.size() == 4 && fields[0] == "V") {
            const uint type = fields[2].toUInt(&ok);
            if (!ok || !validType(type))
                return false;
            const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[1]));
            const QByteArray data = QByteArray::fromPercentEncoding(fields[3]);
            if (RegType(type) == RegType::Dword && data.size() != 4)
                return false;
            // A repeated name replaces the earlier value, whatever its case.
            current->values[foldName(name)] = {name, RegValue::fromRaw(RegType(type), data)};
        } else {
            return false;
        }
    }
    // Assigned only once every line has been accepted, so a failed parse leaves the caller's tree
    // untouched.
    root = std::move(parsed);
    return true;
}

RegResult withHive(const QString& file, Access access,
                   const std::function<RegResult(HiveNode& root, bool& modified)>& work)
{
    HiveNode root;
    bool modified = false;
    if (access == Access::Read) {
        // Writers replace the file by a rename, so a reader always sees a whole hive.
        const RegResult loaded = loadHive(file, root);
        return loaded == RegResult::Success ? work(root, modified) : loaded;
    }

    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return RegResult::AccessDenied;
    // The lock is on a neighbouring file because saving replaces the hive file itself: a lock on
    // the old file would not stop a writer that opens the new one.
    WriterLock lock(file + QStringLiteral(".lock"));
    if (!lock.held())
        return RegResult::AccessDenied;
    // Loaded only after the lock is held; otherwise another writer's change made in between would
    // be overwritten by this save.
    const RegResult loaded = loadHive(file, root);
    if (loaded != RegResult::Success)
        return loaded;
    const RegResult result = work(root, modified);
    // A failed `work` may leave `root` half changed; that copy is simply dropped and the file
    // stays as it was.
    if (result != RegResult::Success || !modified)
        return result;
    return saveHive(file, root);
}

} // namespace registry::internal
