// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/composer/dialogs/AppFixture.h"

#include "platform/registry/Registry.h"
#include "platform/suite/MessageBox.h"
#include "tests/support/TestPaths.h"

#include <QWidget>

namespace {

// Starts the application object for dialog tests and takes it down again. SetUp writes the
// registry values first, then installs an answerer that records each message box and replies OK,
// and only then runs InitInstance, so a box raised during start-up is answered too.
void writeMachine(const QString& path, const QString& name, const QString& text)
{
    RegKey key;
    ASSERT_EQ(RegKey::create(RegHive::LocalMachine, path, key), RegResult::Success);
    ASSERT_EQ(key.setValue(name, RegValue::string(text)), RegResult::Success);
}

} // namespace

void AppFixture::SetUp()
{
    writeMachine(QStringLiteral("SOFTWARE\\Orbisk\\Installation"), QStringLiteral("UIManufacturer"),
                 QStringLiteral("Kavex"));
    writeMachine(QStringLiteral("SOFTWARE\\Kavex\\Orbisk"), QStringLiteral("Current Language"), QStringLiteral("ENG"));
    writeMachine(QStringLiteral("SOFTWARE\\Kavex\\Orbisk"), QStringLiteral("Current Resource"),
                 QStringLiteral("Standard"));
    // The lambda holds `this`, so TearDown must remove it before the fixture goes. It does so
    // last, which keeps boxes raised by ExitInstance answered.
    setMessageBoxAnswerer([this](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return int(mb::Ok);
    });
    AppEnvironment environment;
    environment.programPath = QStringLiteral(ZINTRO_PROGRAM_DIR "/Zintro");
    environment.tempRoot = m_temp.path();
    m_app = std::make_unique<CZintroApp>(environment);
    ASSERT_TRUE(m_app->InitInstance());
    // The direction is a global that outlives a test, so it is reset here and again in TearDown.
    g_bRightToLeft = false;
}

void AppFixture::TearDown()
{
    g_bRightToLeft = false;
    // GoogleTest calls TearDown even when an assertion in SetUp failed, so the application may be
    // only partly started here.
    if (m_app)
        m_app->ExitInstance();
    m_app.reset();
    setMessageBoxAnswerer({});
}

QImage AppFixture::screenshot(QWidget& widget, const QString& name)
{
    const QImage image = widget.grab().toImage();
    image.save(testsupport::outputPath(QStringLiteral("dialogs/") + name + QStringLiteral(".png")));
    return image;
}
