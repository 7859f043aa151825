// SPDX-License-Identifier: GPL-3.0-or-later
// The bundle the build makes: the installer program with its payload, started as a user would.
#include <QDirIterator>
#include <QFile>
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
