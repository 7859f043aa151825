// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/FolderProbe.h"
#include "installer/pages/TargetFolderCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Tests the choice of an install folder in two halves: CheckTargetFolder is run on made-up
// FolderFacts, ProbeFolder and IsRemovableDevice on real entries under a temporary folder. The
// check takes the probe as a callable, so a table row can pair a path with a disk state that the
// build machine lacks. The helpers below start from a fixed disk that passes and change only what
// a row is about, so a refusal has a known cause. HostileStates joins the halves by handing the
// real probe to the check.
constexpr std::uint64_t kMegabyte = 1u << 20;

// The default of 100 MB lies well above the 30 MB some rows require, so space decides nothing
// unless a row passes its own figure.
FolderFacts fixedDisk(std::uint64_t freeBytes = 100 * kMegabyte)
{
    FolderFacts facts;
    facts.readable = true;
    facts.isFolder = true;
    facts.writable = true;
    facts.kind = DriveKind::Fixed;
    facts.freeBytes = freeBytes;
    return facts;
}

// Kind and write right vary together so that a row can hold two faults: a read-only network folder
// must give NetworkNotAllowed, not Invalid, which fixes that the network rule is judged before the
// write right.
FolderFacts onDrive(DriveKind kind, bool writable = true)
{
    FolderFacts facts = fixedDisk();
    facts.kind = kind;
    facts.writable = writable;
    return facts;
}

// The facts stay readable and writable, so that isFolder alone causes the refusal.
FolderFacts notAFolder()
{
    FolderFacts facts = fixedDisk();
    facts.isFolder = false;
    return facts;
}

// No value is not the same as 0 free bytes: with 30 MB required it gives Invalid rather than
// NotEnoughSpace. With nothing required both pass.
FolderFacts spaceUnreadable()
{
    FolderFacts facts = fixedDisk();
    facts.freeBytes.reset();
    return facts;
}

TEST(TargetFolderCheck, TextAndFileSystemFacts)
{
    struct Row {
        const char* name;
        QString text;
        FolderFacts facts;
        FolderRules rules;
        FolderProblem expected;
    };
    // The first field allows network drives, the second is the space needed in megabytes. 30
    // stands for 31457280 bytes: exactly that much passes, one byte less gives NotEnoughSpace.
    const FolderRules thirtyMegabytes{false, 30};
    const QString folder = QStringLiteral("/opt/Zintro");
    const FolderFacts unreadableSpace = spaceUnreadable();
    // Some rows fix the order of the checks. "Zin*" is relative and has a forbidden character, and
    // must give BadCharacters. The path of PATH_MAX slashes would clean to "/", which passes as a
    // row of its own, so the length has to be judged on the text as typed; with its closing NUL it
    // no longer fits PATH_MAX. A single name may have 255 bytes, not 256.
    const std::vector<Row> rows = {
        {"fixed disk", folder, fixedDisk(), thirtyMegabytes, FolderProblem::None},
        {"a name beyond Latin-1", QStringLiteral("/opt/Программы"), fixedDisk(), FolderRules{}, FolderProblem::None},
        {"the root itself", QStringLiteral("/"), fixedDisk(), FolderRules{}, FolderProblem::None},
        {"empty", QString(), fixedDisk(), FolderRules{}, FolderProblem::Invalid},
        {"relative", QStringLiteral("opt/Zintro"), fixedDisk(), FolderRules{}, FolderProblem::Invalid},
        {"relative to the home folder", QStringLiteral("~/Zintro"), fixedDisk(), FolderRules{}, FolderProblem::Invalid},
        {"a NUL", QString(QStringLiteral("/opt/Zin") + QChar(0) + QStringLiteral("tro")), fixedDisk(), FolderRules{},
         FolderProblem::BadCharacters},
        {"a quote", QStringLiteral("/opt/\"Zintro\""), fixedDisk(), FolderRules{}, FolderProblem::BadCharacters},
        {"a star", QStringLiteral("/opt/Zin*"), fixedDisk(), FolderRules{}, FolderProblem::BadCharacters},
        {"angle brackets", QStringLiteral("/opt/<Zintro>"), fixedDisk(), FolderRules{}, FolderProblem::BadCharacters},
        {"a question mark", QStringLiteral("/opt/Zintro?"), fixedDisk(), FolderRules{}, FolderProblem::BadCharacters},
        {"a bar", QStringLiteral("/opt/a|b"), fixedDisk(), FolderRules{}, FolderProblem::BadCharacters},
        {"characters before relativity", QStringLiteral("Zin*"), fixedDisk(), FolderRules{}, FolderProblem::BadCharacters},
        {"a name of 255 bytes", QString(QStringLiteral("/opt/") + QString(255, u'x')), fixedDisk(), FolderRules{}, FolderProblem::None},
        {"a name of 256 bytes", QString(QStringLiteral("/opt/") + QString(256, u'x')), fixedDisk(), FolderRules{}, FolderProblem::Invalid},
        {"a path of PATH_MAX bytes", QString(QStringLiteral("/") + QString(PATH_MAX - 1, u'/')), fixedDisk(), FolderRules{},
         FolderProblem::Invalid},
        {"no examinable ancestor", folder, FolderFacts{}, FolderRules{}, FolderProblem::Invalid},
        {"a file where the folder goes", folder, notAFolder(), FolderRules{},
         FolderProblem::Invalid},
        {"read-only", folder, onDrive(DriveKind::Fixed, false), FolderRules{}, FolderProblem::Invalid},
        {"network, not allowed", folder, onDrive(DriveKind::Network), FolderRules{},
         FolderProblem::NetworkNotAllowed},
        {"network, allowed", folder, onDrive(DriveKind::Network),
         FolderRules{true, 30}, FolderProblem::None},
        {"read-only network, not allowed", folder, onDrive(DriveKind::Network, false), FolderRules{}, FolderProblem::NetworkNotAllowed},
        {"CD", folder, onDrive(DriveKind::CdRom), FolderRules{true, 0},
         FolderProblem::Invalid},
        {"RAM disk", folder, onDrive(DriveKind::RamDisk), FolderRules{},
         FolderProblem::Invalid},
        {"removable", folder, onDrive(DriveKind::Removable), FolderRules{},
         FolderProblem::Invalid},
        {"unknown kind", folder, onDrive(DriveKind::Unknown), FolderRules{},
         FolderProblem::Invalid},
        {"exactly the space needed", folder, fixedDisk(30 * kMegabyte), thirtyMegabytes, FolderProblem::None},
        {"a byte too little", folder, fixedDisk(30 * kMegabyte - 1), thirtyMegabytes, FolderProblem::NotEnoughSpace},
        {"space unreadable", folder, unreadableSpace, thirtyMegabytes,
         FolderProblem::Invalid},
        {"space unreadable, nothing required", folder, unreadableSpace, FolderRules{}, FolderProblem::None},
        {"full disk, nothing required", folder, fixedDisk(0), FolderRules{}, FolderProblem::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList probed;
        const FolderProblem problem = CheckTargetFolder(row.text, row.rules, [&](const QString& path) {
            probed << path;
            return row.facts;
        });
        EXPECT_EQ(problem, row.expected);
        // Both conditions are needed: "/opt/Zin*" starts with a slash but has a bad character,
        // while the empty, relative and "~" texts lack the slash. Names and paths that are too
        // long are not held to this rule.
        if (problem == FolderProblem::BadCharacters || !row.text.startsWith(u'/')) {
            EXPECT_TRUE(probed.isEmpty()) << "a text that cannot be a folder was probed";
        }
    }
}

TEST(TargetFolderCheck, ProbesTheCleanPath)
{
    QString probed;
    // The double slash collapses, "." drops out, "x/.." cancels itself and the trailing slash
    // goes, which leaves /opt/Zintro. If the probe were not called, probed would stay empty and
    // the comparison would fail.
    CheckTargetFolder(QStringLiteral("/opt//Zintro/./x/../"), {}, [&](const QString& path) {
        probed = path;
        return fixedDisk();
    });
    EXPECT_EQ(probed, QStringLiteral("/opt/Zintro"));
}

// Each test has a temporary folder of its own, removed with its content when the fixture is
// destroyed. Creating it can fail, so a test asserts isValid() before it builds paths in it.
class FolderProbeTest : public ::testing::Test {
protected:
    // Only joins the names; the entry need not exist, so this serves for missing folders and link
    // targets too.
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
};

// Neither a, a/b nor a/b/c exists, so the answer must come from the temporary folder itself. Free
// space is only compared with 0, because other processes can change it between the two probes.
TEST_F(FolderProbeTest, MissingFoldersAreProbedAtTheirNearestAncestor)
{
    ASSERT_TRUE(m_dir.isValid());
    const FolderFacts existing = ProbeFolder(m_dir.path());
    const FolderFacts missing = ProbeFolder(path("a/b/c"));
    EXPECT_TRUE(missing.readable);
    EXPECT_TRUE(missing.isFolder);
    EXPECT_EQ(missing.writable, existing.writable);
    EXPECT_EQ(missing.kind, existing.kind);
    ASSERT_TRUE(missing.freeBytes.has_value());
    EXPECT_GT(*missing.freeBytes, 0u);
    EXPECT_FALSE(QDir(path("a")).exists()) << "probing created a folder";
}

TEST_F(FolderProbeTest, HostileStates)
{
    ASSERT_TRUE(m_dir.isValid());
    QFile file(path("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir().mkdir(path("folder")));
    ASSERT_TRUE(QFile::link(path("folder"), path("link-to-folder")));
    // The target is never created: the link is an entry, but leads nowhere.
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling")));
    // The two links point at each other, so following either one never ends at a file. The first
    // may be made before its target exists.
    ASSERT_TRUE(QFile::link(path("loop-b"), path("loop-a")));
    ASSERT_TRUE(QFile::link(path("loop-a"), path("loop-b")));

    struct Row {
        const char* name;
        QString target;
        bool readable;
        bool isFolder;
    };
    // A dangling link must count as something in the way. Taken for a missing folder, it would be
    // answered by its parent, which is a folder, and would pass. Only the loop cannot be examined
    // at all.
    const Row rows[] = {
        {"a file where the folder goes", path("file"), true, false},
        {"a folder below a file", path("file/sub"), true, false},
        {"a link to a folder", path("link-to-folder"), true, true},
        {"a folder below a link to a folder", path("link-to-folder/new"), true, true},
        {"a dangling link", path("dangling"), true, false},
        {"below a dangling link", path("dangling/new"), true, false},
        {"a loop of links", path("loop-a/new"), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FolderFacts facts = ProbeFolder(row.target);
        EXPECT_EQ(facts.readable, row.readable);
        EXPECT_EQ(facts.isFolder, row.isFolder);
        // The default rules require no space, so the verdict rests on the probed facts.
        EXPECT_EQ(CheckTargetFolder(row.target, {}, [](const QString& p) { return ProbeFolder(p); }) ==
                      FolderProblem::None,
                  row.readable && row.isFolder);
    }
}

TEST_F(FolderProbeTest, AFolderWithoutWriteRightIsNotWritable)
{
    ASSERT_TRUE(m_dir.isValid());
    // Permission bits do not stop root from writing, so the probe could not report the folder as
    // locked.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write everywhere";
    ASSERT_TRUE(QDir().mkdir(path("locked")));
    // 0555 leaves reading and entering but takes writing away. The probe of locked/new, which does
    // not exist, has to fall back to this folder.
    ASSERT_EQ(::chmod(QFile::encodeName(path("locked")).constData(), 0555), 0);
    // EXPECT lets the test go on after a failure, so the write right is restored in either case.
    EXPECT_FALSE(ProbeFolder(path("locked/new")).writable);
    ::chmod(QFile::encodeName(path("locked")).constData(), 0755);
}

TEST_F(FolderProbeTest, SpecialFileSystemsAndRemovableDevices)
{
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir()) {
        struct statfs info {};
        // Where /dev/shm is the usual tmpfs, it is a RAM disk.
        if (::statfs("/dev/shm", &info) == 0 && info.f_type == 0x01021994) {
            // The folder zintro need not exist; its nearest ancestor gives the kind.
            EXPECT_EQ(ProbeFolder(QStringLiteral("/dev/shm/zintro")).kind, DriveKind::RamDisk);
        }
    }

    // A sysfs of our own: disk 8:0 is removable, its partition 8:1 inherits that, 8:16 is not.
    ASSERT_TRUE(m_dir.isValid());
    const QString block = path("sys/dev/block");
    // The partition's folder lies inside the disk's and gets no removable file, so the answer for
    // 8:1 can only come from the folder above.
    ASSERT_TRUE(QDir().mkpath(path("sys/devices/sda/sda1")));
    ASSERT_TRUE(QDir().mkpath(path("sys/devices/sdb")));
    ASSERT_TRUE(QDir().mkpath(block));
    // True only if all bytes were taken; the file is closed when out goes out of scope, before the
    // probe reads it.
    const auto write = [](const QString& file, const QByteArray& content) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
    };
    ASSERT_TRUE(write(path("sys/devices/sda/removable"), "1\n"));
    ASSERT_TRUE(write(path("sys/devices/sdb/removable"), "0\n"));
    ASSERT_TRUE(QFile::link(path("sys/devices/sda"), block + QStringLiteral("/8:0")));
    ASSERT_TRUE(QFile::link(path("sys/devices/sda/sda1"), block + QStringLiteral("/8:1")));
    ASSERT_TRUE(QFile::link(path("sys/devices/sdb"), block + QStringLiteral("/8:16")));
    // The second argument takes the place of the system's sysfs root. Device 8, 0 is looked up as
    // dev/block/8:0, which links to sda, whose removable file holds 1. For 9, 9 there is no link,
    // and the answer is no.
    EXPECT_TRUE(IsRemovableDevice(makedev(8, 0), path("sys")));
    EXPECT_TRUE(IsRemovableDevice(makedev(8, 1), path("sys"))) << "a partition of a removable disk";
    EXPECT_FALSE(IsRemovableDevice(makedev(8, 16), path("sys")));
    EXPECT_FALSE(IsRemovableDevice(makedev(9, 9), path("sys"))) << "a device sysfs does not list";
}

} // namespace
