// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace msi {

// One file that the package installs, relative to the install folder ("bin/Zintro").
struct PackageFile {
    QString path;
    QString component;  // code of the component the file belongs to
    qint64 size = 0;    // bytes
    QByteArray sha256;  // lower-case hex of the content
    bool executable = false;
};

// A component is installed when its key file is present.
struct PackageComponent {
    QString code;     // braced GUID
    QString keyFile;  // path of one of the package's files
};

// A program of the package run after its files are in place, or before they are removed. The
// program is a path relative to the install folder; its arguments are passed as they stand,
// never through a shell.
struct PackageCommand {
    QString program;
    QStringList arguments;
};

// The manifest: what a package is and what it puts where. Stored as "manifest.json" in the
// package archive, files under "files/" + path.
struct PackageManifest {
    QString productCode;   // braced GUID
    QString upgradeCode;   // braced GUID; products of one upgrade code replace each other
    QString productName;
    QString manufacturer;
    QString version;       // "major.minor.build[.revision]"
    std::uint32_t language = 0;  // LCID
    QList<PackageComponent> components;
    QList<PackageFile> files;
    QList<PackageCommand> postInstall;
    QList<PackageCommand> preUninstall;

    // Nothing when the text is not a manifest or breaks a rule (GUIDs, unsafe paths, a key file
    // or component that does not exist); `error` then says which.
    static std::optional<PackageManifest> fromJson(const QByteArray& json, QString* error = nullptr);
    QByteArray toJson() const;

    const PackageFile* findFile(const QString& path) const;
};

// True for "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in hex digits of either case.
bool isBracedGuid(const QString& text);

// True for a relative path of non-empty components, none of them "." or "..", with "/" only.
bool isSafeRelativePath(const QString& path);

} // namespace msi
