// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/PackageManifest.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace testpackages {

inline const QString kUpgradeCode = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
inline const QString kProductV1 = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}");
inline const QString kProductV2 = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000002}");
inline const QString kMainComponent = QStringLiteral("{CCCCCCCC-0000-0000-0000-000000000001}");

struct PackageRecipe {
    QString productCode = kProductV1;
    QString version = QStringLiteral("1.0.0");
    QString productName = QStringLiteral("Test Product");
    // Path and content; the first file is the main component's key file.
    QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("bin/app"), QByteArrayLiteral("program one")},
        {QStringLiteral("share/readme.txt"), QByteArrayLiteral("read me")},
    };
    QList<msi::PackageCommand> postInstall;
    QList<msi::PackageCommand> preUninstall;
    QList<QPair<QString, QByteArray>> executables;  // also in the main component
};

// Writes the package to `path`; fails the current test when it cannot.
void writePackage(const QString& path, const PackageRecipe& recipe);

// The manifest that writePackage() would write for `recipe`.
msi::PackageManifest manifestFor(const PackageRecipe& recipe);

// Writes a zip archive of exactly these entries (name, content), for hostile packages.
void writeRawArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries);

} // namespace testpackages
