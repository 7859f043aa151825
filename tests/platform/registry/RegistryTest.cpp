// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/Registry.h"

#include "tests/platform/registry/RegistryRoot.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises RegKey against real hive files: creating, enumerating, deleting and copying keys, the
// merged ClassesRoot view, and what happens when a hive is damaged, blocked, shared between
// processes or cannot grow. The fixture's RegistryRoot points the hives at a temporary folder
// before a test body runs, and createKey() gives the tests their starting keys. The RegistryRules
// tests at the end stand outside the fixture because they set up the root themselves or need none.
// Forked children inherit the environment and so work on the same folder as the parent.
RegKey createKey(RegHive hive, const QString& path)
{
    RegKey key;
    EXPECT_EQ(RegKey::create(hive, path, key), RegResult::Success) << path.toStdString();
    return key;
}

// Reads the unnamed value. The marker keeps a failed query apart from a default value that is
// stored but empty.
QString defaultString(const RegKey& key)
{
    QString text;
    return key.queryString(QString(), text) == RegResult::Success ? text : QStringLiteral("<none>");
}

class RegistryTest : public ::testing::Test {
protected:
    // A new fixture object is made for each test, so no test sees keys left by another.
    RegistryRoot root;
};

TEST_F(RegistryTest, CreateReportsWhetherTheKeyIsNewAndNamesIgnoreCase)
{
    RegKey key;
    RegDisposition disposition{};
    ASSERT_EQ(RegKey::create(RegHive::CurrentUser, QStringLiteral("Software\\Maker\\App"), key, &disposition),
              RegResult::Success);
    EXPECT_EQ(disposition, RegDisposition::CreatedNewKey);
    // Same key in other letter case: it must be opened, not created beside the first, and the
    // disposition from the first call must be overwritten.
    ASSERT_EQ(RegKey::create(RegHive::CurrentUser, QStringLiteral("SOFTWARE\\maker\\APP"), key, &disposition),
              RegResult::Success);
    EXPECT_EQ(disposition, RegDisposition::OpenedExistingKey);

    RegKey software;
    ASSERT_EQ(RegKey::open(RegHive::CurrentUser, QStringLiteral("software\\MAKER"), software), RegResult::Success);
    QString name;
    ASSERT_EQ(software.enumKey(0, name), RegResult::Success);
    EXPECT_EQ(name, QStringLiteral("App")) << "a key keeps the case it was created with";
    // Index 1 is past the single subkey, which also proves that the second create added no
    // sibling.
    EXPECT_EQ(software.enumKey(1, name), RegResult::NoMoreItems);

    EXPECT_EQ(RegKey::open(RegHive::CurrentUser, QStringLiteral("Software\\Other"), key), RegResult::FileNotFound);
}

TEST_F(RegistryTest, ValuesOfEveryTypeRoundTripThroughTheHiveFile)
{
    // All 256 byte values, so zero bytes, line breaks and quotes must survive whatever form the
    // hive file gives them.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    const struct {
        const char* label;
        QString name;
        RegValue value;
    } rows[] = {
        {"default value", QString(), RegValue::string(QStringLiteral("plain"))},
        {"odd text", QStringLiteral("Odd"), RegValue::string(QStringLiteral("a b\nc\r\t%20 \\ \"q\" end "))},
        {"non-ASCII", QStringLiteral("Név ☃"), RegValue::string(QStringLiteral("Ünïcödé ☃ 日本"))},
        {"empty text", QStringLiteral("Empty"), RegValue::string(QString())},
        {"expand", QStringLiteral("Path"), RegValue::string(QStringLiteral("%HOME%/x"), RegType::ExpandString)},
        {"multi", QStringLiteral("Multi"), RegValue::multiString({QStringLiteral("one"), QStringLiteral("two")})},
        {"dword max", QStringLiteral("Max"), RegValue::dword(0xFFFFFFFFu)},
        {"dword zero", QStringLiteral("Zero"), RegValue::dword(0)},
        {"binary", QStringLiteral("Bytes"), RegValue::binary(allBytes)},
        {"name with separators", QStringLiteral("a\\b c=d"), RegValue::dword(7)},
    };
    // All rows go into one key before the first is read back, so a value that spoils its
    // neighbours is caught as well.
    const RegKey key = createKey(RegHive::LocalMachine, QStringLiteral("Software\\Test"));
    for (const auto& row : rows)
        ASSERT_EQ(key.setValue(row.name, row.value), RegResult::Success) << row.label;

    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        RegValue read;
        // Looking up by the upper-case name tests case folding beyond ASCII too: the value stored
        // as "Név ☃" is asked for as "NÉV ☃".
        ASSERT_EQ(key.queryValue(row.name.toUpper(), read), RegResult::Success);
        EXPECT_EQ(read, row.value);
    }
    QString name;
    RegValue value;
    ASSERT_EQ(key.enumValue(0, name, &value), RegResult::Success);
    EXPECT_EQ(name, QString()) << "values enumerate in name order, the default value first";
}

TEST_F(RegistryTest, MissingAndWrongTypeAreTold)
{
    const RegKey key = createKey(RegHive::CurrentUser, QStringLiteral("Software\\Test"));
    ASSERT_EQ(key.setValue(QStringLiteral("Number"), RegValue::dword(5)), RegResult::Success);
    QString text;
    std::uint32_t number = 0;
    // A value of another type and a missing value give different results, so a caller can tell
    // them apart.
    EXPECT_EQ(key.queryString(QStringLiteral("Number"), text), RegResult::InvalidParameter);
    EXPECT_EQ(key.queryString(QStringLiteral("Missing"), text), RegResult::FileNotFound);
    EXPECT_EQ(key.queryDword(QStringLiteral("number"), number), RegResult::Success);
    EXPECT_EQ(number, 5u);
    EXPECT_EQ(key.deleteValue(QStringLiteral("NUMBER")), RegResult::Success);
    // The second delete names the value in its original case and must still miss, because the
    // first one removed it under another spelling.
    EXPECT_EQ(key.deleteValue(QStringLiteral("Number")), RegResult::FileNotFound);
}

TEST_F(RegistryTest, ClassesRootPrefersTheUsersKeyAndListsBoth)
{
    createKey(RegHive::LocalMachine, QStringLiteral("Software\\Classes\\.mms"))
        .setValue(QString(), RegValue::string(QStringLiteral("Machine.Message")));
    createKey(RegHive::LocalMachine, QStringLiteral("Software\\Classes\\.txt"));

    RegKey merged;
    // Opened while only the machine's .mms exists; the handle is kept to see whether it notices
    // the user's key made later.
    ASSERT_EQ(RegKey::open(RegHive::ClassesRoot, QStringLiteral(".MMS"), merged), RegResult::Success);
    EXPECT_EQ(defaultString(merged), QStringLiteral("Machine.Message"));

    createKey(RegHive::CurrentUser, QStringLiteral("Software\\Classes\\.mms"))
        .setValue(QString(), RegValue::string(QStringLiteral("User.Message")));
    createKey(RegHive::CurrentUser, QStringLiteral("Software\\Classes\\.doc"));
    // The old handle now gives the user's value without being reopened, so the merged view is
    // resolved at the time of the query and not fixed at open.
    EXPECT_EQ(defaultString(merged), QStringLiteral("User.Message"));

    RegKey classes;
    ASSERT_EQ(RegKey::open(RegHive::ClassesRoot, QString(), classes), RegResult::Success);
    QStringList names;
    ASSERT_EQ(classes.subKeyNames(names), RegResult::Success);
    // The two hives are listed as one sorted set: .mms exists in both but appears once, .doc comes
    // from the user and .txt from the machine.
    EXPECT_EQ(names, (QStringList{QStringLiteral(".doc"), QStringLiteral(".mms"), QStringLiteral(".txt")}));

    // A key new to both hives is made in the machine's classes; one the user has stays the user's.
    createKey(RegHive::ClassesRoot, QStringLiteral("New.Class"));
    RegKey found;
    EXPECT_EQ(RegKey::open(RegHive::LocalMachine, QStringLiteral("Software\\Classes\\New.Class"), found),
              RegResult::Success);
    // The parent .doc exists only in the user's hive, so the new subkey has to follow it there
    // instead of going to the machine's classes.
    createKey(RegHive::ClassesRoot, QStringLiteral(".doc\\shell"));
    EXPECT_EQ(RegKey::open(RegHive::CurrentUser, QStringLiteral("Software\\Classes\\.doc\\shell"), found),
              RegResult::Success);
}

TEST_F(RegistryTest, DeletingKeysAndTrees)
{
    const RegKey top = createKey(RegHive::CurrentUser, QStringLiteral("Top"));
    // This handle is held across the tree delete below, to see what a handle gives once its key is
    // gone.
    const RegKey middle = createKey(RegHive::CurrentUser, QStringLiteral("Top\\Middle"));
    createKey(RegHive::CurrentUser, QStringLiteral("Top\\Middle\\Leaf"));

    EXPECT_EQ(top.deleteSubKey(QStringLiteral("Middle")), RegResult::AccessDenied)
        << "a key with subkeys is not deleted by the single-key delete";
    EXPECT_EQ(top.deleteSubKey(QStringLiteral("Middle\\Leaf")), RegResult::Success);
    EXPECT_EQ(top.deleteSubKey(QStringLiteral("Middle\\Leaf")), RegResult::FileNotFound);

    // Leaf is already gone, so a new child is needed for deleteTree() to have something below
    // Middle to remove.
    createKey(RegHive::CurrentUser, QStringLiteral("Top\\Middle\\Again"));
    ASSERT_EQ(top.deleteTree(QStringLiteral("middle")), RegResult::Success);
    RegValue value;
    // A stale handle reports KeyDeleted, which differs from the FileNotFound given for a missing
    // value in a key that still exists.
    EXPECT_EQ(middle.queryValue(QString(), value), RegResult::KeyDeleted);

    ASSERT_EQ(top.setValue(QStringLiteral("V"), RegValue::dword(1)), RegResult::Success);
    createKey(RegHive::CurrentUser, QStringLiteral("Top\\Child"));
    // With an empty path the value V and the subkey Child go, but Top itself stays, so the same
    // handle can still list it.
    ASSERT_EQ(top.deleteTree(QString()), RegResult::Success);
    QStringList names;
    ASSERT_EQ(top.subKeyNames(names), RegResult::Success);
    EXPECT_TRUE(names.isEmpty());
    ASSERT_EQ(top.valueNames(names), RegResult::Success);
    EXPECT_TRUE(names.isEmpty()) << "an empty path empties the key itself";
}

TEST_F(RegistryTest, CopyTreeMergesValuesAndSubkeys)
{
    const RegKey source = createKey(RegHive::LocalMachine, QStringLiteral("Src"));
    source.setValue(QStringLiteral("A"), RegValue::string(QStringLiteral("from source")));
    createKey(RegHive::LocalMachine, QStringLiteral("Src\\Sub\\Deep"))
        .setValue(QStringLiteral("D"), RegValue::dword(4));
    const RegKey target = createKey(RegHive::CurrentUser, QStringLiteral("Dst"));
    target.setValue(QStringLiteral("A"), RegValue::string(QStringLiteral("old")));
    target.setValue(QStringLiteral("Kept"), RegValue::dword(9));

    // An empty path copies from the source key itself. A exists on both sides and is overwritten,
    // Kept exists only in the target and stays, and Sub\Deep is created on the way. The copy also
    // crosses from the machine hive to the user hive.
    ASSERT_EQ(source.copyTree(QString(), target), RegResult::Success);
    QString text;
    std::uint32_t number = 0;
    EXPECT_EQ(target.queryString(QStringLiteral("A"), text), RegResult::Success);
    EXPECT_EQ(text, QStringLiteral("from source"));
    EXPECT_EQ(target.queryDword(QStringLiteral("Kept"), number), RegResult::Success);
    RegKey deep;
    ASSERT_EQ(RegKey::open(RegHive::CurrentUser, QStringLiteral("Dst\\Sub\\Deep"), deep), RegResult::Success);
    EXPECT_EQ(deep.queryDword(QStringLiteral("D"), number), RegResult::Success);
    EXPECT_EQ(number, 4u);
}

TEST_F(RegistryTest, AHiveCutShortIsReportedAndLeftAlone)
{
    const RegKey key = createKey(RegHive::CurrentUser, QStringLiteral("Software\\Data"));
    for (int i = 0; i < 5; ++i)
        key.setValue(QStringLiteral("Value%1").arg(i), RegValue::string(QStringLiteral("text %1").arg(i)));
    createKey(RegHive::CurrentUser, QStringLiteral("Software\\Data\\Sub"));

    const QString file = root.path() + QStringLiteral("/HKCU.hive");
    QFile hive(file);
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    // The intact bytes are the reference from which each shortened file below is cut.
    const QByteArray whole = hive.readAll();
    hive.close();

    // Tries each length from 0 to one byte short of the whole. Length 0 counts as damage too: an
    // empty hive file is not taken for a hive that has no keys yet.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(hive.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hive.write(whole.left(length));
        hive.close();
        RegKey reopened;
        ASSERT_EQ(RegKey::open(RegHive::CurrentUser, QStringLiteral("Software\\Data"), reopened),
                  RegResult::BadDatabase);
        // This handle was opened while the hive was intact. A write through it must still read the
        // damaged file and refuse, or it would replace the remaining data with a nearly empty
        // hive.
        ASSERT_EQ(key.setValue(QStringLiteral("More"), RegValue::dword(1)), RegResult::BadDatabase);
        ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
        ASSERT_EQ(hive.readAll(), whole.left(length)) << "a damaged hive must not be overwritten";
        hive.close();
    }
}

TEST_F(RegistryTest, KeysBeyondTheStorableLimitsAreRefused)
{
    RegKey key;
    // A key name may have 255 characters: 256 is refused here and 255 is accepted at the end of
    // the test.
    EXPECT_EQ(RegKey::create(RegHive::CurrentUser, QString(256, QLatin1Char('k')), key), RegResult::InvalidParameter);
    QStringList deep;
    // Builds a path of 513 one-letter levels, so the refusal comes from the depth and not from the
    // length of a name.
    for (int i = 0; i < 513; ++i)
        deep.append(QStringLiteral("d"));
    EXPECT_EQ(RegKey::create(RegHive::CurrentUser, deep.join(QLatin1Char('\\')), key), RegResult::InvalidParameter);
    EXPECT_EQ(RegKey::create(RegHive::CurrentUser, QString(255, QLatin1Char('k')), key), RegResult::Success);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kWriters = 3;
    constexpr int kValuesEach = 60;
    // Created before the forks, so the children share an existing key and its handle and compete
    // only over the values.
    const RegKey key = createKey(RegHive::CurrentUser, QStringLiteral("Shared"));
    pid_t children[kWriters];
    for (int writer = 0; writer < kWriters; ++writer) {
        children[writer] = ::fork();
        ASSERT_GE(children[writer], 0);
        if (children[writer] == 0) {
            bool ok = true;
            // The loop goes on after a failed write; one failure is enough to make ok false and
            // the exit status 1. Names such as w2-59 are unique to a writer, so no write replaces
            // another's.
            for (int i = 0; i < kValuesEach; ++i)
                ok &= key.setValue(QStringLiteral("w%1-%2").arg(writer).arg(i), RegValue::dword(std::uint32_t(i)))
                    == RegResult::Success;
            ::_exit(ok ? 0 : 1);
        }
    }
    // All children must have ended before the count, which expects 3 * 60 = 180 names. A writer
    // that saved an outdated copy of the hive would make it smaller.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    QStringList names;
    ASSERT_EQ(key.valueNames(names), RegResult::Success);
    EXPECT_EQ(names.size(), kWriters * kValuesEach) << "a concurrent write was lost";
}

TEST_F(RegistryTest, AFullDiskIsAWriteFaultAndKeepsTheHive)
{
    const RegKey key = createKey(RegHive::CurrentUser, QStringLiteral("Software\\Zintro"));
    ASSERT_EQ(key.setValue(QStringLiteral("Kept"), RegValue::dword(1)), RegResult::Success);
    // Declared outside the block so that it is judged after the limit object is gone and the
    // checks can work without it.
    RegResult result = RegResult::Success;
    {
        const testsupport::FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.isActive());
        // 4096 characters cannot fit in a file held to 2048 bytes, so saving the hive fails part
        // way.
        result = key.setValue(QStringLiteral("Long"), RegValue::string(QString(4096, u'x')));
    }
    EXPECT_EQ(result, RegResult::WriteFault);
    RegValue kept;
    EXPECT_EQ(key.queryValue(QStringLiteral("Kept"), kept), RegResult::Success) << "the hive was damaged";
    // The failed value must not be visible either: the handle has to show what the file holds, not
    // what the write attempted.
    EXPECT_EQ(key.queryValue(QStringLiteral("Long"), kept), RegResult::FileNotFound);
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList({QStringLiteral("HKCU.hive"), QStringLiteral("HKCU.hive.lock")}))
        << "a temporary file was left behind";
}

// A folder where the hive file or its lock goes, as another program or the user may leave it.
TEST_F(RegistryTest, AFolderInPlaceOfTheHiveIsAccessDenied)
{
    for (const char* blocked : {"HKCU.hive", "HKCU.hive.lock"}) {
        SCOPED_TRACE(blocked);
        // Takes over the environment variables from the fixture's root for one pass, so each
        // blocked name starts with an empty folder. Its destructor unsets them, so code after the
        // loop could not count on the fixture's root.
        RegistryRoot own;
        ASSERT_TRUE(QDir(own.path()).mkdir(QString::fromLatin1(blocked)));
        RegKey key;
        EXPECT_EQ(RegKey::create(RegHive::CurrentUser, QStringLiteral("Software\\Zintro"), key), RegResult::AccessDenied);
        EXPECT_TRUE(QFileInfo(own.path() + u'/' + QString::fromLatin1(blocked)).isDir());
    }
}

// Run as root the writer becomes nobody; run as a user the hive folder lies below a folder of
// root's. Either way the writer owns no part of the machine hive's folder.
TEST(RegistryRules, ANonOwnerCannotWriteTheMachineHive)
{
    RegistryRoot root;
    // An ordinary user cannot create a folder directly below the file system root, so that path
    // stands for a folder owned by someone else.
    const QString machineRoot = ::geteuid() == 0 ? root.path() : QStringLiteral("/zintro-registry-test-%1").arg(::getpid());
    // Must follow the RegistryRoot constructor, which sets the same variable; its destructor
    // clears this value again.
    qputenv("ZINTRO_REGISTRY_ROOT", QFile::encodeName(machineRoot));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group has to change first: once the user id is no longer root's, the process may not
        // change its group. Status 100 tells the parent that the change of identity failed.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(100);
        RegKey key;
        ::_exit(static_cast<int>(RegKey::create(RegHive::LocalMachine, QStringLiteral("Software\\Zintro"), key)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child passes the RegResult back as its exit status, of which the parent sees just the
    // low eight bits.
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(RegResult::AccessDenied));
    EXPECT_FALSE(QFile::exists(machineRoot + QStringLiteral("/HKLM.hive"))) << "a non-owner wrote the machine hive";
}

TEST(RegistryRules, OnlyRootOrTheFolderOwnerWritesTheMachineHive)
{
    // The first argument is the user who writes, the second the owner of the folder. Root may
    // write to user 1000's folder, but user 1000 may not write to root's.
    EXPECT_TRUE(registry::mayWriteMachineHive(0, 0));
    EXPECT_TRUE(registry::mayWriteMachineHive(0, 1000));
    EXPECT_TRUE(registry::mayWriteMachineHive(1000, 1000));
    EXPECT_FALSE(registry::mayWriteMachineHive(1000, 0));
    EXPECT_FALSE(registry::mayWriteMachineHive(1001, 1000));
}

TEST(RegistryRules, TheRootVariableMovesBothHives)
{
    RegistryRoot root;
    // Both hives share this one folder and are told apart by file name, HKLM.hive and HKCU.hive.
    EXPECT_EQ(registry::machineHiveFolder(), root.path());
    EXPECT_EQ(registry::userHiveFolder(), root.path());
}

} // namespace
