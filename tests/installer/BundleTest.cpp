// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle the build makes: the installer program with its payload, started as a user would.
#include "installer/config/Configuration.h"
#include "installer/config/TextReader.h"
#include "platform/msi/PackageEngine.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the finished installer as a child process and checks what it leaves on disk, in the
// registry and on its output. A run gets its data folders and registry inside a temporary folder,
// and its exit code and output come back in this struct. The install tests share a fixture that
// reads the expected packages from the payload sources and points the test process at the same
// registry root, so both sides see the same records. Installing must come first there, since
// repair, uninstall and the library checks work on its result.
struct BundleRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits for the program to end, so it suits only programs that finish by themselves. Runs given
// the same folder share one registry, which lets a later run find what an earlier one installed.
BundleRun runProgram(const QString& program, const QStringList& arguments, const QTemporaryDir& home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The machine's records, the installer's work folder and the user's settings all move into
    // the test's folder.
    environment.insert(QStringLiteral("ZINTRO_REGISTRY_ROOT"), home.filePath(QStringLiteral("registry")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    // Lets Qt programs start on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The composer's own install steps run inside the install; their leak report is not ours.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // A library path inherited from the caller could hide a library that the installed program
    // does not find by itself.
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The child reads end of file at once instead of waiting for input.
    process.closeWriteChannel();
    BundleRun run;
    // A program that did not start or takes longer than a minute keeps the exit code -1, so a
    // check for 0 or 1 fails.
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

BundleRun runBundle(const QStringList& arguments, const QTemporaryDir& home)
{
    return runProgram(QStringLiteral(ZINTRO_INSTALLER_BUNDLE), arguments, home);
}

// The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
// array.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Moves the machine hive, and with it the package engine's records, into a test folder.
class RegistryRootGuard {
public:
    // Changes the environment of the test process itself, for the registry and package engine
    // calls made here; child processes get the variable from runProgram.
    explicit RegistryRootGuard(const QString& root) { qputenv("ZINTRO_REGISTRY_ROOT", root.toUtf8()); }
    ~RegistryRootGuard() { qunsetenv("ZINTRO_REGISTRY_ROOT"); }
    // A copy would unset the variable in its destructor while the first guard still needs it.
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
        // Cuts off the source folder but keeps the slash after it, so the rest can be appended to
        // the output folder. The comparison runs from source to output only: an extra unpacked
        // file does not fail it.
        const QString relative = source.mid(sources.size());
        EXPECT_EQ(contentOf(out + relative), contentOf(source)) << qPrintable(relative);
        ++files;
    }
    // Without this an empty or wrong source folder would pass, as the loop would compare nothing.
    EXPECT_GT(files, 0);
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/Installations/Configuration.icf")));
}

// The signature block read as its layout says, without the program's reader, and checked by
// openssl with the public key that the bundle itself carries.
TEST(BundleTest, OpensslVerifiesTheSignatureBlockWithTheShippedKey)
{
    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("out"));
    ASSERT_EQ(runBundle({QStringLiteral("/UNPACK=") + out}, work).exitCode, 0);
    const QString key = out + QStringLiteral("/Resources/Trust/UpdateKey.pem");
    ASSERT_TRUE(QFile::exists(key)) << "the bundle carries no update key";

    const QByteArray bundle = contentOf(QStringLiteral(ZINTRO_INSTALLER_BUNDLE));
    // The bundle ends with the signature, four bytes of length and these eight bytes of magic. The
    // size is given explicitly so that the array holds exactly the eight bytes that
    // bundle.right(8) returns.
    const QByteArray magic("ZSIGN\x01\r\n", 8);
    ASSERT_GT(bundle.size(), 12);
    ASSERT_EQ(bundle.right(8), magic) << "no signature block at the end";
    const QByteArray lengthBytes = bundle.right(12).left(4);
    // The length is little-endian: bytes 00 01 00 00 mean 256. The casts stop a byte of 0x80 or
    // more from being sign-extended. The upper two bytes must be zero, as only the lower two are
    // used.
    const qsizetype length = static_cast<unsigned char>(lengthBytes[0]) | static_cast<unsigned char>(lengthBytes[1]) << 8;
    ASSERT_EQ(lengthBytes[2], 0);
    ASSERT_EQ(lengthBytes[3], 0);
    ASSERT_GT(length, 0);
    // What precedes the signature is what was signed: a bundle of 1000 bytes with a 256-byte
    // signature has 1000 - 12 - 256 = 732 signed bytes.
    const qsizetype signedSize = bundle.size() - 12 - length;
    QFile part(work.filePath(QStringLiteral("part")));
    QFile signature(work.filePath(QStringLiteral("sig")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly) && part.write(bundle.left(signedSize)) == signedSize);
    ASSERT_TRUE(signature.open(QIODevice::WriteOnly) && signature.write(bundle.mid(signedSize, length)) == length);
    // Closing flushes the buffered bytes; openssl opens both files by name and would otherwise
    // read them incomplete.
    part.close();
    signature.close();

    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-verify"), key,
                                              QStringLiteral("-signature"), signature.fileName(), part.fileName()});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().constData();
    EXPECT_EQ(openssl.readAllStandardOutput().trimmed(), QByteArray("Verified OK"));
}

TEST(BundleTest, UnpackWithoutAFolderSaysThatOneIsNeeded)
{
    QTemporaryDir work;
    const BundleRun run = runBundle({QStringLiteral("/UNPACK")}, work);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("/UNPACK=\"folder\"")) << run.err.constData();
}

// Reads the unnamed value of a key. The marker tells a key that cannot be opened from one whose
// value is empty.
QString defaultValue(RegHive hive, const QString& path)
{
    RegKey key;
    QString text;
    if (RegKey::open(hive, path, key) != RegResult::Success)
        return QStringLiteral("<no key>");
    key.queryString(QString(), text);
    return text;
}

// Looks in the machine hive only, so class keys must be given with their path under
// SOFTWARE\Classes.
bool keyExists(const QString& path)
{
    RegKey key;
    return RegKey::open(RegHive::LocalMachine, path, key) == RegResult::Success;
}

// The packages as the bundle's configuration names them.
class BundleInstall : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can use both package
    // pointers unchecked. The count is checked before the first package is fetched.
    void SetUp() override
    {
        const QString sources = QStringLiteral(ZINTRO_PAYLOAD_SOURCES);
        const QByteArray text = contentOf(sources + QStringLiteral("/Installations/Configuration.icf"));
        const ByteVector bytes(text.begin(), text.end());
        CTextReader reader(bytes);
        m_configuration.Parse(reader);
        ASSERT_EQ(m_configuration.GetPackageCount(), 2);
        m_suite = m_configuration.GetPackage(0);
        m_composer = m_configuration.GetPackage(m_configuration.GetMainPackageIndex());
        ASSERT_NE(m_suite, m_composer) << "the suite must come before the composer";
    }

    // Asks for the first product with the package's upgrade code and compares its product code
    // too, so another product of the same upgrade family does not count as this one.
    bool isInstalled(const CPackageInfo& package) const
    {
        msi::PackageEngine engine(msi::PackageEngine::machineDataFolder());
        QString code;
        return engine.enumRelatedProducts(package.upgradeCode, 0, code) == msi::Success && code == package.productGuid;
    }

    // The order of these members matters: the guard and the target take their paths from the
    // temporary folder, and on destruction the variable is unset before the folder goes. The two
    // package pointers refer into the configuration, which must live as long as they do.
    QTemporaryDir m_work;
    const RegistryRootGuard m_registry{m_work.filePath(QStringLiteral("registry"))};
    const QString m_target = m_work.filePath(QStringLiteral("apps/Zintro"));
    CConfiguration m_configuration{nullptr};
    const CPackageInfo* m_suite = nullptr;
    const CPackageInfo* m_composer = nullptr;
};

TEST_F(BundleInstall, SilentInstallRepairAndUninstallOfBothPackages)
{
    const BundleRun install = runBundle({QStringLiteral("/SILENT=1"), QStringLiteral("/TARGET=") + m_target}, m_work);
    ASSERT_EQ(install.exitCode, 0) << install.err.constData();
    EXPECT_TRUE(isInstalled(*m_suite)) << "suite package not installed";
    // Stops the test, unlike the suite check above, because everything below looks at the
    // installed composer.
    ASSERT_TRUE(isInstalled(*m_composer)) << "composer package not installed";

    const QString program = QStringLiteral(ZINTRO_COMPOSER_DIR);
    for (const char* file : {"Lang/Zintro_ENG.KLR", "Resource/Zintro_Standard.KGR"}) {
        const QString relative = QLatin1Char('/') + QLatin1String(file);
        EXPECT_EQ(contentOf(m_target + relative), contentOf(program + relative)) << file << " not installed as built";
    }
    EXPECT_TRUE(QFileInfo(m_target + QStringLiteral("/Zintro")).isExecutable());
    EXPECT_TRUE(QFile::exists(m_target + QStringLiteral("/suite/libplatform_suite.so")));

    const QString installerKey = QStringLiteral("SOFTWARE\\") + m_configuration.GetManufacturer()
        + QStringLiteral("\\Installer\\") + m_composer->productGuid;
    RegKey language;
    // Starts at 0 so that a failed query cannot pass for 1033, the language id of US English.
    std::uint32_t lcid = 0;
    ASSERT_EQ(RegKey::open(RegHive::LocalMachine, installerKey, language), RegResult::Success);
    EXPECT_EQ(language.queryDword(QStringLiteral("LangID"), lcid), RegResult::Success);
    EXPECT_EQ(lcid, 1033u);
    const QString progId = m_configuration.GetManufacturer() + QStringLiteral(".Zintro.Message");
    EXPECT_EQ(defaultValue(RegHive::ClassesRoot, QStringLiteral(".mms")), progId) << "the composer's /INSTALL did not run";

    // A second run finds the product and, silent, repairs it.
    ASSERT_TRUE(QFile::remove(m_target + QStringLiteral("/Lang/Zintro_ENG.KLR")));
    // No target is passed, so the repair has to find the install folder by itself.
    const BundleRun repair = runBundle({QStringLiteral("/SILENT=1")}, m_work);
    EXPECT_EQ(repair.exitCode, 0) << repair.err.constData();
    EXPECT_EQ(contentOf(m_target + QStringLiteral("/Lang/Zintro_ENG.KLR")),
              contentOf(program + QStringLiteral("/Lang/Zintro_ENG.KLR")))
        << "repair did not restore the deleted file";

    // These checks do not stop at the first failure, so one run reports whatever was left behind.
    const BundleRun uninstall = runBundle({QStringLiteral("/SILENT=1"), QStringLiteral("/X")}, m_work);
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.err.constData();
    EXPECT_FALSE(isInstalled(*m_composer));
    EXPECT_FALSE(isInstalled(*m_suite));
    EXPECT_FALSE(QFile::exists(m_target)) << "install folder left behind";
    EXPECT_FALSE(keyExists(QStringLiteral("SOFTWARE\\") + m_configuration.GetManufacturer()))
        << "the manufacturer's keys were left behind";
    EXPECT_FALSE(keyExists(QStringLiteral("SOFTWARE\\Orbisk"))) << "the suite's record was left behind";
    // Passes when the key is gone as well as when it names something else.
    EXPECT_NE(defaultValue(RegHive::ClassesRoot, QStringLiteral(".mms")), progId) << ".mms still names the composer";
    EXPECT_FALSE(keyExists(QStringLiteral("SOFTWARE\\Classes\\") + progId));
}

// The installed composer's libraries resolve inside its own folder, never in the build tree.
TEST_F(BundleInstall, InstalledComposerFindsItsLibrariesInItsFolder)
{
    ASSERT_EQ(runBundle({QStringLiteral("/SILENT=1"), QStringLiteral("/TARGET=") + m_target}, m_work).exitCode, 0);
    const QString composer = m_target + QStringLiteral("/Zintro");

    const BundleRun dynamic = runProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), composer}, m_work);
    // readelf prints the run path in brackets, so including them demands that this is the whole
    // path and not one entry of several. The loader replaces $ORIGIN with the folder of the
    // executable.
    EXPECT_TRUE(dynamic.out.contains("[$ORIGIN/suite]")) << dynamic.out.constData();
    EXPECT_FALSE(dynamic.out.contains(QByteArray(ZINTRO_BUILD_DIR))) << "RUNPATH leads into the build tree";
    const BundleRun libraries = runProgram(QStringLiteral("ldd"), {composer}, m_work);
    EXPECT_TRUE(libraries.out.contains(QString(m_target + QStringLiteral("/suite/libplatform_suite.so")).toUtf8()))
        << libraries.out.constData();
    EXPECT_FALSE(libraries.out.contains("not found")) << libraries.out.constData();
}

// Started from its folder, the composer must keep running with its main window until it is closed.
TEST_F(BundleInstall, InstalledComposerReachesItsMainWindow)
{
    ASSERT_EQ(runBundle({QStringLiteral("/SILENT=1"), QStringLiteral("/TARGET=") + m_target}, m_work).exitCode, 0);
    // Started directly because runProgram would wait for an end that must not come. It needs the
    // registry root that the install wrote to.
    QProcess composer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZINTRO_REGISTRY_ROOT"), m_work.filePath(QStringLiteral("registry")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    composer.setProcessEnvironment(environment);
    composer.start(m_target + QStringLiteral("/Zintro"), {});
    ASSERT_TRUE(composer.waitForStarted());
    // Here a timeout is the success: still running after five seconds counts as having reached the
    // window.
    EXPECT_FALSE(composer.waitForFinished(5000)) << "the composer ended instead of showing its main window";
    composer.kill();
    // Waits for the killed process to be gone before the fixture removes its folder.
    composer.waitForFinished();
}
