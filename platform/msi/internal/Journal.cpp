// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/Journal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace msi::internal {

namespace {

using Kind = JournalStep::Kind;

// The names that the file stores for the kinds; changing one breaks the recovery of journals
// left by an older engine.
constexpr std::array<std::pair<Kind, const char*>, 7> kKindNames{{
    {Kind::MadeFolder, "made-folder"},
    {Kind::PlacedFile, "placed-file"},
    {Kind::MovedAway, "moved-away"},
    {Kind::RemovedFolder, "removed-folder"},
    {Kind::WroteRecord, "wrote-record"},
    {Kind::RemovedRecord, "removed-record"},
    {Kind::Committed, "committed"},
}};

// A journal holds one step per changed file; this bounds what recovery reads.
constexpr qint64 kMaxJournalBytes = 256 * 1024 * 1024;

QString kindName(Kind kind)
{
    for (const auto& [value, name] : kKindNames) {
        if (value == kind)
            return QString::fromLatin1(name);
    }
    // Reached only by a kind without a table entry. kindFromName() does not know the empty name,
    // so reading the journal would end at such a step.
    return {};
}

std::optional<Kind> kindFromName(const QString& text)
{
    for (const auto& [value, name] : kKindNames) {
        if (text == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

QJsonArray toArray(const QStringList& items)
{
    return QJsonArray::fromStringList(items);
}

// A value that is not an array gives an empty list, and an item that is not a string gives an
// empty string.
QStringList toStringList(const QJsonValue& value)
{
    QStringList items;
    for (const QJsonValue& item : value.toArray())
        items.append(item.toString());
    return items;
}

// Must store the same keys that recordFromJson() reads. The journal may hold the last copy of a
// removed record, so a field added to one function and not the other is lost when the record is
// restored.
QJsonObject recordToJson(const InstalledProduct& p)
{
    QJsonArray components;
    for (const InstalledComponent& component : p.components)
        components.append(QJsonObject{{QStringLiteral("code"), component.code}, {QStringLiteral("keyPath"), component.keyPath}});
    QJsonArray commands;
    for (const PackageCommand& command : p.preUninstall)
        commands.append(QJsonObject{{QStringLiteral("program"), command.program},
                                    {QStringLiteral("arguments"), toArray(command.arguments)}});
    // The language is widened to qint64 because an int cannot hold the upper half of the unsigned
    // 32-bit range.
    return {
        {QStringLiteral("productCode"), p.productCode},
        {QStringLiteral("upgradeCode"), p.upgradeCode},
        {QStringLiteral("productName"), p.productName},
        {QStringLiteral("manufacturer"), p.manufacturer},
        {QStringLiteral("version"), p.version},
        {QStringLiteral("language"), qint64(p.language)},
        {QStringLiteral("installLocation"), p.installLocation},
        {QStringLiteral("localPackage"), p.localPackage},
        {QStringLiteral("components"), components},
        {QStringLiteral("files"), toArray(p.files)},
        {QStringLiteral("preUninstall"), commands},
    };
}

// Reports no errors: a missing key or one of another type leaves an empty string, an empty list or
// zero. decode() relies on this for steps that were written without a record.
InstalledProduct recordFromJson(const QJsonObject& o)
{
    InstalledProduct p;
    p.productCode = o.value(QStringLiteral("productCode")).toString();
    p.upgradeCode = o.value(QStringLiteral("upgradeCode")).toString();
    p.productName = o.value(QStringLiteral("productName")).toString();
    p.manufacturer = o.value(QStringLiteral("manufacturer")).toString();
    p.version = o.value(QStringLiteral("version")).toString();
    p.language = std::uint32_t(o.value(QStringLiteral("language")).toInteger());
    p.installLocation = o.value(QStringLiteral("installLocation")).toString();
    p.localPackage = o.value(QStringLiteral("localPackage")).toString();
    for (const QJsonValue& item : o.value(QStringLiteral("components")).toArray()) {
        const QJsonObject component = item.toObject();
        p.components.append({component.value(QStringLiteral("code")).toString(),
                             component.value(QStringLiteral("keyPath")).toString()});
    }
    p.files = toStringList(o.value(QStringLiteral("files")));
    for (const QJsonValue& item : o.value(QStringLiteral("preUninstall")).toArray()) {
        const QJsonObject command = item.toObject();
        p.preUninstall.append({command.value(QStringLiteral("program")).toString(),
                               toStringList(command.value(QStringLiteral("arguments")))});
    }
    return p;
}

QByteArray encode(const JournalStep& step)
{
    QJsonObject object{{QStringLiteral("kind"), kindName(step.kind)}};
    // Empty paths are left out; decode() reads a missing key as an empty string, so the step comes
    // back the same.
    if (!step.path.isEmpty())
        object.insert(QStringLiteral("path"), step.path);
    if (!step.staged.isEmpty())
        object.insert(QStringLiteral("staged"), step.staged);
    if (!step.backup.isEmpty())
        object.insert(QStringLiteral("backup"), step.backup);
    // Other kinds do without the record, which keeps the line for a placed file short.
    if (step.kind == Kind::WroteRecord || step.kind == Kind::RemovedRecord)
        object.insert(QStringLiteral("record"), recordToJson(step.record));
    // Compact JSON has no line breaks of its own and escapes those inside strings, so the newline
    // added here is the only one and marks the step as whole.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<JournalStep> decode(const QByteArray& line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonObject object = document.object();
    const auto kind = kindFromName(object.value(QStringLiteral("kind")).toString());
    // For a line that is not an object, object() above gives an empty one, so looking up the kind
    // before this check does no harm.
    if (!document.isObject() || !kind)
        return std::nullopt;
    JournalStep step;
    step.kind = *kind;
    step.path = object.value(QStringLiteral("path")).toString();
    step.staged = object.value(QStringLiteral("staged")).toString();
    step.backup = object.value(QStringLiteral("backup")).toString();
    step.record = recordFromJson(object.value(QStringLiteral("record")).toObject());
    return step;
}

} // namespace

Journal::Journal(QString path)
    : m_path(std::move(path))
{
}

Journal::~Journal()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool Journal::append(const JournalStep& step)
{
    // The first step opens the file and later ones reuse the descriptor. O_EXCL makes this fail
    // when a journal is already there, so the steps of two operations cannot end up in one file.
    if (m_descriptor < 0) {
        m_descriptor = ::open(QFile::encodeName(m_path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_descriptor < 0)
            return false;
    }
    const QByteArray line = encode(step);
    qsizetype done = 0;
    // write() may take less than it is given. If 120 of 200 bytes go out, the next round writes
    // the remaining 80 from offset 120; an interrupted call is repeated from the same place.
    while (done < line.size()) {
        const ssize_t written = ::write(m_descriptor, line.constData() + done, size_t(line.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        // A failure here can leave part of a line without its newline, which read() takes as the
        // end of the journal.
        if (written <= 0)
            return false;
        done += written;
    }
    // Without the flush, a power loss could leave the change on the disk but not the step that
    // tells how to undo it.
    return ::fdatasync(m_descriptor) == 0;
}

std::optional<std::vector<JournalStep>> Journal::read(const QString& path)
{
    std::vector<JournalStep> steps;
    QFile file(path);
    // A missing file means that no step was recorded, so it gives an empty list and not an error.
    if (!file.exists())
        return steps;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxJournalBytes)
        return std::nullopt;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // A line cut just before its newline can still be valid JSON, so the newline is checked as
        // well. Its append() had not yet succeeded, so the change it describes was not to be made,
        // and leaving the step out loses nothing.
        const auto step = line.endsWith('\n') ? decode(line) : std::nullopt;
        if (!step)
            break;
        steps.push_back(*step);
    }
    return steps;
}

} // namespace msi::internal
