// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/composer/views/MainFrameFixture.h"

#include "message/document/MMSController.h"
#include "platform/registry/Registry.h"
#include "platform/suite/MessageBox.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// Runs the composer inside the test process and takes it down again. SetUp fills the registry
// values and takes over message boxes; start() then builds the application from an environment of
// callbacks and runs InitInstance, after which the main window must exist. stop() runs the exit
// and drops the application, and TearDown calls it again for tests that left it running. The raw
// documentTemplate pointer is filled by a callback and is usable only between start() and stop().
const QString kSuiteKey = QStringLiteral("SOFTWARE\\Kavex\\Orbisk");

void writeMachine(const QString& path, const QString& name, const QString& text)
{
    // A failed assertion leaves only this helper, so SetUp runs on; GoogleTest then skips the test
    // body because the failure is fatal.
    RegKey key;
    ASSERT_EQ(RegKey::create(RegHive::LocalMachine, path, key), RegResult::Success);
    ASSERT_EQ(key.setValue(name, RegValue::string(text)), RegResult::Success);
}

} // namespace

ShippedPhoneModels::ShippedPhoneModels()
{
    qputenv("ZINTRO_PHONE_MODELS", ZINTRO_PHONE_MODELS_FILE);
}

ShippedPhoneModels::~ShippedPhoneModels()
{
    qunsetenv("ZINTRO_PHONE_MODELS");
}

void MainFrameFixture::SetUp()
{
    writeMachine(QStringLiteral("SOFTWARE\\Orbisk\\Installation"), QStringLiteral("UIManufacturer"),
                 QStringLiteral("Kavex"));
    writeMachine(kSuiteKey, QStringLiteral("Current Language"), QStringLiteral("ENG"));
    writeMachine(kSuiteKey, QStringLiteral("Current Resource"), QStringLiteral("Standard"));
    // The connectivity product as installed: its library registered by full path.
    writeMachine(QStringLiteral("SOFTWARE\\Tethra\\API"), QStringLiteral("SXAPI"),
                 QStringLiteral(ZINTRO_CONNECTIVITY_LIBRARY));
    // Both members are read when a box is asked, so a test can change `answer` between two
    // questions.
    setMessageBoxAnswerer([this](const MessageBoxRequest& r) {
        boxes << r.text;
        return int(answer);
    });
}

void MainFrameFixture::TearDown()
{
    // Exit comes first so that a question asked while closing still finds the answerer.
    stop();
    setMessageBoxAnswerer({});
    g_bRightToLeft = false;
}

void MainFrameFixture::start(const QStringList& arguments, bool rightToLeft)
{
    AppEnvironment env;
    env.programPath = QStringLiteral(ZINTRO_PROGRAM_DIR "/Zintro");
    env.tempRoot = temp.path();
    env.arguments = arguments;
    env.shell = shell;
    env.runModal = [this](QDialog& dialog) { return modal ? modal(dialog) : 2; };
    env.makeDocumentTemplate = [this](CZintroApp& owner) {
        auto made = std::make_unique<MainDocumentTemplate>(owner);
        // Kept before ownership passes to the caller through the returned pointer.
        documentTemplate = made.get();
        return made;
    };
    app = std::make_unique<CZintroApp>(std::move(env));
    g_bRightToLeft = rightToLeft;
    ASSERT_TRUE(app->InitInstance()) << boxes.join(u'\n').toStdString();
    ASSERT_NE(frame(), nullptr);
}

void MainFrameFixture::stop()
{
    if (app)
        app->ExitInstance();
    app.reset();
    // Makes frame() return null after the exit instead of following a dangling pointer.
    documentTemplate = nullptr;
}

CMMSController& MainFrameFixture::document() const
{
    return *documentTemplate->document();
}

QString MainFrameFixture::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(files.path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
    return path;
}

void MainFrameFixture::screenshot(const QString& name)
{
    const QImage shot = frame()->grab().toImage();
    EXPECT_TRUE(shot.save(testsupport::outputPath(QStringLiteral("composer/") + name)));
}
