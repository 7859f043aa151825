// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: makes a product's package from files of the build. The product fields come from
// the package's [MSIn] section of "Configuration.icf" (and the manufacturer and default
// language from [GENERAL]), so the installer and its package never disagree about them.
//   installer_package_tool <Configuration.icf> <package name> <output> <item>...
// where each item is <install path>=<file>, or --post-install=<program>[,argument...] or
// --pre-uninstall=<program>[,argument...] for a program of the package (a path relative to the
// install folder) that runs after the install or before the removal.
//
// Each file is a component of its own with itself as key file. The component code is derived
// from the upgrade code and the install path, so it stays the same from build to build and
// from version to version while the file keeps its place, as repair and upgrade expect.
#include "installer/config/Configuration.h"
#include "installer/config/TextReader.h"
#include "platform/msi/PackageBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <iostream>
#include <optional>

namespace {

struct PackageFileSource {
    QString installPath;
    QString sourceFile;
};

void report(const QString& text)
{
    std::cerr << "installer_package_tool: " << text.toLocal8Bit().constData() << '\n';
}

std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("cannot read ") + path);
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<PackageFileSource> parseFileArgument(const QString& argument)
{
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (equals <= 0 || equals == argument.size() - 1) {
        report(QStringLiteral("expected <install path>=<file>: ") + argument);
        return std::nullopt;
    }
    return PackageFileSource{argument.left(equals), argument.mid(equals + 1)};
}

QString componentCode(const QString& upgradeCode, const QString& installPath)
{
    return QUuid::createUuidV5(QUuid::fromString(upgradeCode), installPath).toString(QUuid::WithBraces).toUpper();
}

struct PackageCommands {
    QList<msi::PackageCommand> postInstall;
    QList<msi::PackageCommand> preUninstall;
};

// True when `argument` is a command item; it is then added to `commands`.
bool parseCommandArgument(const QString& argument, PackageCommands& commands)
{
    const QString post = QStringLiteral("--post-install=");
    const QString pre = QStringLiteral("--pre-uninstall=");
    const bool isPost = argument.startsWith(post);
    if (!isPost && !argument.startsWith(pre))
        return false;
    QStringList parts = argument.mid((isPost ? post : pre).size()).split(u',');
    msi::PackageCommand command{parts.takeFirst(), parts};
    (isPost ? commands.postInstall : commands.preUninstall).append(command);
    return true;
}

msi::PackageManifest manifestHeader(const CConfiguration& configuration, const CPackageInfo& package,
                                    const QList<PackageFileSource>& files)
{
    msi::PackageManifest header;
    header.productCode = package.productGuid;
    header.upgradeCode = package.upgradeCode;
    header.productName = package.displayName;
    header.manufacturer = configuration.GetManufacturer();
    header.version = package.version;
    header.language = configuration.GetDefaultLanguage();
    // One component per file, in the order of `files`.
    for (const PackageFileSource& file : files)
        header.components.append({componentCode(package.upgradeCode, file.installPath), file.installPath});
    return header;
}

int makePackage(const CConfiguration& configuration, const QString& packageName, const QString& output,
                const QList<PackageFileSource>& files, const PackageCommands& commands)
{
    const CPackageInfo* package = configuration.FindPackage(packageName);
    if (!package) {
        report(QStringLiteral("the configuration has no package named ") + packageName);
        return 1;
    }
    const msi::PackageManifest header = manifestHeader(configuration, *package, files);
    msi::PackageBuilder builder(header);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::optional<QByteArray> content = readWhole(files[i].sourceFile);
        if (!content)
            return 1;
        builder.addFile(files[i].installPath, *content, header.components[i].code,
                        QFileInfo(files[i].sourceFile).isExecutable());
    }
    for (const msi::PackageCommand& command : commands.postInstall)
        builder.addPostInstall(command);
    for (const msi::PackageCommand& command : commands.preUninstall)
        builder.addPreUninstall(command);
    // The engine checks every manifest it opens; a package it would refuse must fail the build.
    QString error;
    if (!msi::PackageManifest::fromJson(builder.manifest().toJson(), &error)) {
        report(QStringLiteral("the package would be refused: ") + error);
        return 1;
    }
    if (!builder.write(output, &error)) {
        report(error);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::cerr << "usage: installer_package_tool <Configuration.icf> <package name> <output>"
                     " <install path>=<file> | --post-install=... | --pre-uninstall=...\n";
        return 2;
    }
    QList<PackageFileSource> files;
    PackageCommands commands;
    for (int i = 4; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (parseCommandArgument(argument, commands))
            continue;
        const std::optional<PackageFileSource> file = parseFileArgument(argument);
        if (!file)
            return 2;
        files.append(*file);
    }
    const std::optional<QByteArray> text = readWhole(QString::fromLocal8Bit(argv[1]));
    if (!text)
        return 1;
    const ByteVector bytes(text->begin(), text->end());
    CTextReader reader(bytes);
    CConfiguration configuration(nullptr);
    configuration.Parse(reader);
    return makePackage(configuration, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), files,
                       commands);
}
