// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/EngineFactory.h"
#include "platform/engines/PhoneModelDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace engines;

// Points the database at a data file for the test's lifetime.
class ModelFile {
public:
    // The variable belongs to the whole process, and the destructor removes it rather than
    // restoring an earlier value, so two of these must not overlap.
    explicit ModelFile(const QString& path) { qputenv("ZINTRO_PHONE_MODELS", path.toLocal8Bit()); }
    ~ModelFile() { qunsetenv("ZINTRO_PHONE_MODELS"); }
    // A copy would unset the variable when destroyed, while the original still relied on it.
    ModelFile(const ModelFile&) = delete;
    ModelFile& operator=(const ModelFile&) = delete;
};

// Uses EXPECT because GoogleTest's ASSERT macros return without a value and so work only in void
// functions. Callers check the pointer or use it directly.
std::shared_ptr<IPhoneModelDatabase> createDatabase()
{
    std::shared_ptr<IUnknown> object;
    EXPECT_EQ(createInstance(CLSID_PhoneModelDatabase, object), S_OK);
    return interfaceCast<IPhoneModelDatabase>(object);
}

TEST(PhoneModelDatabase, ShippedModelsAnswerTheKeysTheComposerAsks)
{
    const ModelFile file(QStringLiteral(ZINTRO_PHONE_MODELS_FILE));
    auto database = createDatabase();
    ASSERT_TRUE(database);
    QStringList models;
    EXPECT_EQ(database->GetModelList(QString(), models), E_UNEXPECTED) << "used before Initialize";
    ASSERT_EQ(database->Initialize(), S_OK);

    ASSERT_EQ(database->GetModelList(QString(), models), S_OK);
    // A lower bound, so models can be added to the data file without touching this test.
    EXPECT_GE(models.size(), 4);
    QStringList product;
    ASSERT_EQ(database->GetModelList(QStringLiteral("zn"), product), S_OK);
    EXPECT_EQ(product, QStringList{QStringLiteral("KX120 Lite")}) << "product keys ignore case";

    QString value;
    // Model and key are in lower case here and in mixed case below; lookups must ignore the
    // difference.
    ASSERT_EQ(database->GetModelValue(QStringLiteral("kx210"), QStringLiteral("mmsmaxsize"), value), S_OK);
    EXPECT_EQ(value, QStringLiteral("307200"));
    EXPECT_EQ(database->GetModelValue(QStringLiteral("KX400 Pro"), QStringLiteral("MMSMaxSize"), value), E_NOTFOUND);
    // `value` still held "307200" from the lookup before, so this shows that a miss clears it.
    EXPECT_TRUE(value.isEmpty());
    // An unknown model gives the same code as a known model that lacks the key.
    EXPECT_EQ(database->GetModelValue(QStringLiteral("Unknown"), QStringLiteral("PhoneType"), value), E_NOTFOUND);
}

TEST(PhoneModelDatabase, DeviceModelComesFromTheConnectedPhone)
{
    // Stands in for the connected phones: one directory per phone, named by its id, with the model
    // name in a file called "model".
    QTemporaryDir phones;
    ASSERT_TRUE(QDir().mkpath(phones.filePath(QStringLiteral("phone-1"))));
    QFile model(phones.filePath(QStringLiteral("phone-1/model")));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    // The line break must not reach the caller, who expects exactly "KX210".
    model.write("KX210\n");
    model.close();
    qputenv("ZINTRO_PHONE_ROOT", phones.path().toLocal8Bit());
    const ModelFile file(QStringLiteral(ZINTRO_PHONE_MODELS_FILE));

    auto database = createDatabase();
    ASSERT_EQ(database->Initialize(), S_OK);
    // Shares ownership with `database` while pointing at its other interface. Such a pointer can
    // own the object and still be null if queryInterface finds nothing, so get() is checked next.
    std::shared_ptr<IPhoneDeviceInfo> devices(database, static_cast<IPhoneDeviceInfo*>(database->queryInterface(IPhoneDeviceInfo::kIid)));
    ASSERT_TRUE(devices.get());
    EXPECT_EQ(devices->SetManufacturer(QStringLiteral("Kavex")), S_OK);
    QString value;
    EXPECT_EQ(devices->GetDeviceValue(QStringLiteral("phone-1"), QStringLiteral("Model"), 0, value), S_OK);
    EXPECT_EQ(value, QStringLiteral("KX210"));
    EXPECT_EQ(devices->GetDeviceValue(QStringLiteral("phone-2"), QStringLiteral("Model"), 0, value), E_NOTFOUND);
    // An id containing a path step must be answered like an unknown phone.
    EXPECT_EQ(devices->GetDeviceValue(QStringLiteral("../phone-1"), QStringLiteral("Model"), 0, value), E_NOTFOUND);
    qunsetenv("ZINTRO_PHONE_ROOT");
}

TEST(PhoneModelDatabase, MalformedDataIsRefused)
{
    // Each row is a whole data file. The two repeat rows differ in case, so duplicates have to be
    // detected with case ignored, just as lookups ignore it.
    const struct {
        const char* name;
        const char* text;
        bool valid;
    } cases[] = {
        {"comments and blanks", "# models\n\n[A]\nPhoneType = 1\n", true},
        {"key before any model", "PhoneType=1\n[A]\n", false},
        {"line without '='", "[A]\nPhoneType\n", false},
        {"model repeated in other case", "[A]\n[a]\n", false},
        {"key repeated", "[A]\nPhoneType=1\nphonetype=0\n", false},
        {"unclosed section", "[A\n", false},
        {"empty model name", "[ ]\n", false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PhoneModels.txt"));
    const ModelFile file(path);
    // Nothing has been written to the new directory yet, so the path names no file.
    EXPECT_EQ(createDatabase()->Initialize(), E_FAIL) << "a missing file";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile data(path);
        // Truncating keeps the end of a longer earlier row out of a shorter one.
        ASSERT_TRUE(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
        data.write(c.text);
        data.close();
        // A new database for each row, so nothing loaded from the previous text can affect the
        // result.
        EXPECT_EQ(createDatabase()->Initialize(), c.valid ? S_OK : E_FAIL);
    }
}

} // namespace
