// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/PackageManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace msi {

namespace {

// Converts a package manifest between JSON text and the PackageManifest structure, and holds the
// GUID and path checks that the product records use too. fromJson() checks the format number
// first, then the product's own fields, the components, the files, the key files and last the
// commands; files are matched against the component codes gathered before them, and key files
// against the file paths. The first broken rule ends the parse with an empty optional and a text
// in `error`, so a caller gets a complete manifest or none. toJson() writes the same keys but
// checks nothing.
constexpr int kFormatVersion = 1;
// A package of the composer holds a few hundred files; this keeps a hostile manifest from
// making us build huge lists.
constexpr qsizetype kMaxEntries = 100000;

// Returns false so that a bool function can report and leave in one statement; fromJson() ignores
// the result and returns nullopt itself. A null `error` is allowed and drops the text.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

QJsonArray commandsToJson(const QList<PackageCommand>& commands)
{
    QJsonArray array;
    for (const PackageCommand& command : commands) {
        array.append(QJsonObject{{QStringLiteral("program"), command.program},
                                 {QStringLiteral("arguments"), QJsonArray::fromStringList(command.arguments)}});
    }
    return array;
}

// Appends the commands in array order. A missing key or a value that is not an array reads as an
// empty array, so a manifest without commands is valid. On failure the commands already appended
// stay in the list, but fromJson() then drops the whole manifest.
bool commandsFromJson(const QJsonValue& value, QList<PackageCommand>& commands, QString* error)
{
    const QJsonArray array = value.toArray();
    if (array.size() > kMaxEntries)
        return fail(error, QStringLiteral("too many commands"));
    for (const QJsonValue& item : array) {
        const QJsonObject object = item.toObject();
        PackageCommand command;
        command.program = object.value(QStringLiteral("program")).toString();
        for (const QJsonValue& argument : object.value(QStringLiteral("arguments")).toArray())
            command.arguments.append(argument.toString());
        // A missing program, or one that is not a string, reads as an empty path, which is refused
        // here as well.
        if (!isSafeRelativePath(command.program))
            return fail(error, QStringLiteral("unsafe command path: ") + command.program);
        commands.append(command);
    }
    return true;
}

} // namespace

bool isBracedGuid(const QString& text)
{
    // Static, so the expression is built on the first call and then reused; fromJson() calls this
    // for each component.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return pattern.match(text).hasMatch();
}

bool isSafeRelativePath(const QString& path)
{
    // The split below knows only "/", so a backslash is refused outright and cannot hide a ".." as
    // in "bin\..\x". A NUL is refused because a C string made from the path would end there.
    if (path.isEmpty() || path.contains(u'\\') || path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(u'/');
    for (const QString& part : parts) {
        // An empty part comes from a leading, trailing or doubled slash: "/etc/x" splits into "",
        // "etc" and "x" and fails, as do "bin/" and "a//b", while "bin/app" passes. This is also
        // what keeps absolute paths out.
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

// Searches the list from the front for an exact, case-sensitive match. The pointer leads into
// `files`, so it holds only while the manifest lives and the list is not changed.
const PackageFile* PackageManifest::findFile(const QString& path) const
{
    for (const PackageFile& file : files) {
        if (file.path == path)
            return &file;
    }
    return nullptr;
}

// Writes the fields as they stand, without the case folding of fromJson(): a lower-case product
// code written here is read back in upper case.
QByteArray PackageManifest::toJson() const
{
    QJsonArray componentArray;
    for (const PackageComponent& component : components) {
        componentArray.append(QJsonObject{{QStringLiteral("code"), component.code},
                                          {QStringLiteral("keyFile"), component.keyFile}});
    }
    QJsonArray fileArray;
    for (const PackageFile& file : files) {
        // The cast to double is exact up to 2^53 bytes; fromJson() reads the number back with
        // toInteger().
        fileArray.append(QJsonObject{{QStringLiteral("path"), file.path},
                                     {QStringLiteral("component"), file.component},
                                     {QStringLiteral("size"), double(file.size)},
                                     {QStringLiteral("sha256"), QString::fromLatin1(file.sha256)},
                                     {QStringLiteral("executable"), file.executable}});
    }
    const QJsonObject root{
        {QStringLiteral("format"), kFormatVersion},
        {QStringLiteral("productCode"), productCode},
        {QStringLiteral("upgradeCode"), upgradeCode},
        {QStringLiteral("productName"), productName},
        {QStringLiteral("manufacturer"), manufacturer},
        {QStringLiteral("version"), version},
        {QStringLiteral("language"), double(language)},
        {QStringLiteral("components"), componentArray},
        {QStringLiteral("files"), fileArray},
        {QStringLiteral("postInstall"), commandsToJson(postInstall)},
        {QStringLiteral("preUninstall"), commandsToJson(preUninstall)},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<PackageManifest> PackageManifest::fromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // An array at the top level parses without an error, so the document is also asked whether it
    // is an object.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        fail(error, QStringLiteral("not a manifest: ") + parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    // A missing or non-numeric format reads as 0, which is not kFormatVersion, so such a text is
    // refused too.
    if (root.value(QStringLiteral("format")).toInt() != kFormatVersion) {
        fail(error, QStringLiteral("unknown manifest format"));
        return std::nullopt;
    }

    PackageManifest manifest;
    // Codes are folded to upper case here and in the loops below, so the set lookups match
    // whichever case the JSON uses.
    manifest.productCode = root.value(QStringLiteral("productCode")).toString().toUpper();
    manifest.upgradeCode = root.value(QStringLiteral("upgradeCode")).toString().toUpper();
    manifest.productName = root.value(QStringLiteral("productName")).toString();
    manifest.manufacturer = root.value(QStringLiteral("manufacturer")).toString();
    manifest.version = root.value(QStringLiteral("version")).toString();
    manifest.language = std::uint32_t(root.value(QStringLiteral("language")).toInteger());
    if (!isBracedGuid(manifest.productCode) || !isBracedGuid(manifest.upgradeCode)) {
        fail(error, QStringLiteral("product or upgrade code is not a braced GUID"));
        return std::nullopt;
    }
    if (manifest.version.isEmpty()) {
        fail(error, QStringLiteral("no version"));
        return std::nullopt;
    }

    // Components are read before files because each file must name one of them. The key files
    // point the other way, from component to file, so they wait until both lists are read.
    const QJsonArray componentArray = root.value(QStringLiteral("components")).toArray();
    const QJsonArray fileArray = root.value(QStringLiteral("files")).toArray();
    if (componentArray.size() > kMaxEntries || fileArray.size() > kMaxEntries) {
        fail(error, QStringLiteral("too many entries"));
        return std::nullopt;
    }
    QSet<QString> componentCodes;
    for (const QJsonValue& item : componentArray) {
        const QJsonObject object = item.toObject();
        PackageComponent component{object.value(QStringLiteral("code")).toString().toUpper(),
                                   object.value(QStringLiteral("keyFile")).toString()};
        // In the product record the component code is the name of a value, so a second component
        // with the same code would overwrite the first one's key file.
        if (!isBracedGuid(component.code) || componentCodes.contains(component.code)) {
            fail(error, QStringLiteral("bad or repeated component code"));
            return std::nullopt;
        }
        componentCodes.insert(component.code);
        manifest.components.append(component);
    }
    QSet<QString> paths;
    for (const QJsonValue& item : fileArray) {
        const QJsonObject object = item.toObject();
        PackageFile file;
        file.path = object.value(QStringLiteral("path")).toString();
        file.component = object.value(QStringLiteral("component")).toString().toUpper();
        // The default of -1 makes a missing or non-integer size fail the check below, while 0
        // stays valid for an empty file.
        file.size = object.value(QStringLiteral("size")).toInteger(-1);
        file.sha256 = object.value(QStringLiteral("sha256")).toString().toLower().toLatin1();
        file.executable = object.value(QStringLiteral("executable")).toBool();
        // A repeated path would give one target two contents, and findFile() would return only the
        // first entry.
        if (!isSafeRelativePath(file.path) || paths.contains(file.path)) {
            fail(error, QStringLiteral("unsafe or repeated file path: ") + file.path);
            return std::nullopt;
        }
        // 64 is the length of a SHA-256 digest in hex, two characters for each of its 32 bytes.
        if (file.size < 0 || file.sha256.size() != 64 || !componentCodes.contains(file.component)) {
            fail(error, QStringLiteral("bad file entry: ") + file.path);
            return std::nullopt;
        }
        paths.insert(file.path);
        manifest.files.append(file);
    }
    // An empty key file fails here too, since no empty path can have entered `paths`.
    // std::as_const keeps the loop from detaching the list.
    for (const PackageComponent& component : std::as_const(manifest.components)) {
        if (!paths.contains(component.keyFile)) {
            fail(error, QStringLiteral("key file is not in the package: ") + component.keyFile);
            return std::nullopt;
        }
    }
    // The second list is not read when the first one fails, so `error` keeps the message that
    // commandsFromJson() set for the first failure.
    if (!commandsFromJson(root.value(QStringLiteral("postInstall")), manifest.postInstall, error)
        || !commandsFromJson(root.value(QStringLiteral("preUninstall")), manifest.preUninstall, error))
        return std::nullopt;
    return manifest;
}

} // namespace msi
