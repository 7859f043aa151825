// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle the build makes: the installer program with its payload, started as a user would.
#include "installer/config/Configuration.h"
#include "installer/config/TextReader.h"
#include "platform/msi/PackageEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct BundleRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

BundleRun runBundle(const QStringList& arguments, const QTemporaryDir& home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The installer keeps a work folder per product; keep it out of the real home.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZINTRO_INSTALLER_BUNDLE), arguments);
    process.closeWriteChannel();
    BundleRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Moves the machine hive, and with it the package engine's records, into a test folder.
class RegistryRootGuard {
public:
    explicit RegistryRootGuard(const QString& root) { qputenv("ZINTRO_REGISTRY_ROOT", root.toUtf8()); }
    ~RegistryRootGuard() { qunsetenv("ZINTRO_REGISTRY_ROOT"); }
    RegistryRootGuard(const RegistryRootGuard&) = delete;
    RegistryRootGuard& operator=(const RegistryRootGuard&) = delete;
};

} // namespace

TEST(BundleTest, UnpackGivesEveryPayloadSourceFile)
{
    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("out"));
    const BundleRun run = runBundle({QStringLiteral("/UNPACK=") + out}, work);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, "Unpacking started. Please wait.\n");

    const QString sources = QStringLiteral(ZINTRO_PAYLOAD_SOURCES);
    int files = 0;
    QDirIterator it(sources, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(sources.size());
        EXPECT_EQ(contentOf(out + relative), contentOf(source)) << qPrintable(relative);
        ++files;
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/Installations/Configuration.icf")));
}

TEST(BundleTest, WithoutAConsoleOptionTheStartUpFailureIsReported)
{
    QTemporaryDir work;
    const BundleRun run = runBundle({}, work);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Installer: Initializing failed. Cannot proceed.\n");
}

TEST(BundleTest, UnpackedComposerPackageInstallsAndUninstallsClean)
{
    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("out"));
    ASSERT_EQ(runBundle({QStringLiteral("/UNPACK=") + out}, work).exitCode, 0);

    // The package must carry what the configuration says it is.
    const QByteArray text = contentOf(out + QStringLiteral("/Installations/Configuration.icf"));
    const ByteVector bytes(text.begin(), text.end());
    CTextReader reader(bytes);
    CConfiguration configuration(nullptr);
    configuration.Parse(reader);
    const CPackageInfo* package = configuration.GetPackage(configuration.GetMainPackageIndex());
    ASSERT_NE(package, nullptr);
    const QString packagePath = out + QStringLiteral("/Installations/")
        + QFileInfo(package->name).completeBaseName() + QLatin1Char('/') + package->name;
    ASSERT_TRUE(QFile::exists(packagePath)) << "no package at " << qPrintable(packagePath);

    const RegistryRootGuard registry(work.filePath(QStringLiteral("registry")));
    msi::PackageEngine engine(msi::PackageEngine::machineDataFolder());
    const QString target = work.filePath(QStringLiteral("apps/Zintro"));
    ASSERT_EQ(engine.installProduct(packagePath, QStringLiteral("INSTALLDIR=\"") + target + QStringLiteral("\" EXTUI=1")),
              msi::Success);

    const QString program = QStringLiteral(ZINTRO_COMPOSER_DIR);
    for (const char* file : {"Zintro", "Lang/Zintro_ENG.KLR", "Resource/Zintro_Standard.KGR"}) {
        const QString relative = QLatin1Char('/') + QLatin1String(file);
        EXPECT_EQ(contentOf(target + relative), contentOf(program + relative)) << file << " not installed as built";
    }
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Zintro")).isExecutable());

    QString code;
    EXPECT_EQ(engine.enumRelatedProducts(package->upgradeCode, 0, code), msi::Success);
    EXPECT_EQ(code, package->productGuid);
    const struct {
        const char* property;
        QString expected;
    } properties[] = {
        {"VersionString", package->version},
        {"InstalledProductName", package->displayName},
        {"Publisher", configuration.GetManufacturer()},
        {"InstallLocation", target},
    };
    for (const auto& row : properties) {
        QString value;
        EXPECT_EQ(engine.productInfo(package->productGuid, QLatin1String(row.property), value), msi::Success);
        EXPECT_EQ(value, row.expected) << row.property;
    }

    ASSERT_EQ(engine.configureProduct(package->productGuid, msi::kInstallLevelDefault, msi::StateAbsent,
                                      QStringLiteral("EXTUI=1")),
              msi::Success);
    EXPECT_FALSE(QFile::exists(target)) << "install folder left behind";
    EXPECT_EQ(engine.enumRelatedProducts(package->upgradeCode, 0, code), msi::NoMoreItems);
    QDirIterator leftovers(msi::PackageEngine::machineDataFolder(), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
    EXPECT_FALSE(leftovers.hasNext()) << "engine kept " << qPrintable(leftovers.next());
}
