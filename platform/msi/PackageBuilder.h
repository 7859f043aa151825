// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/PackageManifest.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace msi {

// Makes a package file from a manifest header and file contents: the build uses it for the
// composer's package, tests for small packages of their own.
class PackageBuilder {
public:
    // `header` gives the product fields and the components; files and commands are added here.
    explicit PackageBuilder(PackageManifest header);

    // Adds a file with its size and digest computed from `content`.
    void addFile(const QString& path, const QByteArray& content, const QString& component,
                 bool executable = false);
    void addPostInstall(const PackageCommand& command) { m_manifest.postInstall.append(command); }
    void addPreUninstall(const PackageCommand& command) { m_manifest.preUninstall.append(command); }

    const PackageManifest& manifest() const { return m_manifest; }

    // Writes the package; false (and `error`) when the file cannot be written. The file is
    // written under a temporary name and renamed, so a failure leaves no half package.
    bool write(const QString& path, QString* error = nullptr) const;

private:
    PackageManifest m_manifest;
    QList<QByteArray> m_contents;  // parallel to m_manifest.files
};

} // namespace msi
